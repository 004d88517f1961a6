// The engine's free geometric predicate: point in triangle, used by picking.
#pragma once

#include "engine/core/Plane.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

// True when x (assumed on the triangle's plane) lies inside p1, p2, p3 or on an
// edge. Only the plane's normal is read, to pick the projection. A triangle
// without area contains nothing.
bool IsPointInTriangle(const Plane& plane, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& x);

} // namespace KestrelEngine
