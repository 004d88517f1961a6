/*
 * Holds the device-neutral part of a texture and the averaging that makes one mip level from the
 * level above. DownsampleImage sends the pixels whose four sources all exist through a run
 * specialised by pixel size, and a general loop finishes each row by clamping to the last column.
 * Width, height and memory size start at zero and are left for the derived class to fill in.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/render/Image.h"

namespace KestrelEngine {

// Subtracting one and masking clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. Zero
// passes too.
bool IsPowerOfTwo(int64_t value)
{
    return value >= 0 && value <= 65536 && (value & (value - 1)) == 0;
}

// The count starts at 1, so the creator already holds a reference. mipMapping reads videoSettings,
// which must therefore stay declared before it in the class.
Texture2D::Texture2D(MessageManager* log_, Config* config_, TextureManager* owner_, const std::string& key_,
                     bool mipMapping_)
    : log(log_), config(config_), owner(owner_),
      videoSettings(config_ != nullptr ? &config_->GetEngineVariables() : nullptr), key(key_), referenceCount(1),
      videoMemorySize(0), mipMapping(mipMapping_ && videoSettings != nullptr && videoSettings->r_use_mip_mapping),
      width(0), height(0)
{ }

Texture2D::~Texture2D() = default;

namespace {

// Output pixels whose 2 x 2 block lies wholly inside the source: the common
// run, B bytes per source pixel, Alpha the byte the alpha-only mode reads
// (or -1 for full mode).
template <uint32_t B, int Alpha>
void AverageRun(const uint8_t* row0, const uint8_t* row1, uint8_t* o, uint32_t count)
{
    // Adding 2 before the shift rounds to nearest: 1, 2, 2, 2 sums to 7 and gives 9 >> 2 = 2, not
    // 1.
    for (uint32_t x = 0; x < count; ++x, row0 += 2 * B, row1 += 2 * B) {
        if (Alpha >= 0) {
            *o++ = static_cast<uint8_t>((row0[Alpha] + row0[B + Alpha] + row1[Alpha] + row1[B + Alpha] + 2) >> 2);
        } else {
            for (uint32_t c = 0; c < B; ++c)
                *o++ = static_cast<uint8_t>((row0[c] + row0[B + c] + row1[c] + row1[B + c] + 2) >> 2);
        }
    }
}

using AverageFunction = void (*)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t);

// Null for other pixel sizes, which leaves the whole row to the general loop.
AverageFunction PickRun(uint32_t inBytes, bool alphaOnly)
{
    switch (inBytes) {
    case 1: return alphaOnly ? AverageRun<1, 0> : AverageRun<1, -1>;
    case 3: return alphaOnly ? AverageRun<3, 0> : AverageRun<3, -1>;
    case 4: return alphaOnly ? AverageRun<4, 3> : AverageRun<4, -1>;
    default: return nullptr;
    }
}

} // namespace

void Texture2D::DownsampleImage(const Image& source, Image& out, uint32_t outWidth, uint32_t outHeight, bool alphaOnly)
{
    const uint32_t inBytes = source.GetBitsPerPixel() / 8;
    const uint32_t outBytes = alphaOnly ? 1 : inBytes;
    // out is resized before the source is read, so the two must be different images. The source
    // must not be empty, as the clamps below use h - 1 and w - 1.
    out.Create(source.GetLog(), outWidth, outHeight, alphaOnly ? 8 : source.GetBitsPerPixel());
    const uint32_t w = source.GetWidth();
    const uint32_t h = source.GetHeight();
    const uint8_t* in = source.GetPixels();
    uint8_t* dst = out.GetData();
    // Which byte of a pixel the alpha-only mode reads.
    const uint32_t alphaByte = inBytes == 4 ? 3 : 0;
    const size_t rowBytes = static_cast<size_t>(w) * inBytes;
    const AverageFunction run = PickRun(inBytes, alphaOnly);
    // Output pixels below this one have both source columns inside the row.
    const uint32_t inside = run != nullptr ? std::min(outWidth, w / 2) : 0;
    for (uint32_t y = 0; y < outHeight; ++y) {
        // Past the last row both indices stay on it: with h = 1, y0 and y1 are 0 and the row is
        // averaged with itself.
        const uint32_t y0 = 2 * y < h ? 2 * y : h - 1;
        const uint32_t y1 = h > 1 && y0 + 1 < h ? y0 + 1 : y0;
        const uint8_t* row0 = in + y0 * rowBytes;
        const uint8_t* row1 = in + y1 * rowBytes;
        if (inside > 0)
            run(row0, row1, dst + static_cast<size_t>(y) * outWidth * outBytes, inside);
        for (uint32_t x = inside; x < outWidth; ++x) {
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
