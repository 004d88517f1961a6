// The engine's one bounding volume: a local box, the transform that places it,
// and the world-aligned bounds derived from both (with centre, half extent and
// the radius of the sphere around them).
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

struct BoundingBox {
    Vector3 localMin;
    Vector3 localMax;
    Matrix4 worldMatrix;
    // Only reset with the world matrix and copied with the box; nothing reads it.
    Matrix4 secondMatrix;
    Vector3 worldMin;
    Vector3 worldMax;
    Vector3 centre;
    Vector3 halfExtent;
    float radius = 0.0f;

    BoundingBox() = default;
    BoundingBox(const Vector3& min, const Vector3& max) { Set(min, max); }
    BoundingBox(const BoundingBox& other) = default;
    BoundingBox& operator=(const BoundingBox& other) = default;

    void Copy(const BoundingBox& other) { *this = other; }
    // New local corners; drops any transform (world matrix back to identity).
    void Set(const Vector3& min, const Vector3& max);
    void SetTransform(const Matrix4& m);
    // Grows the local corners over the other box's world bounds; drops any transform.
    void Merge(const BoundingBox& other);
    void Update(bool transformed);

    // The segment origin .. origin + direction against the world bounds;
    // touching counts as meeting.
    bool IntersectsSegment(const Ray& ray) const;
};

} // namespace KestrelEngine
