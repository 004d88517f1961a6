/*
 * Load and Save pick a format class by the file name's extension and hand the image on to it.
 * LoadBinary and SaveBinary are the shared frame for formats that work through a FileBinary: they
 * open the file, run the format's function and turn the exceptions they catch into a logged false.
 * The remaining functions give the formats common messages, a size limit and a row copy between
 * RGB and BGR.
 */
#include "engine/render/ImageFile.h"

#include <memory>
#include <new>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileBMP.h"
#include "engine/render/ImageFileJPEG.h"
#include "engine/render/ImageFileTGA.h"

namespace KestrelEngine {

namespace {

std::string UnknownTypeText(const std::string& name)
{
    return "Unknown \"" + name + "\" image file type";
}

} // namespace

void ImageFile::LogError(MessageManager* log, const std::string& text)
{
    if (log != nullptr)
        log->LogError(text);
}

bool ImageFile::WithinSizeCap(uint64_t width, uint64_t height, uint32_t bitsPerPixel)
{
    // Checking the sides first keeps the product below far from overflowing. Both caps are
    // inclusive: 8192 by 8192 at 32 bits is exactly 2^28 bytes and passes, while 16384 by 16384 at
    // 24 bits fails.
    if (width > MAX_SIDE || height > MAX_SIDE)
        return false;
    return width * height * (bitsPerPixel / 8) <= MAX_BYTES;
}

std::string ImageFile::IncorrectFormatText(const std::string& name)
{
    return "Incorrect \"" + name + "\" file format";
}

std::string ImageFile::UnsupportedFormatText(const std::string& name)
{
    return "Unsupported \"" + name + "\" file format";
}

std::string ImageFile::TooLargeText(const std::string& name, uint64_t width, uint64_t height)
{
    // A zero in either side means the size is not known, as when LoadBinary reports a failed
    // allocation.
    if (width == 0 || height == 0)
        return "\"" + name + "\" is too large for the memory there is";
    return "\"" + name + "\" is too large to load (" + UnsignedToString(width) + " by " + UnsignedToString(height) +
           " pixels)";
}

std::string ImageFile::FailedToSaveText(const std::string& name)
{
    return "Failed to save \"" + name + "\"";
}

bool ImageFile::LoadBinary(ReadFunction read, Image& image, MessageManager* log, FileManager* files,
                           const std::string& name)
{
    try {
        // Opened inside the try, so a FileError from opening is handled like one from reading. The
        // unique_ptr releases the file on both paths.
        std::unique_ptr<FileBinary> file(files->Open(name, false));
        // The read function returns nothing and reports failure by throwing; a normal return
        // counts as success.
        read(image, log, *file, name);
        return true;
    } catch (const FileError& error) {
        LogError(log, error.GetText());
    } catch (const std::bad_alloc&) {
        LogError(log, TooLargeText(name));
    }
    return false;
}

bool ImageFile::SaveBinary(WriteFunction write, const Image& image, FileManager* files, const std::string& name)
{
    // Tested before opening, so that an image without pixels does not touch the file on disk.
    if (image.IsEmpty()) {
        LogError(image.GetLog(), FailedToSaveText(name));
        return false;
    }
    try {
        std::unique_ptr<FileBinary> file(files->Open(name, true));
        write(image, *file);
        return true;
    } catch (const FileError& error) {
        LogError(image.GetLog(), WithPlatformCause(error.GetText()));
    }
    return false;
}

// in and out must not overlap: the third byte is taken from in[0] after out[0] was written, so in
// place 1, 2, 3 would become 3, 2, 3.
void ImageFile::CopyRowSwappingRedBlue(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t bytesPerPixel)
{
    const uint32_t b = bytesPerPixel;
    for (uint32_t x = 0; x < width; ++x) {
        out[b * x + 0] = in[b * x + 2];
        out[b * x + 1] = in[b * x + 1];
        out[b * x + 2] = in[b * x + 0];
        if (b == 4)
            out[b * x + 3] = in[b * x + 3];
    }
}

bool ImageFile::Load(Image& image, MessageManager* log, FileManager* files, const std::string& name)
{
    // Lower-casing lets "A.TGA" match. A new format needs a branch here and in Save.
    const std::string extension = ToLower(GetExtension(name));
    if (extension == "bmp")
        return ImageFileBMP::Load(image, log, files, name);
    if (extension == "tga")
        return ImageFileTGA::Load(image, log, files, name);
    if (extension == "jpg" || extension == "jpeg")
        return ImageFileJPEG::Load(image, log, files, name);
    // No format was called, so the image keeps its contents.
    LogError(log, UnknownTypeText(name));
    return false;
}

bool ImageFile::Save(const Image& image, FileManager* files, const std::string& name)
{
    const std::string extension = ToLower(GetExtension(name));
    if (extension == "bmp")
        return ImageFileBMP::Save(image, files, name);
    if (extension == "tga")
        return ImageFileTGA::Save(image, files, name);
    if (extension == "jpg" || extension == "jpeg")
        return ImageFileJPEG::Save(image, files, name, JPEG_QUALITY);
    LogError(image.GetLog(), UnknownTypeText(name));
    return false;
}

} // namespace KestrelEngine
