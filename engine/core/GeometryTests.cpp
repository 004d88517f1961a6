#include "engine/core/GeometryTests.h"

#include <algorithm>
#include <cmath>

namespace KestrelEngine {

bool IsPointInTriangle(const Plane& plane, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& x)
{
    // Drop the axis the normal leans on most, so the projection keeps as
    // much of the triangle's area as possible.
    const Vector3& n = plane.GetNormal();
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const float largest = std::max(ax, std::max(ay, az));

    float e1u, e1v, e2u, e2v, qu, qv;
    if (std::fabs(largest - ax) < MATH_TOLERANCE) {
        e1u = p2.y - p1.y;
        e1v = p2.z - p1.z;
        e2u = p3.y - p1.y;
        e2v = p3.z - p1.z;
        qu = x.y - p1.y;
        qv = x.z - p1.z;
    } else if (std::fabs(largest - ay) < MATH_TOLERANCE) {
        e1u = p2.x - p1.x;
        e1v = p2.z - p1.z;
        e2u = p3.x - p1.x;
        e2v = p3.z - p1.z;
        qu = x.x - p1.x;
        qv = x.z - p1.z;
    } else {
        e1u = p2.x - p1.x;
        e1v = p2.y - p1.y;
        e2u = p3.x - p1.x;
        e2v = p3.y - p1.y;
        qu = x.x - p1.x;
        qv = x.y - p1.y;
    }

    // q = g * e2 + h * e1. A projection without area divides by zero here;
    // the resulting infinities or NaNs fail the range tests below.
    float g, h;
    if (std::fabs(e1u) >= MATH_TOLERANCE) {
        g = (qv * e1u - qu * e1v) / (e2v * e1u - e2u * e1v);
        if (!(g >= 0.0f && g <= 1.0f))
            return false;
        h = (qu - g * e2u) / e1u;
    } else {
        g = qu / e2u;
        if (!(g >= 0.0f && g <= 1.0f))
            return false;
        h = (qv - g * e2v) / e1v;
    }
    return h >= 0.0f && g + h <= 1.0f;
}

} // namespace KestrelEngine
