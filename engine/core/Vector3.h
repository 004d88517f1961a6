// Three-component float vector: positions, directions and scales.
#pragma once

#include <cmath>

#include "engine/core/MathTolerance.h"

namespace KestrelEngine {

// Does arithmetic per component on three floats, with the dot product as the base for length and
// the sphere test. The compound operators are built on the plain ones, and Normalized works on a
// copy through SetLength, so the rule for very short vectors holds there too.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) { }

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(const Vector3& o) const { return Vector3(x * o.x, y * o.y, z * o.z); }
    Vector3 operator/(const Vector3& o) const { return Vector3(x / o.x, y / o.y, z / o.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }

    // The new vector is complete before it is assigned, so v *= v reads only the old components.
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator*=(const Vector3& o) { return *this = *this * o; }
    Vector3& operator/=(const Vector3& o) { return *this = *this / o; }
    Vector3& operator/=(float s) { return *this = *this / s; }

    float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed order: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and swapping the operands
    // flips the sign.
    Vector3 Cross(const Vector3& o) const { return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float Length() const { return std::sqrt(Dot(*this)); }

    // A vector too short to scale safely (below 0.0001 * length) is left alone.
    void SetLength(float length)
    {
        // Dividing by this ratio gives the wanted length: (3, 4, 0) set to 10 has q = 0.5 and
        // becomes (6, 8, 0).
        const float q = Length() / length;
        if (std::fabs(q) >= MATH_TOLERANCE) {
            x /= q;
            y /= q;
            z /= q;
        }
    }
    Vector3 Normalized() const
    {
        // A zero vector comes back as zero, so the result is not certain to have length 1.
        Vector3 v = *this;
        v.SetLength(1.0f);
        return v;
    }

    // This point lies inside or on the sphere whose diameter is a..b.
    bool IsBetween(const Vector3& a, const Vector3& b) const { return (a - *this).Dot(b - *this) <= 0.0f; }

    bool operator!=(const Vector3& o) const
    {
        return DiffersBeyondTolerance(x, o.x) || DiffersBeyondTolerance(y, o.y) || DiffersBeyondTolerance(z, o.z);
    }
};

} // namespace KestrelEngine
