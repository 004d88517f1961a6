// Counts heap allocations at malloc, so a benchmark can report allocations
// per steady-state frame: operator new, the C libraries and the OpenGL
// driver all end there. The benchmark program's own malloc, calloc, realloc
// and aligned allocations count, then hand on to the C library's. Include it
// in exactly one file of a benchmark program (each benchmark is one file).
// Meaningful only in builds without AddressSanitizer, which brings its own
// allocator; there the counts stay zero.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>

namespace BenchSupport {
// Every thread's allocations, and the calling thread's own.
inline std::atomic<std::uint64_t> allocations{0};
inline thread_local std::uint64_t threadAllocations = 0;
inline std::uint64_t AllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}
inline std::uint64_t ThreadAllocationCount()
{
    return threadAllocations;
}
inline void CountAllocation()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
}
} // namespace BenchSupport

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_ALLOCATOR_TAKEN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_ALLOCATOR_TAKEN 1
#endif

#ifndef BENCH_ALLOCATOR_TAKEN
// The C library's own entry points, which its malloc family forwards to.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;

void* malloc(std::size_t size) noexcept
{
    BenchSupport::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    BenchSupport::CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept
{
    BenchSupport::CountAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept
{
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    BenchSupport::CountAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    BenchSupport::CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    BenchSupport::CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p && size)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
