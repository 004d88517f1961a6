// The Direct3D 7 vertex buffer: system memory handed to the draw call as it is,
// colours packed the device's way.
#pragma once

#include "engine/render/VertexBuffer.h"

namespace KestrelEngine {

class RenderSystem_D3D7;

class VertexBuffer_D3D7 : public VertexBuffer {
public:
    // Positions, normals and texture coordinates start at zero; a coloured
    // buffer starts white.
    VertexBuffer_D3D7(RenderSystem_D3D7* renderSystem, bool dynamic, bool colored, uint32_t vertexCount);
    // Converts the source into this buffer's layout.
    VertexBuffer_D3D7(bool dynamic, bool colored, const VertexBuffer& source);
    // Same flags, layout and bytes as the source.
    explicit VertexBuffer_D3D7(const VertexBuffer& source);
    VertexBuffer_D3D7(const VertexBuffer_D3D7& source) : VertexBuffer_D3D7(static_cast<const VertexBuffer&>(source)) { }
    VertexBuffer_D3D7& operator=(const VertexBuffer_D3D7&) = delete;
    ~VertexBuffer_D3D7() override;

    void Unlock() override;
    void Apply() override;
    uint8_t* Lock(uint32_t first, uint32_t count) override;
    void UnpackColor(Color& out, uint32_t packed) const override;
    uint32_t PackColor(const Color& color) const override;

    RenderSystem_D3D7* GetRenderSystem() const { return renderSystem; }

private:
    void Keep();

    RenderSystem_D3D7* renderSystem;
};

} // namespace KestrelEngine
