// A view onto the scene: position, orientation and lens parameters turned
// into a view and a projection matrix (row-vector layout, translation in
// elements 12..14) and a frustum. Perspective for the scene, orthographic
// for the GUI. Created and destroyed only by the camera manager.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/Frustum.h"

namespace KestrelEngine {

class Camera {
public:
    // Any type other than PROJECTION_PERSPECTIVE is orthographic.
    static constexpr int32_t PROJECTION_PERSPECTIVE = 0;
    static constexpr int32_t PROJECTION_ORTHOGRAPHIC = 1;

    explicit Camera(int32_t projectionType);
    virtual ~Camera();

    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Rebuilds the axes and the frustum from the view and the engine
    // projection; the device form builds those matrices first. The aspect
    // is passed along but no projection depends on it.
    virtual void Refresh(float aspect);
    // Hand the projection (or its z-biased twin) and the view to the device.
    virtual void Apply() { }
    virtual void ApplyZBiased() { }

    // The parameters take effect at the next Refresh; nothing validates them.
    void SetPosition(const Vector3& value) { position = value; }
    const Vector3& GetPosition() const { return position; }
    void SetOrientation(const Quaternion& value) { orientation = value; }
    const Quaternion& GetOrientation() const { return orientation; }
    void SetNear(float value) { nearDistance = value; }
    float GetNear() const { return nearDistance; }
    void SetFar(float value) { farDistance = value; }
    float GetFar() const { return farDistance; }
    void SetFieldOfView(float value) { fieldOfView = value; }
    float GetFieldOfView() const { return fieldOfView; }
    void SetWidth(float value) { width = value; }
    float GetWidth() const { return width; }
    void SetHeight(float value) { height = value; }
    float GetHeight() const { return height; }
    int32_t GetProjectionType() const { return projectionType; }
    bool IsPerspective() const { return projectionType == PROJECTION_PERSPECTIVE; }

    // Extra transform B (world side); recomputes the has-transform flag.
    void SetTransform(const Matrix4& transform);
    // Extra transform A (model side); the flag is left as it is, as only
    // SetTransform recomputes it.
    void SetTransformA(const Matrix4& transform) { transformA = transform; }
    const Matrix4& GetTransformA() const { return transformA; }
    const Matrix4& GetTransformB() const { return transformB; }
    bool HasTransform() const { return hasTransform; }

    // Valid after the first Refresh.
    const Matrix4& GetProjection() const { return projection; }
    const Matrix4& GetZBiasedProjection() const { return zBiasedProjection; }
    const Matrix4& GetView() const { return view; }
    const Vector3& GetRightAxis() const { return rightAxis; }
    const Vector3& GetUpAxis() const { return upAxis; }
    const Vector3& GetBackAxis() const { return backAxis; }
    const Frustum& GetFrustum() const { return *frustum; }

protected:
    int32_t projectionType;
    float nearDistance;
    float farDistance;
    float fieldOfView;
    float width;
    float height;
    Quaternion orientation;
    Vector3 position;
    Matrix4 projection;
    Matrix4 zBiasedProjection;
    Matrix4 view;
    Matrix4 transformA;
    Matrix4 transformB;
    bool hasTransform;
    Vector3 rightAxis;
    Vector3 upAxis;
    Vector3 backAxis;
    std::unique_ptr<Frustum> frustum;
};

} // namespace KestrelEngine
