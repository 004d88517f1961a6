// TGA reader: any bytes as a file, plain or run-length coded; a bad one must
// only ever raise FileError. The reader's own size cap bounds the pictures.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    KestrelEngine::MessageManager log("fuzz", false, false, "", "");
    KestrelEngine::FileBinary file(&log, "fuzz.tga", false, false, true, static_cast<uint32_t>(size), data);
    KestrelEngine::Image image;
    try {
        KestrelEngine::ImageFileTGA::Read(image, &log, file, "fuzz.tga");
    } catch (const KestrelEngine::FileError&) {
        return 0;
    }
    if (image.IsEmpty() || image.GetWidth() == 0 || image.GetHeight() == 0)
        __builtin_trap();
    return 0;
}
