// The Direct3D 7 index buffer: system memory handed to the draw call as it is.
#pragma once

#include "engine/render/IndexBuffer.h"

namespace KestrelEngine {

class RenderSystem_D3D7;

class IndexBuffer_D3D7 : public IndexBuffer {
public:
    IndexBuffer_D3D7(RenderSystem_D3D7* renderSystem, bool dynamic, uint32_t indexCount);
    IndexBuffer_D3D7(bool dynamic, const IndexBuffer& source);
    explicit IndexBuffer_D3D7(const IndexBuffer& source);
    // The base class deletes its copy constructor, so copying goes through the generic
    // constructor, which allocates separate memory and copies the indices into it.
    IndexBuffer_D3D7(const IndexBuffer_D3D7& source) : IndexBuffer_D3D7(static_cast<const IndexBuffer&>(source)) { }
    IndexBuffer_D3D7& operator=(const IndexBuffer_D3D7&) = delete;
    ~IndexBuffer_D3D7() override;

    void* Lock(uint32_t first, uint32_t count) override;
    void Unlock() override;
    void Apply() override;

    RenderSystem_D3D7* GetRenderSystem() const { return renderSystem; }

private:
    // Copies the whole capacity, not just the used count, and goes through Lock and Unlock so the
    // copy is announced like any other write.
    void CopyIndicesFrom(const IndexBuffer& source);
    void Keep();

    // Null when this buffer was copied from a source that is not an IndexBuffer_D3D7.
    RenderSystem_D3D7* renderSystem;
};

} // namespace KestrelEngine
