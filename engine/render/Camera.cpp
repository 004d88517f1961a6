/*
 * Derives a camera's axes and frustum from its matrices and tracks whether an extra transform is
 * set.
 */
#include "engine/render/Camera.h"

namespace KestrelEngine {

Camera::Camera(int32_t projectionType_)
    : projectionType(projectionType_), nearDistance(1.0f), farDistance(1000.0f), fieldOfView(1.5707964f), width(1.0f),
      height(1.0f), orientation(0.0f, 0.0f, 0.0f, 1.0f), position(0.0f, 0.0f, 0.0f), hasTransform(false),
      frustum(std::make_unique<Frustum>())
{ }

Camera::~Camera() = default;

void Camera::Refresh(float /*aspect*/)
{
    // In the row-vector layout the axes are the view's columns, hence indices four apart.
    rightAxis = Vector3(view[0], view[4], view[8]);
    upAxis = Vector3(view[1], view[5], view[9]);
    backAxis = Vector3(view[2], view[6], view[10]);
    backAxis.SetLength(1.0f);
    frustum->Update(projection, view);
}

void Camera::SetTransform(const Matrix4& transform)
{
    transformB = transform;
    // Reads transformA as last stored, so call SetTransformA first.
    hasTransform = !(transformA.IsIdentity() && transformB.IsIdentity());
}

} // namespace KestrelEngine
