// Turns a drawn picture into the bytes of an image file through the engine's
// own image writers (so the data is exactly what the engine writes and reads).
// The writers only write to disk, so each picture makes a short trip through
// a scratch folder that is removed afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/datagen/Canvas.h"
#include "platform/files/TemporaryFolder.h"

namespace KestrelEngine {
class FileManager;
class MessageManager;
} // namespace KestrelEngine

namespace Datagen {

class ImageEncoder {
public:
    ImageEncoder();
    ~ImageEncoder();
    ImageEncoder(const ImageEncoder&) = delete;
    ImageEncoder& operator=(const ImageEncoder&) = delete;

    // The extension of fileName picks the format ("jpg", "tga", "bmp"). bits:
    // 24 drops the alpha, 32 keeps it (JPEG is always written from 24 bits).
    // Throws std::runtime_error when the writer fails.
    std::vector<uint8_t> Encode(const Canvas& canvas, uint32_t bits, const std::string& fileName);

private:
    Platform::TemporaryFolder scratch{"datagen"};
    std::string scratchHost;
    std::unique_ptr<KestrelEngine::MessageManager> log;
    std::unique_ptr<KestrelEngine::FileManager> files;
};

} // namespace Datagen
