// Rotation quaternion, vector part first and scalar w last. a * b turns by a
// first and then by b, so RotateX/RotateZ turn further about the fixed axes.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { }

    // The axis need not be unit length; a (near) zero axis gives the identity.
    static Quaternion FromAxisAngle(const Vector3& axis, float angle);
    // Spherical interpolation along the shorter arc; not renormalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

    // Hamilton product o * this: rotation by this, then by o.
    Quaternion operator*(const Quaternion& o) const
    {
        const Quaternion& a = *this;
        const Quaternion& b = o;
        return Quaternion(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
                          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
    }

    float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    void Normalise();
    void RotateX(float angle);
    void RotateZ(float angle);
    // Divides by the squared length, so a non-unit quaternion still gives a pure rotation.
    Matrix4 ToMatrix() const;
};

} // namespace KestrelEngine
