// The quadratic Bezier curve through p0 and p2 pulled towards p1.
#pragma once

#include "engine/core/Vector2.h"

namespace KestrelEngine {

Vector2 QuadraticBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t);
// The game's form: the point is written into out.
void QuadraticBezier(Vector2& out, const Vector2& p0, const Vector2& p1, const Vector2& p2, float t);

} // namespace KestrelEngine
