#include "engine/render/ImageFile.h"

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

std::string ImageFile::IncorrectFormatText(const std::string& name)
{
    return "Incorrect \"" + name + "\" file format";
}

std::string ImageFile::UnsupportedFormatText(const std::string& name)
{
    return "Unsupported \"" + name + "\" file format";
}

bool ImageFile::Load(Image& image, MessageManager* log, FileManager* files, const std::string& name)
{
    const std::string extension = ToLower(GetExtension(name));
    if (extension == "bmp")
        return ImageFileBMP::Load(image, log, files, name);
    if (extension == "tga")
        return ImageFileTGA::Load(image, log, files, name);
    if (extension == "jpg" || extension == "jpeg")
        return ImageFileJPEG::Load(image, log, files, name);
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
