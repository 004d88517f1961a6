// Counters of the OpenGL backing, for benchmarks: how many OpenGL calls it
// has made (state, draws, uploads, presentation) since the process started.
#pragma once

#include <cstdint>

namespace Platform {

std::uint64_t GlCallCount();

} // namespace Platform
