// Plane normal . p + d = 0, positive on the side the normal points to. Frustums
// are made of them and picking intersects rays with triangle planes.
#pragma once

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

class Plane {
public:
    Plane() = default;
    virtual ~Plane() = default;
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;

    // Stores and normalises.
    void Set(float a, float b, float c, float d);
    // Normal by the right-hand rule over p0, p1, p2; collinear points leave a zero normal.
    void SetFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    // A normal shorter than 0.0001 is left as it is.
    void Normalize();

    const Vector3& GetNormal() const { return normal; }
    float GetD() const { return d; }
    float GetDistance(const Vector3& p) const { return normal.Dot(p) + d; }
    // t is in units of the ray's direction length. A parallel ray leaves t
    // untouched; a hit behind the origin writes t and returns false.
    bool IntersectRay(const Ray& ray, float& t) const;

private:
    Vector3 normal;
    float d = 0.0f;
};

} // namespace KestrelEngine
