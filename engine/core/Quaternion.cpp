/*
 * Builds, blends, normalises and turns rotation quaternions and converts them to matrices. Angles
 * are in radians, and the axis turns go through FromAxisAngle.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

namespace KestrelEngine {

Quaternion Quaternion::FromAxisAngle(const Vector3& axis, float angle)
{
    const float len = axis.Length();
    if (len <= MATH_TOLERANCE)
        return Quaternion();
    const float sn = std::sin(angle * 0.5f);
    return Quaternion(axis.x / len * sn, axis.y / len * sn, axis.z / len * sn, std::cos(angle * 0.5f));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion c = b;
    if (d < 0.0f) {
        // b and -b are the same rotation, so flipping the sign keeps the result valid and takes
        // the shorter arc: a dot product of -0.8 becomes 0.8.
        d = -d;
        c = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }

    float wa, wb;
    // Rounding can push d slightly above 1, where acos has no result; the difference is then
    // negative and the linear branch takes it.
    if (1.0f - d > 1e-6f) {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    } else {
        // Nearly equal: the linear weights avoid dividing by a vanishing sine.
        wa = 1.0f - t;
        wb = t;
    }
    return Quaternion(wa * a.x + wb * c.x, wa * a.y + wb * c.y, wa * a.z + wb * c.z, wa * a.w + wb * c.w);
}

void Quaternion::Normalise()
{
    const float len = std::sqrt(LengthSquared());
    // A quaternion of nearly zero length is left as it is, since dividing by that length would
    // blow it up.
    if (len > MATH_TOLERANCE) {
        x /= len;
        y /= len;
        z /= len;
        w /= len;
    }
}

void Quaternion::RotateX(float angle)
{
    *this = *this * FromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), angle);
}

void Quaternion::RotateZ(float angle)
{
    *this = *this * FromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), angle);
}

Matrix4 Quaternion::ToMatrix() const
{
    const float s = 2.0f / LengthSquared();
    Matrix4 r;
    r.m[0] = 1.0f - s * (y * y + z * z);
    r.m[1] = s * (x * y - w * z);
    r.m[2] = s * (x * z + w * y);
    r.m[4] = s * (x * y + w * z);
    r.m[5] = 1.0f - s * (x * x + z * z);
    r.m[6] = s * (y * z - w * x);
    r.m[8] = s * (x * z - w * y);
    r.m[9] = s * (y * z + w * x);
    r.m[10] = 1.0f - s * (x * x + y * y);
    return r;
}

} // namespace KestrelEngine
