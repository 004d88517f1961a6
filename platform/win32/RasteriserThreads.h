// How many threads Mesa's software rasteriser draws with. It starts one per
// core; at a held refresh the threads past a few cost more CPU than they
// save time. Only that rasteriser reads LP_NUM_THREADS, so setting it leaves
// a hardware driver alone; a count the user chose is kept.
#pragma once

#include <string>

namespace Platform {

// The threads used when the user has not chosen: measured on the game's
// main menu and an idle level at 1024x768, refresh held.
constexpr unsigned RASTERISER_THREADS = 4;

// The value to give LP_NUM_THREADS, empty when the user's `chosen` stands.
std::string RasteriserThreadCount(const char* chosen, unsigned cores);
// Sets it for this process; before the first OpenGL window, which starts
// the rasteriser.
void ChooseRasteriserThreads();

} // namespace Platform
