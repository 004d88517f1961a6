// Two-component float vector: GUI positions and sizes, 2D points, mouse deltas.
#pragma once

#include "engine/core/MathTolerance.h"

namespace KestrelEngine {

// Does arithmetic per component on an x/y pair that starts at zero. Multiplying or dividing by
// another vector treats each axis separately, so (2, 3) * (4, 5) gives (8, 15) and not a dot
// product. The compound operators change the vector in place, while the plain ones return a new
// one.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) { }

    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator*=(const Vector2& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    Vector2& operator/=(const Vector2& o)
    {
        x /= o.x;
        y /= o.y;
        return *this;
    }

    // The GUI and the game build positions with these.
    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator*(const Vector2& o) const { return Vector2(x * o.x, y * o.y); }
    Vector2 operator/(const Vector2& o) const { return Vector2(x / o.x, y / o.y); }

    // Not an exact comparison: the vectors count as different once either component differs beyond
    // the tolerance.
    bool operator!=(const Vector2& o) const { return DiffersBeyondTolerance(x, o.x) || DiffersBeyondTolerance(y, o.y); }
};

} // namespace KestrelEngine
