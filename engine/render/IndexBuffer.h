// A mesh's indices in ordinary memory: 16-bit up to 65535 indices, 32-bit
// beyond. Keeps the smallest index and the range of the used ones, so a draw
// hands the device only the vertices it references.
#pragma once

#include <cstdint>
#include <vector>

namespace KestrelEngine {

class IndexBuffer {
public:
    static constexpr uint32_t MAX_NARROW_INDICES = 65535;

    IndexBuffer(bool dynamic, uint32_t indexCount);
    // Same layout, counts and indices as the source; the dynamic flag is given.
    IndexBuffer(bool dynamic, const IndexBuffer& source);
    virtual ~IndexBuffer();

    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Marks the cached range stale.
    virtual void* Lock(uint32_t first, uint32_t count);
    virtual void Unlock();
    // Called before each draw.
    virtual void Apply();

    // A 16-bit buffer keeps each value's low 16 bits. Indices past the
    // capacity are not written.
    void SetIndices(uint32_t first, uint32_t count, const int32_t source[]);
    // Clamped to the capacity.
    void SetCount(uint32_t usedCount);
    uint32_t GetMinIndex();
    uint32_t GetIndexRange();

    bool IsDynamic() const { return dynamic != 0; }
    bool IsWide() const { return wide != 0; }
    uint32_t GetIndexSize() const { return indexSize; }
    uint32_t GetCapacity() const { return capacity; }
    uint32_t GetCount() const { return usedCount; }
    const void* GetData() const { return data.data(); }
    // Index i as stored, widened.
    uint32_t GetIndex(uint32_t i) const;
    bool IsLocked() const { return locked; }

protected:
    void ComputeRange();

    uint32_t dynamic;
    uint32_t wide;
    uint32_t indexSize;
    uint32_t capacity;
    uint32_t usedCount;
    std::vector<uint8_t> data;
    bool locked;
    uint32_t lockFirst;
    uint32_t lockCount;
    bool rangeDirty;
    uint32_t minIndex;
    uint32_t indexRange;
};

} // namespace KestrelEngine
