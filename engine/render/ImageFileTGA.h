// TGA files: 8-, 16-, 24- and 32-bit, plain or run-length coded, top-down or
// bottom-up; written top-down (8-bit images with a grey colour map).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {

class FileBinary;
class FileManager;
class Image;
class MessageManager;

class ImageFileTGA {
public:
    static constexpr uint32_t HEADER_SIZE = 18;

    static bool Load(Image& image, MessageManager* log, FileManager* files, const std::string& name);
    static bool Save(const Image& image, FileManager* files, const std::string& name);

    // Throws FileError; sizes the file cannot back are rejected before
    // anything is allocated.
    static void Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name);
    static void Write(const Image& image, FileBinary& file);

    // Run-length decoding into pixelCount pixels of bytesPerPixel bytes;
    // stops at the last pixel (cutting a packet) or where the data ends, and
    // answers how many pixels it produced.
    static uint64_t DecodeRunLength(const uint8_t* data, uint64_t size, uint32_t bytesPerPixel, uint64_t pixelCount,
                                    uint8_t* out);
};

} // namespace KestrelEngine
