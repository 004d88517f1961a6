// Pixel memory for surfaces, kept for the next surface when one goes: a
// texture load makes and drops a staging surface per level, and fresh memory
// costs a page fault for every 4 KiB it first touches. Surfaces go on
// whichever thread releases them, so the pool is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Platform {

class SurfaceMemoryPool {
public:
    static constexpr std::size_t KEPT_BLOCKS = 8;
    static constexpr std::size_t KEPT_BYTES = 32u << 20;    // all kept blocks together
    static constexpr std::size_t SMALLEST_KEPT = 64u << 10; // smaller blocks come cheap anyway

    struct Block {
        std::uint8_t* bytes = nullptr;
        std::size_t capacity = 0;
    };

    SurfaceMemoryPool() = default;
    ~SurfaceMemoryPool();
    SurfaceMemoryPool(const SurfaceMemoryPool&) = delete;
    SurfaceMemoryPool& operator=(const SurfaceMemoryPool&) = delete;

    // At least size bytes, contents undefined; throws std::bad_alloc. A kept
    // block serves only a request of more than half its size, so a small
    // surface never pins a big block.
    Block Take(std::size_t size);
    void Give(Block block);

    std::size_t GetKeptCount();

private:
    std::mutex mutex;
    std::vector<Block> kept;
    std::size_t keptBytes = 0;
};

} // namespace Platform
