// JPEG reader: any bytes through our source manager; libjpeg's errors must
// come back as a failed load, never end the process.
#include <cstddef>
#include <cstdint>

#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileJPEG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    KestrelEngine::MessageManager log("fuzz", false, false, "", "");
    KestrelEngine::FileBinary file(&log, "fuzz.jpg", false, true, true, static_cast<uint32_t>(size), data);
    KestrelEngine::Image image;
    // The engine's own size cap, so the fuzzer explores the real limit.
    const bool loaded = KestrelEngine::ImageFileJPEG::Read(image, &log, file, "fuzz.jpg");
    if (loaded != !image.IsEmpty())
        __builtin_trap();
    if (loaded && image.GetBitsPerPixel() != 8 && image.GetBitsPerPixel() != 24)
        __builtin_trap();
    return 0;
}
