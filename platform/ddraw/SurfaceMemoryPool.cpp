/*
 * Recycles large pixel buffers under a lock: Take looks for a close fit before allocating, and
 * Give stores a block or frees it. A taken block belongs to the caller and must come back with its
 * capacity unchanged, since keptBytes is counted from it.
 */
#include "platform/ddraw/SurfaceMemoryPool.h"

namespace Platform {

SurfaceMemoryPool::~SurfaceMemoryPool()
{
    for (Block& block : kept)
        delete[] block.bytes;
}

SurfaceMemoryPool::Block SurfaceMemoryPool::Take(std::size_t size)
{
    if (size >= SMALLEST_KEPT) {
        std::lock_guard<std::mutex> lock(mutex);
        auto best = kept.end();
        // Finds the smallest fit: a kept 1 MiB block serves 600 KiB but not 512 KiB, because half
        // of it must be less than the request.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->capacity >= size && it->capacity / 2 < size &&
                (best == kept.end() || it->capacity < best->capacity))
                best = it;
        if (best != kept.end()) {
            const Block block = *best;
            keptBytes -= block.capacity;
            kept.erase(best);
            return block;
        }
    }
    // Size 0 still yields a real block of one byte.
    Block block;
    block.bytes = new std::uint8_t[size ? size : 1];
    block.capacity = size ? size : 1;
    return block;
}

void SurfaceMemoryPool::Give(Block block)
{
    if (!block.bytes)
        return;
    if (block.capacity >= SMALLEST_KEPT && block.capacity <= KEPT_BYTES) {
        std::lock_guard<std::mutex> lock(mutex);
        // Room is made by dropping the oldest blocks: the newest serve the
        // sizes the current load asks for.
        while (!kept.empty() && (kept.size() >= KEPT_BLOCKS || keptBytes + block.capacity > KEPT_BYTES)) {
            keptBytes -= kept.front().capacity;
            delete[] kept.front().bytes;
            kept.erase(kept.begin());
        }
        kept.push_back(block);
        keptBytes += block.capacity;
        return;
    }
    delete[] block.bytes;
}

std::size_t SurfaceMemoryPool::GetKeptCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return kept.size();
}

} // namespace Platform
