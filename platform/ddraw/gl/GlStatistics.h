// Counters of the OpenGL backing, for benchmarks: how many OpenGL calls it
// has made (state, draws, uploads, presentation) since the process started,
// and the work it found needless.
#pragma once

#include <cstdint>

namespace Platform {

std::uint64_t GlCallCount();
// Colour clears of the whole back buffer left out because the first draw
// after them wrote every pixel.
std::uint64_t GlColourClearsLeftOut();
// Copies of the whole back buffer into a shown window at present.
std::uint64_t GlPresentCopies();

} // namespace Platform
