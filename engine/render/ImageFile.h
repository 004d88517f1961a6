// Reading and writing images by file name: the extension ("bmp", "tga",
// "jpg", "jpeg", any case) picks the format. Loaders never throw: a missing
// or malformed file is logged and gives false.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

class FileBinary;
class FileManager;
class Image;
class MessageManager;

class ImageFile {
public:
    // The quality every JPEG written by Save gets.
    static constexpr int JPEG_QUALITY = 85;
    // The largest picture any reader accepts: a header may claim far more
    // than memory holds, so the claim is checked before a pixel buffer exists.
    static constexpr uint64_t MAX_SIDE = 16384;
    static constexpr uint64_t MAX_BYTES = uint64_t(1) << 28;
    // False for a picture over either cap.
    static bool WithinSizeCap(uint64_t width, uint64_t height, uint32_t bitsPerPixel);

    static bool Load(Image& image, MessageManager* log, FileManager* files, const std::string& name);
    // Errors go to the image's own log.
    static bool Save(const Image& image, FileManager* files, const std::string& name);

    // Logs through log when there is one.
    static void LogError(MessageManager* log, const std::string& text);
    // "Incorrect " / "Unsupported " + quoted name + " file format".
    static std::string IncorrectFormatText(const std::string& name);
    static std::string UnsupportedFormatText(const std::string& name);
    // A picture past the size cap or the memory there is: says so, with its
    // size when it is known (0 by 0 when not).
    static std::string TooLargeText(const std::string& name, uint64_t width = 0, uint64_t height = 0);
    // "Failed to save " + quoted name.
    static std::string FailedToSaveText(const std::string& name);

    // For the formats read and written through a FileBinary: opens the file
    // and turns a FileError (and, when loading, a failed allocation) into a
    // logged false.
    using ReadFunction = void (*)(Image& image, MessageManager* log, FileBinary& file, const std::string& name);
    using WriteFunction = void (*)(const Image& image, FileBinary& file);
    static bool LoadBinary(ReadFunction read, Image& image, MessageManager* log, FileManager* files,
                           const std::string& name);
    static bool SaveBinary(WriteFunction write, const Image& image, FileManager* files, const std::string& name);

    // Copies width pixels of 3 or 4 bytes with the first and third byte of
    // each swapped (RGB <-> BGR); a fourth byte is kept.
    static void CopyRowSwappingRedBlue(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t bytesPerPixel);
};

} // namespace KestrelEngine
