// Which memory the engine keeps its vertices and indices in from draw to draw
// (KeepDrawMemory), and a version for each that changes with every keep, so
// that a backing copies it again only when it changed. Any thread may keep
// and forget; the backing asks on its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// 0 when the memory is not kept or holds fewer than `bytes`; else its
// version, with the kept size in `keptBytes`.
std::uint64_t KeptDrawMemoryVersion(const void* memory, std::size_t bytes, std::size_t& keptBytes);

} // namespace Platform
