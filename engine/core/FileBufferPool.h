// Byte buffers for the pack entries the file manager hands out, kept for
// the next file when one is deleted: a load reads hundreds of entries one
// after another, and a fresh heap block per entry costs more than copying it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KestrelEngine {

class FileBufferPool;

// Gives the bytes back to their pool, or frees them when they have none.
struct FileBytesRelease {
    std::shared_ptr<FileBufferPool> pool;
    size_t capacity = 0;
    void operator()(uint8_t* bytes) const;
};
using FileBytes = std::unique_ptr<uint8_t[], FileBytesRelease>;

// Files may outlive their manager and be deleted on another thread than the
// one that opened them (a music stream ends on the main thread while the
// loading thread reads), so the pool is shared and locked.
class FileBufferPool : public std::enable_shared_from_this<FileBufferPool> {
public:
    static constexpr size_t KEPT_BUFFERS = 4;
    static constexpr size_t LARGEST_KEPT = 4u << 20;
    static constexpr size_t GRAIN = 64u << 10;

    static std::shared_ptr<FileBufferPool> Create();

    // At least size bytes (one when size is 0), contents undefined.
    FileBytes Take(size_t size);

    size_t GetKeptCount();

private:
    FileBufferPool() = default;
    friend struct FileBytesRelease;
    void Give(uint8_t* bytes, size_t capacity);

    struct Kept {
        std::unique_ptr<uint8_t[]> bytes;
        size_t capacity = 0;
    };
    std::mutex mutex;
    std::vector<Kept> kept;
};

} // namespace KestrelEngine
