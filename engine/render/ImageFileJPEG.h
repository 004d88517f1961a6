// JPEG files through libjpeg: read from memory through our own source
// manager over a FileBinary, written through a stdio file. libjpeg's fatal
// errors come back here (they never end the program) and are logged.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

class FileBinary;
class FileManager;
class Image;
class MessageManager;

class ImageFileJPEG {
public:
    // Bytes each fill of the source manager reads.
    static constexpr uint32_t SOURCE_BUFFER_SIZE = 4096;

    static bool Load(Image& image, MessageManager* log, FileManager* files, const std::string& name);
    // quality 0..100; 32-bit images are written from a 24-bit copy.
    static bool Save(const Image& image, FileManager* files, const std::string& name, int quality);

    // Decodes the file from its current position; logs and answers false on
    // any failure. maxPixels > 0 refuses larger pictures before decoding.
    static bool Read(Image& image, MessageManager* log, FileBinary& file, const std::string& name,
                     uint64_t maxPixels = 0);
};

} // namespace KestrelEngine
