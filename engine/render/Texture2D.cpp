#include "engine/render/Texture2D.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/render/Image.h"

namespace KestrelEngine {

bool IsPowerOfTwo(int64_t value)
{
    return value >= 0 && value <= 65536 && (value & (value - 1)) == 0;
}

Texture2D::Texture2D(MessageManager* log_, Config* config_, TextureManager* owner_, const std::string& key_,
                     bool mipMapping_)
    : log(log_), config(config_), owner(owner_),
      videoSettings(config_ != nullptr ? &config_->GetEngineVariables() : nullptr), key(key_), referenceCount(1),
      videoMemorySize(0), mipMapping(mipMapping_ && videoSettings != nullptr && videoSettings->r_use_mip_mapping),
      width(0), height(0)
{ }

Texture2D::~Texture2D() = default;

void Texture2D::DownsampleImage(const Image& source, Image& out, uint32_t outWidth, uint32_t outHeight, bool alphaOnly)
{
    const uint32_t inBytes = source.GetBitsPerPixel() / 8;
    const uint32_t outBytes = alphaOnly ? 1 : inBytes;
    out.Create(source.GetLog(), outWidth, outHeight, alphaOnly ? 8 : source.GetBitsPerPixel());
    const uint32_t w = source.GetWidth();
    const uint32_t h = source.GetHeight();
    const uint8_t* in = source.GetPixels();
    uint8_t* dst = out.GetData();
    // Which byte of a pixel the alpha-only mode reads.
    const uint32_t alphaByte = inBytes == 4 ? 3 : 0;
    const size_t rowBytes = static_cast<size_t>(w) * inBytes;
    for (uint32_t y = 0; y < outHeight; ++y) {
        const uint32_t y0 = 2 * y < h ? 2 * y : h - 1;
        const uint32_t y1 = h > 1 && y0 + 1 < h ? y0 + 1 : y0;
        const uint8_t* row0 = in + y0 * rowBytes;
        const uint8_t* row1 = in + y1 * rowBytes;
        for (uint32_t x = 0; x < outWidth; ++x) {
            const uint32_t x0 = 2 * x < w ? 2 * x : w - 1;
            const uint32_t x1 = w > 1 && x0 + 1 < w ? x0 + 1 : x0;
            uint8_t* o = dst + (static_cast<size_t>(y) * outWidth + x) * outBytes;
            if (alphaOnly) {
                const uint32_t sum = row0[x0 * inBytes + alphaByte] + row0[x1 * inBytes + alphaByte] +
                                     row1[x0 * inBytes + alphaByte] + row1[x1 * inBytes + alphaByte];
                o[0] = static_cast<uint8_t>((sum + 2) >> 2);
                continue;
            }
            for (uint32_t c = 0; c < inBytes; ++c) {
                const uint32_t sum =
                    row0[x0 * inBytes + c] + row0[x1 * inBytes + c] + row1[x0 * inBytes + c] + row1[x1 * inBytes + c];
                o[c] = static_cast<uint8_t>((sum + 2) >> 2);
            }
        }
    }
}

} // namespace KestrelEngine
