// A mesh's vertices in ordinary memory, in one of the two layouts of Vertex.h;
// made only through the render system's factory and owned by the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Vertex.h"

namespace KestrelEngine {

class VertexBuffer {
public:
    VertexBuffer(bool dynamic, bool colored, uint32_t vertexCount);
    virtual ~VertexBuffer();

    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    virtual void Unlock();
    // Called before each draw.
    virtual void Apply();
    virtual void UnpackColor(Color& out, uint32_t packed) const = 0;
    virtual uint32_t PackColor(const Color& color) const = 0;
    // The range is only remembered; reading needs no lock.
    virtual uint8_t* Lock(uint32_t first, uint32_t count);

    Vertex* LockVertices(uint32_t first, uint32_t count);
    VertexColored* LockColoredVertices(uint32_t first, uint32_t count);
    // Every vertex of a coloured buffer gets the colour; a plain buffer is left alone.
    void SetColor(const Color& color);
    // White for a plain buffer (or a vertex outside the buffer).
    void GetColor(Color& out, uint32_t vertexIndex) const;

    bool IsDynamic() const { return dynamic != 0; }
    bool IsColored() const { return colored != 0; }
    uint16_t GetStride() const { return stride; }
    uint32_t GetVertexCount() const { return vertexCount; }
    uint32_t GetVertexFormat() const { return colored ? VERTEX_FORMAT_COLORED : VERTEX_FORMAT_PLAIN; }
    const uint8_t* GetData() const { return data.data(); }
    bool IsLocked() const { return locked; }
    uint32_t GetLockFirst() const { return lockFirst; }
    uint32_t GetLockCount() const { return lockCount; }

protected:
    uint32_t dynamic;
    uint32_t colored;
    uint16_t stride;
    uint32_t vertexCount;
    std::vector<uint8_t> data;
    bool locked;
    uint32_t lockFirst;
    uint32_t lockCount;
};

} // namespace KestrelEngine
