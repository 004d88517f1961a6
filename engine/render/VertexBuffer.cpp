/*
 * Stores the vertices as one zero-filled byte array, read through a stride of 32 or 36 bytes.
 * Writers take a pointer from Lock and finish with Unlock, which derived classes can extend to
 * learn of the change; the colour methods leave the packing to the derived class.
 */
#include "engine/render/VertexBuffer.h"

#include <cstring>

namespace KestrelEngine {

VertexBuffer::VertexBuffer(bool dynamic_, bool colored_, uint32_t vertexCount_)
    : dynamic(dynamic_ ? 1 : 0), colored(colored_ ? 1 : 0), stride(colored_ ? 36 : 32), vertexCount(vertexCount_),
      data(static_cast<size_t>(vertexCount_) * (colored_ ? 36 : 32), 0), locked(false), lockFirst(0), lockCount(0)
{ }

VertexBuffer::~VertexBuffer() = default;

void VertexBuffer::Unlock()
{
    locked = false;
}

void VertexBuffer::Apply()
{ }

uint8_t* VertexBuffer::Lock(uint32_t first, uint32_t count)
{
    locked = true;
    lockFirst = first;
    lockCount = count;
    // No bounds check: first and count must lie inside the buffer.
    return data.data() + static_cast<size_t>(first) * stride;
}

Vertex* VertexBuffer::LockVertices(uint32_t first, uint32_t count)
{
    return reinterpret_cast<Vertex*>(Lock(first, count));
}

// The cast is right only for a coloured buffer; on a plain one the 36-byte steps would miss the
// vertices.
VertexColored* VertexBuffer::LockColoredVertices(uint32_t first, uint32_t count)
{
    return reinterpret_cast<VertexColored*>(Lock(first, count));
}

void VertexBuffer::SetColor(const Color& color)
{
    if (!colored) {
        return;
    }
    const uint32_t packed = PackColor(color);
    VertexColored* vertices = LockColoredVertices(0, vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        vertices[i].color = packed;
    }
    Unlock();
}

void VertexBuffer::GetColor(Color& out, uint32_t vertexIndex) const
{
    if (!colored || vertexIndex >= vertexCount) {
        out = Color(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    uint32_t packed;
    // Byte 24 is the colour's offset, after position and normal.
    std::memcpy(&packed, data.data() + static_cast<size_t>(vertexIndex) * stride + 24, sizeof(packed));
    UnpackColor(out, packed);
}

} // namespace KestrelEngine
