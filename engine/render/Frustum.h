// The six planes of a camera's view volume (right, left, bottom, top, far,
// near), rebuilt with the camera's matrices; models skip what lies outside.
#pragma once

#include "engine/core/BoundingBox.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Plane.h"

namespace KestrelEngine {

class Frustum {
public:
    static constexpr int PLANE_RIGHT = 0;
    static constexpr int PLANE_LEFT = 1;
    static constexpr int PLANE_BOTTOM = 2;
    static constexpr int PLANE_TOP = 3;
    static constexpr int PLANE_FAR = 4;
    static constexpr int PLANE_NEAR = 5;
    static constexpr int PLANE_COUNT = 6;

    Frustum() = default;
    virtual ~Frustum() = default;

    // Both matrices in the camera's row-vector layout.
    void Update(const Matrix4& projection, const Matrix4& view);
    // Sphere test on the box's world centre and radius: a sphere that only
    // touches a plane from outside counts as outside.
    bool IsVisible(const BoundingBox& box) const;

    const Plane& GetPlane(int index) const { return planes[index]; }
    Plane& GetPlane(int index) { return planes[index]; }

private:
    Plane planes[PLANE_COUNT];
};

} // namespace KestrelEngine
