/*
 * Keeps an index list in memory as 16- or 32-bit values and reports the span of indices in use.
 * Writers go through Lock or SetIndices, which mark the cached range as outdated; GetMinIndex and
 * GetIndexRange recompute it when next asked.
 */
#include "engine/render/IndexBuffer.h"

#include <algorithm>
#include <cstring>

namespace KestrelEngine {

// The element size is fixed here by the number of indices, not by their values, and the storage
// starts as zeros.
IndexBuffer::IndexBuffer(bool dynamic_, uint32_t indexCount)
    : dynamic(dynamic_ ? 1 : 0), wide(indexCount > MAX_NARROW_INDICES ? 1 : 0),
      indexSize(indexCount > MAX_NARROW_INDICES ? 4 : 2), capacity(indexCount), usedCount(indexCount),
      data(static_cast<size_t>(indexCount) * (indexCount > MAX_NARROW_INDICES ? 4 : 2), 0), locked(false), lockFirst(0),
      lockCount(0), rangeDirty(true), minIndex(0), indexRange(0)
{ }

// Takes over the source's layout, count and cached range, but not its indices: the storage starts
// as zeros.
IndexBuffer::IndexBuffer(bool dynamic_, const IndexBuffer& source)
    : dynamic(dynamic_ ? 1 : 0), wide(source.wide), indexSize(source.indexSize), capacity(source.capacity),
      usedCount(source.usedCount), data(source.data.size(), 0), locked(false), lockFirst(0), lockCount(0),
      rangeDirty(source.rangeDirty), minIndex(source.minIndex), indexRange(source.indexRange)
{ }

IndexBuffer::~IndexBuffer() = default;

// The arguments are not checked here. The range is marked outdated now and not in Unlock, so it
// should be asked for only after the writing is done.
void* IndexBuffer::Lock(uint32_t first, uint32_t count)
{
    locked = true;
    lockFirst = first;
    lockCount = count;
    rangeDirty = true;
    return data.data() + static_cast<size_t>(first) * indexSize;
}

void IndexBuffer::Unlock()
{
    locked = false;
}

void IndexBuffer::Apply()
{ }

void IndexBuffer::SetIndices(uint32_t first, uint32_t count, const int32_t source[])
{
    if (first >= capacity) {
        return;
    }
    // With a capacity of 100, writing 20 indices from 90 is cut to 10. The early return above
    // keeps the subtraction from wrapping.
    count = std::min(count, capacity - first);
    void* target = Lock(first, count);
    if (wide) {
        auto* out = static_cast<uint32_t*>(target);
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = static_cast<uint32_t>(source[i]);
        }
    } else {
        auto* out = static_cast<uint16_t*>(target);
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = static_cast<uint16_t>(static_cast<uint32_t>(source[i]) & 0xFFFFu);
        }
    }
    Unlock();
}

void IndexBuffer::SetCount(uint32_t count)
{
    usedCount = std::min(count, capacity);
    rangeDirty = true;
}

// memcpy reads the value from the byte storage without a typed pointer into it.
uint32_t IndexBuffer::GetIndex(uint32_t i) const
{
    if (wide) {
        uint32_t v;
        std::memcpy(&v, data.data() + static_cast<size_t>(i) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, data.data() + static_cast<size_t>(i) * 2, 2);
    return v;
}

void IndexBuffer::ComputeRange()
{
    rangeDirty = false;
    if (usedCount == 0) {
        minIndex = 0;
        indexRange = 0;
        return;
    }
    uint32_t smallest = GetIndex(0);
    uint32_t largest = smallest;
    for (uint32_t i = 1; i < usedCount; ++i) {
        const uint32_t v = GetIndex(i);
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    minIndex = smallest;
    // Both ends count: indices from 4 to 9 give a range of 6.
    indexRange = largest - smallest + 1;
}

uint32_t IndexBuffer::GetMinIndex()
{
    if (rangeDirty) {
        ComputeRange();
    }
    return minIndex;
}

uint32_t IndexBuffer::GetIndexRange()
{
    if (rangeDirty) {
        ComputeRange();
    }
    return indexRange;
}

} // namespace KestrelEngine
