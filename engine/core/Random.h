// The engine's one pseudo-random generator (a 32-bit LCG with one global state)
// and the ranges built on its 15-bit outputs. Every function draws exactly one
// number, so the sequence does not depend on which mix of functions reads it.
#pragma once

#include <cstdint>

namespace KestrelEngine {

void SetRandomSeed(uint32_t seed);
// 0 .. 32767.
uint32_t Random();
// min .. max inclusive; negative bounds work.
int RandomInt(int min, int max);
// 0 .. n - 1.
uint32_t RandomIndex(uint32_t n);
// 0 .. 32767/32768, never 1.
float RandomUnit();
// From min up to but excluding max.
float RandomFloat(float min, float max);
// -1 up to but excluding 1.
float RandomSigned();
// From centre - spread up to but excluding centre + spread.
float RandomAround(float centre, float spread);

} // namespace KestrelEngine
