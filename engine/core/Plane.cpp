/*
 * Builds planes from coefficients or three points, normalises both through Normalize, and
 * intersects them with rays.
 */
#include "engine/core/Plane.h"

#include <cmath>

namespace KestrelEngine {

void Plane::Set(float a, float b, float c, float d_)
{
    normal = Vector3(a, b, c);
    d = d_;
    Normalize();
}

void Plane::SetFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    normal = (p1 - p0).Cross(p2 - p0);
    d = -normal.Dot(p0);
    Normalize();
}

void Plane::Normalize()
{
    const float len = normal.Length();
    if (std::fabs(len) < MATH_TOLERANCE)
        return;
    normal = normal / len;
    // d is scaled with the normal so the plane stays where it was: (0, 0, 2) with -6 becomes (0,
    // 0, 1) with -3.
    d /= len;
}

bool Plane::IntersectRay(const Ray& ray, float& t) const
{
    const float q = normal.Dot(ray.direction);
    if (std::fabs(q) < MATH_TOLERANCE)
        return false;
    t = -(normal.Dot(ray.origin) + d) / q;
    return t > 0.0f;
}

} // namespace KestrelEngine
