/*
 * Keeps a box's world bounds in step with its local corners and transform, and tests those bounds
 * against a segment. Set, SetTransform and Merge change the inputs and then call Update, which
 * derives the rest. Code that writes the corners or the matrix directly has to call Update itself.
 */
#include "engine/core/BoundingBox.h"

#include <algorithm>
#include <cmath>

namespace KestrelEngine {

namespace {
// Start of the world bounds of a transformed box; the engine's worlds stay
// well inside it.
constexpr float BOUND_START = 100000.0f;
} // namespace

void BoundingBox::Set(const Vector3& min, const Vector3& max)
{
    localMin = min;
    localMax = max;
    Update(false);
}

void BoundingBox::SetTransform(const Matrix4& m)
{
    worldMatrix = m;
    Update(true);
}

// Mixes this box's local corners with the other's world bounds, so the result is meaningful when
// this box's local space is world space.
void BoundingBox::Merge(const BoundingBox& other)
{
    localMin = Vector3(std::min(localMin.x, other.worldMin.x), std::min(localMin.y, other.worldMin.y),
                       std::min(localMin.z, other.worldMin.z));
    localMax = Vector3(std::max(localMax.x, other.worldMax.x), std::max(localMax.y, other.worldMax.y),
                       std::max(localMax.z, other.worldMax.z));
    Update(false);
}

void BoundingBox::Update(bool transformed)
{
    if (!transformed) {
        worldMatrix = Matrix4::MakeIdentity();
        secondMatrix = Matrix4::MakeIdentity();
        worldMin = localMin;
        worldMax = localMax;
    } else {
        // Starts inside out, so the first corner replaces both ends.
        Vector3 lo(BOUND_START, BOUND_START, BOUND_START);
        Vector3 hi(-BOUND_START, -BOUND_START, -BOUND_START);
        // Bits 0, 1 and 2 pick the maximum of x, y and z: corner 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p((corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                            (corner & 4) ? localMax.z : localMin.z);
            const Vector3 w = worldMatrix * p;
            lo = Vector3(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
            hi = Vector3(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
        }
        worldMin = lo;
        worldMax = hi;
    }
    halfExtent = (worldMax - worldMin) * 0.5f;
    centre = worldMin + halfExtent;
    radius = halfExtent.Length();
}

bool BoundingBox::IntersectsSegment(const Ray& ray) const
{
    // Separating axes: the three box axes, then the three cross products of
    // the segment's direction with them.
    const Vector3 mid = ray.origin + ray.direction * 0.5f;
    // Half the segment's length, its reach either side of mid.
    const float h = ray.direction.Length() * 0.5f;
    const Vector3 u = ray.direction.Normalized();
    const Vector3 t = centre - mid;
    const Vector3& e = halfExtent;

    // With distance 3, extent 1 and reach 2 along x, 3 > 3 fails: touching is no gap.
    if (std::fabs(t.x) > e.x + h * std::fabs(u.x))
        return false;
    if (std::fabs(t.y) > e.y + h * std::fabs(u.y))
        return false;
    if (std::fabs(t.z) > e.z + h * std::fabs(u.z))
        return false;
    // These axes are perpendicular to the segment, so it adds no reach and h drops out.
    if (std::fabs(t.y * u.z - t.z * u.y) > e.y * std::fabs(u.z) + e.z * std::fabs(u.y))
        return false;
    if (std::fabs(t.x * u.z - t.z * u.x) > e.x * std::fabs(u.z) + e.z * std::fabs(u.x))
        return false;
    if (std::fabs(t.x * u.y - t.y * u.x) > e.x * std::fabs(u.y) + e.y * std::fabs(u.x))
        return false;
    return true;
}

} // namespace KestrelEngine
