// The one tolerance every approximate comparison of the maths types uses.
#pragma once

#include <cmath>

namespace KestrelEngine {

constexpr float MATH_TOLERANCE = 0.0001f;

// Written as "not within" so that a NaN always counts as different.
inline bool DiffersBeyondTolerance(float a, float b)
{
    return !(std::fabs(a - b) <= MATH_TOLERANCE);
}

} // namespace KestrelEngine
