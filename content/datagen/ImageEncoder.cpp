/*
 * Copies a canvas into an engine image, has the engine save it in a scratch folder, reads the file
 * back as bytes and deletes it. The log serves as the error channel: it is emptied before a save
 * and searched after it. One encoder can take many pictures in turn, but not at the same time,
 * because they share a file name.
 */
#include "content/datagen/ImageEncoder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "content/datagen/Choices.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "platform/files/VirtualDrive.h"

namespace Datagen {

ImageEncoder::ImageEncoder()
{
    if (!scratch.IsMade())
        throw std::runtime_error("cannot make a scratch folder for the images");
    scratchHost = scratch.Host();
    log = std::make_unique<KestrelEngine::MessageManager>("datagen", false, false, "", "");
    files = std::make_unique<KestrelEngine::FileManager>(log.get(), Platform::ToWindowsPath(scratchHost), "");
}

// Defined here because unique_ptr needs the complete manager types to delete them, and the header
// only declares them.
ImageEncoder::~ImageEncoder()
{
    // files was built on the raw log pointer, so it goes before log.
    files.reset();
}

std::vector<uint8_t> ImageEncoder::Encode(const Canvas& canvas, uint32_t bits, const std::string& fileName)
{
    if (bits != 24 && bits != 32)
        throw std::invalid_argument("images are written from 24 or 32 bits");
    KestrelEngine::Image image;
    image.Create(log.get(), canvas.Width(), canvas.Height(), bits);
    const std::vector<uint8_t>& rgba = canvas.Rgba();
    uint8_t* out = image.GetData();
    const size_t step = bits / 8;
    // At 24 bits, pixel 2 is read from bytes 8 to 10 and written to 6 to 8; its alpha at 11 is
    // skipped.
    for (size_t i = 0, n = size_t(canvas.Width()) * canvas.Height(); i < n; ++i)
        for (size_t c = 0; c < step; ++c)
            out[i * step + c] = rgba[i * 4 + c];

    const std::string name = "picture." + KestrelEngine::GetExtension(fileName);
    log->ClearRecords();
    const bool saved = KestrelEngine::ImageFile::Save(image, files.get(), name);
    // An error record counts as failure even if Save returned true.
    for (unsigned i = 0; i < log->GetRecordCount(); ++i)
        if (log->GetRecord(i).type == KestrelEngine::MessageType::Error)
            throw std::runtime_error("the image writer failed for " + fileName + ": " + log->GetRecord(i).text);
    if (!saved)
        throw std::runtime_error("the image writer failed for " + fileName);
    const std::string host = scratchHost + "/" + name;
    const std::string bytes = ReadHostFile(host);
    std::filesystem::remove(host);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace Datagen
