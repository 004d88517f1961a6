/*
 * Packs colours as 0xAARRGGBB and tells the platform layer which vertex memory it may hold on to
 * between draws. A static buffer is announced after construction and again at each Unlock, so
 * every write must end in Unlock or Keep; the destructor withdraws the memory. The copying
 * constructors take the render system from the source.
 */
#include "engine/render/VertexBuffer_D3D7.h"

#include <cstring>

#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

namespace {

// Null when the source is some other kind of vertex buffer.
RenderSystem_D3D7* RenderSystemOf(const VertexBuffer& buffer)
{
    const auto* d3d = dynamic_cast<const VertexBuffer_D3D7*>(&buffer);
    return d3d != nullptr ? d3d->GetRenderSystem() : nullptr;
}

uint32_t PackChannel(float v)
{
    if (v >= 1.0f) {
        return 255;
    }
    if (!(v > 0.0f)) {
        return 0; // also a NaN
    }
    // Adding a half rounds to the nearest step: 0.5 becomes 128.
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

} // namespace

VertexBuffer_D3D7::VertexBuffer_D3D7(RenderSystem_D3D7* renderSystem_, bool dynamic_, bool colored_,
                                     uint32_t vertexCount_)
    : VertexBuffer(dynamic_, colored_, vertexCount_), renderSystem(renderSystem_)
{
    if (colored) {
        SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // For a plain buffer this is the only announcement; a coloured one was already announced by
    // the Unlock in SetColor.
    Keep();
}

VertexBuffer_D3D7::VertexBuffer_D3D7(bool dynamic_, bool colored_, const VertexBuffer& source)
    : VertexBuffer(dynamic_, colored_, source.GetVertexCount()), renderSystem(RenderSystemOf(source))
{
    uint8_t* out = Lock(0, vertexCount);
    const uint8_t* in = source.GetData();
    const bool sourceColored = source.IsColored();
    if (sourceColored == IsColored()) {
        if (!data.empty()) {
            std::memcpy(out, in, data.size());
        }
        Unlock();
        return;
    }
    const size_t inStride = source.GetStride();
    for (uint32_t i = 0; i < vertexCount; ++i, in += inStride, out += stride) {
        std::memcpy(out, in, 24); // position and normal
        if (sourceColored) {
            // Texture coordinates sit at 28 behind the colour and at 24 without it, so the colour
            // is skipped here and its place left free in the other case, to be filled white below.
            std::memcpy(out + 24, in + 28, 8);
        } else {
            std::memcpy(out + 28, in + 24, 8);
        }
    }
    Unlock();
    if (colored) {
        SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

VertexBuffer_D3D7::VertexBuffer_D3D7(const VertexBuffer& source)
    : VertexBuffer(source.IsDynamic(), source.IsColored(), source.GetVertexCount()),
      renderSystem(RenderSystemOf(source))
{
    if (!data.empty()) {
        // Writes without Lock, hence the direct call to Keep afterwards.
        std::memcpy(data.data(), source.GetData(), data.size());
    }
    Keep();
}

VertexBuffer_D3D7::~VertexBuffer_D3D7()
{
    // Must come before the base class frees the array, or the platform layer would still know
    // memory that is gone.
    Platform::ForgetDrawMemory(data.data());
}

void VertexBuffer_D3D7::Unlock()
{
    VertexBuffer::Unlock();
    Keep();
}

void VertexBuffer_D3D7::Keep()
{
    // A static buffer's vertices stay from draw to draw (a rewrite is kept
    // again): the device may keep a copy of its own.
    if (!IsDynamic())
        Platform::KeepDrawMemory(data.data(), data.size());
}

void VertexBuffer_D3D7::Apply()
{
    VertexBuffer::Apply();
}

uint8_t* VertexBuffer_D3D7::Lock(uint32_t first, uint32_t count)
{
    return VertexBuffer::Lock(first, count);
}

void VertexBuffer_D3D7::UnpackColor(Color& out, uint32_t p) const
{
    // About 1/255, so an unpacked byte packs back to the same value.
    const float k = 0.003921569f;
    out.r = static_cast<float>((p >> 16) & 255) * k;
    out.g = static_cast<float>((p >> 8) & 255) * k;
    out.b = static_cast<float>(p & 255) * k;
    out.a = static_cast<float>((p >> 24) & 255) * k;
}

uint32_t VertexBuffer_D3D7::PackColor(const Color& color) const
{
    return (PackChannel(color.a) << 24) | (PackChannel(color.r) << 16) | (PackChannel(color.g) << 8) |
           PackChannel(color.b);
}

} // namespace KestrelEngine
