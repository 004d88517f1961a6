// Four float channels, red first. Nothing clamps them: consumers decide.
#pragma once

#include "engine/core/MathTolerance.h"

namespace KestrelEngine {

// Plain arithmetic on colours, channel by channel, in which alpha is treated like the rest:
// scaling by 0.5 halves the opacity value too, and a default colour has alpha 0.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) { }

    // Returns the colour itself, so calls can be chained.
    Color& Set(float r_, float g_, float b_, float a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
        return *this;
    }

    Color operator*(float s) const { return Color(r * s, g * s, b * s, a * s); }
    Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
    Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }
    float Dot(const Color& o) const { return r * o.r + g * o.g + b * o.b + a * o.a; }

    // One channel beyond the tolerance is enough; smaller differences count as equal.
    bool operator!=(const Color& o) const
    {
        return DiffersBeyondTolerance(r, o.r) || DiffersBeyondTolerance(g, o.g) || DiffersBeyondTolerance(b, o.b) ||
               DiffersBeyondTolerance(a, o.a);
    }
};

} // namespace KestrelEngine
