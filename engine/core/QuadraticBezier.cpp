/*
 * Evaluates the curve from three weights that sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25,
 * and t is not clamped.
 */
#include "engine/core/QuadraticBezier.h"

namespace KestrelEngine {

Vector2 QuadraticBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t)
{
    const float s = 1.0f - t;
    const float w0 = s * s;
    const float w1 = 2.0f * t * s;
    const float w2 = t * t;
    return Vector2(w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y);
}

void QuadraticBezier(Vector2& out, const Vector2& p0, const Vector2& p1, const Vector2& p2, float t)
{
    out = QuadraticBezier(p0, p1, p2, t);
}

} // namespace KestrelEngine
