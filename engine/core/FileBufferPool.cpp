/*
 * Lends byte buffers that find their own way back. Take hands one out with the pool and the
 * capacity inside its deleter, and letting go of it runs FileBytesRelease, which calls Give; both
 * work on the kept list under one mutex. A lent buffer shares ownership of the pool, so the pool
 * outlives it, while kept buffers hold no such pointer and form no cycle.
 */
#include "engine/core/FileBufferPool.h"

#include <algorithm>

namespace KestrelEngine {

void FileBytesRelease::operator()(uint8_t* bytes) const
{
    if (pool)
        pool->Give(bytes, capacity);
    else
        delete[] bytes;
}

std::shared_ptr<FileBufferPool> FileBufferPool::Create()
{
    // The private constructor is out of make_shared's reach. Take needs a shared owner to exist
    // already, for shared_from_this.
    return std::shared_ptr<FileBufferPool>(new FileBufferPool());
}

FileBytes FileBufferPool::Take(size_t size)
{
    if (size == 0)
        size = 1;
    if (size <= LARGEST_KEPT) {
        std::lock_guard<std::mutex> lock(mutex);
        // The smallest kept buffer that fits, so small files do not pin big blocks.
        auto best = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->capacity >= size && (best == kept.end() || it->capacity < best->capacity))
                best = it;
        if (best != kept.end()) {
            const size_t capacity = best->capacity;
            uint8_t* bytes = best->bytes.release();
            kept.erase(best);
            return FileBytes(bytes, FileBytesRelease{shared_from_this(), capacity});
        }
    }
    // Whole grains, so buffers of nearby sizes serve each other.
    const size_t capacity = size <= LARGEST_KEPT ? (size + GRAIN - 1) / GRAIN * GRAIN : size;
    // 70000 bytes get two grains, 131072.
    return FileBytes(new uint8_t[capacity], FileBytesRelease{shared_from_this(), capacity});
}

void FileBufferPool::Give(uint8_t* bytes, size_t capacity)
{
    // Declared before the lock, so a buffer turned away is freed after the mutex is released.
    std::unique_ptr<uint8_t[]> owned(bytes);
    if (capacity > LARGEST_KEPT)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (kept.size() >= KEPT_BUFFERS) {
        // Keep the larger ones: they serve every request the smaller would.
        auto smallest = std::min_element(kept.begin(), kept.end(),
                                         [](const Kept& a, const Kept& b) { return a.capacity < b.capacity; });
        if (smallest->capacity >= capacity)
            return;
        kept.erase(smallest);
    }
    kept.push_back(Kept{std::move(owned), capacity});
}

size_t FileBufferPool::GetKeptCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return kept.size();
}

} // namespace KestrelEngine
