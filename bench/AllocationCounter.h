// Counts heap allocations by replacing the global allocator, so a benchmark
// can report allocations per steady-state frame. Include it in exactly one
// file of a benchmark program (each benchmark is one file). Meaningful only
// in builds without AddressSanitizer, which brings its own allocator.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace BenchSupport {
inline std::atomic<std::uint64_t> allocations{0};
inline std::uint64_t AllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}
} // namespace BenchSupport

void* operator new(std::size_t size)
{
    BenchSupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// GCC cannot see that the replaced operator new above hands out malloc memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
