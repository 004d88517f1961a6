#include "engine/render/IndexBuffer_D3D7.h"

#include <cstring>

#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

namespace {

RenderSystem_D3D7* RenderSystemOf(const IndexBuffer& buffer)
{
    const auto* d3d = dynamic_cast<const IndexBuffer_D3D7*>(&buffer);
    return d3d != nullptr ? d3d->GetRenderSystem() : nullptr;
}

} // namespace

IndexBuffer_D3D7::IndexBuffer_D3D7(RenderSystem_D3D7* renderSystem_, bool dynamic_, uint32_t indexCount)
    : IndexBuffer(dynamic_, indexCount), renderSystem(renderSystem_)
{
    // New memory may sit where checked indices were.
    Platform::NoteIndicesChanged();
    Keep();
}

IndexBuffer_D3D7::IndexBuffer_D3D7(bool dynamic_, const IndexBuffer& source)
    : IndexBuffer(dynamic_, source), renderSystem(RenderSystemOf(source))
{
    CopyIndicesFrom(source);
}

IndexBuffer_D3D7::IndexBuffer_D3D7(const IndexBuffer& source)
    : IndexBuffer(source.IsDynamic(), source), renderSystem(RenderSystemOf(source))
{
    CopyIndicesFrom(source);
}

IndexBuffer_D3D7::~IndexBuffer_D3D7()
{
    Platform::ForgetDrawMemory(GetData());
}

void IndexBuffer_D3D7::Keep()
{
    // A static buffer's indices stay from draw to draw: the device may keep
    // a copy of its own.
    if (!IsDynamic())
        Platform::KeepDrawMemory(GetData(), static_cast<size_t>(capacity) * indexSize);
}

void IndexBuffer_D3D7::CopyIndicesFrom(const IndexBuffer& source)
{
    void* out = Lock(0, capacity);
    const size_t bytes = static_cast<size_t>(capacity) * indexSize;
    if (bytes > 0) {
        std::memcpy(out, source.GetData(), bytes);
    }
    Unlock();
}

void* IndexBuffer_D3D7::Lock(uint32_t first, uint32_t count)
{
    return IndexBuffer::Lock(first, count);
}

void IndexBuffer_D3D7::Unlock()
{
    IndexBuffer::Unlock();
    // The device checks these indices again at their next draw.
    Platform::NoteIndicesChanged();
    Keep();
}

void IndexBuffer_D3D7::Apply()
{
    IndexBuffer::Apply();
}

} // namespace KestrelEngine
