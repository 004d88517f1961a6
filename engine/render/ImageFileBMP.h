// BMP files: 8-bit palette (no fill bytes, top row first, as our writer makes
// them), 24- and 32-bit (bottom row first, rows padded to 4 bytes). Files with
// a larger information header are read from their pixel-data offset, and
// 32-bit ones may carry the usual bit-field masks.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

class FileBinary;
class FileManager;
class Image;
class MessageManager;

class ImageFileBMP {
public:
    static constexpr uint32_t HEADER_SIZE = 54;
    static constexpr uint32_t FILE_HEADER_SIZE = 14;
    static constexpr uint32_t INFO_HEADER_SIZE = 40;
    static constexpr uint32_t BI_BITFIELDS = 3;
    static constexpr uint32_t BI_ALPHABITFIELDS = 6;
    static constexpr uint32_t PALETTE_SIZE = 1024;

    static bool Load(Image& image, MessageManager* log, FileManager* files, const std::string& name);
    static bool Save(const Image& image, FileManager* files, const std::string& name);

    // Throws FileError; sizes that the file cannot hold are rejected before
    // anything is allocated.
    static void Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name);
    static void Write(const Image& image, FileBinary& file);

    // Bytes of one stored 24- or 32-bit row: pixels brought up to 4.
    static uint64_t RowSize(uint64_t width, uint32_t bitsPerPixel);
};

} // namespace KestrelEngine
