// Reading and writing images by file name: the extension ("bmp", "tga",
// "jpg", "jpeg", any case) picks the format. Loaders never throw: a missing
// or malformed file is logged and gives false.
#pragma once

#include <string>

namespace KestrelEngine {

class FileManager;
class Image;
class MessageManager;

class ImageFile {
public:
    // The quality every JPEG written by Save gets.
    static constexpr int JPEG_QUALITY = 85;

    static bool Load(Image& image, MessageManager* log, FileManager* files, const std::string& name);
    // Errors go to the image's own log.
    static bool Save(const Image& image, FileManager* files, const std::string& name);

    // Logs through log when there is one.
    static void LogError(MessageManager* log, const std::string& text);
    // "Incorrect " / "Unsupported " + quoted name + " file format".
    static std::string IncorrectFormatText(const std::string& name);
    static std::string UnsupportedFormatText(const std::string& name);
};

} // namespace KestrelEngine
