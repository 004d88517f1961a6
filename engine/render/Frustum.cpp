#include "engine/render/Frustum.h"

namespace KestrelEngine {

void Frustum::Update(const Matrix4& projection, const Matrix4& view)
{
    // Row vectors: clip = p * view * projection, so column j of M gives
    // clip component j and the planes are sums of column 3 and another.
    const Matrix4 m = view * projection;
    auto set = [&](int index, int column, float sign) {
        planes[index].Set(m[3] + sign * m[column], m[7] + sign * m[column + 4], m[11] + sign * m[column + 8],
                          m[15] + sign * m[column + 12]);
    };
    set(PLANE_RIGHT, 0, -1.0f);
    set(PLANE_LEFT, 0, 1.0f);
    set(PLANE_BOTTOM, 1, 1.0f);
    set(PLANE_TOP, 1, -1.0f);
    set(PLANE_FAR, 2, -1.0f);
    set(PLANE_NEAR, 2, 1.0f);
}

bool Frustum::IsVisible(const BoundingBox& box) const
{
    for (const Plane& plane : planes) {
        if (plane.GetDistance(box.centre) <= -box.radius)
            return false;
    }
    return true;
}

} // namespace KestrelEngine
