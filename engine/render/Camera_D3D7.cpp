/*
 * Refresh turns the camera's distances, lens or size, position and orientation into matrices: a
 * device projection with depth 0..1, its z-biased twin, an engine projection with depth -1..1, and
 * the view. Apply and ApplyZBiased then send one of the stored device projections, together with
 * the view, through ApplyMatrix. Only Refresh fills these matrices, so it has to run before the
 * first Apply and again after a camera setting changes.
 */
#include "engine/render/Camera_D3D7.h"

#include <cmath>

#include "engine/render/RenderSystem_D3D7.h"

namespace KestrelEngine {

namespace {

// The camera keeps row-vector matrices and so does the device: copied as is.
void CopyToDevice(const Matrix4& source, Platform::D3DMATRIX& out)
{
    // Element k goes to row k / 4, column k % 4: the depth offset, element 14, lands in m[3][2].
    for (int k = 0; k < 16; ++k)
        out.m[k / 4][k % 4] = source[k];
}

Matrix4 Zero()
{
    // Refresh sets only some elements and relies on the rest being 0. In perspective, element 15
    // must stay 0 so that w is z alone.
    Matrix4 m;
    for (float& e : m.m)
        e = 0.0f;
    return m;
}

} // namespace

Camera_D3D7::Camera_D3D7(RenderSystem_D3D7* renderSystem_, int32_t projectionType_)
    : Camera(projectionType_), renderSystem(renderSystem_),
      deviceAddress(renderSystem_ != nullptr ? renderSystem_->GetDeviceAddress() : nullptr)
{ }

Camera_D3D7::~Camera_D3D7() = default;

void Camera_D3D7::Refresh(float aspect)
{
    const float n = nearDistance;
    const float f = farDistance;
    const float fb = farDistance + 1.0f;
    Matrix4 device = Zero();
    Matrix4 biased;
    Matrix4 engine = Zero();
    if (projectionType == PROJECTION_PERSPECTIVE) {
        // The lens is fixed at 4:3 whatever the viewport.
        const float a = 1.3333334f;
        // This is half the vertical angle, in radians: a fieldOfView of 1.2 gives 1.2 * 1.3333 / 4
        // = 0.4.
        const float angle = fieldOfView * a * 0.25f;
        const float s = std::tan(angle);
        const float top = n * s;
        const float bottom = -top;
        const float left = bottom * a;
        const float right = top * a;

        device[0] = 2.0f * n / (right - left);
        device[5] = 2.0f * n / (top - bottom);
        // The volume is symmetric, so this term and the next come out as zero.
        device[8] = (right + left) / (left - right);
        device[9] = (top + bottom) / (bottom - top);
        // With element 14 this maps z = n to 0 and z = f to f, which the division by w = z turns
        // into 1.
        device[10] = f / (f - n);
        device[11] = 1.0f;
        device[14] = n * f / (n - f);
        CopyToDevice(device, deviceProjection);

        biased = device;
        // The farther far plane makes depths slightly smaller, so the same point wins against its
        // unbiased self: with n = 1, f = 100 and z = 10, depth 0.9091 becomes 0.9090.
        biased[10] = fb / (fb - n);
        biased[14] = fb * n / (n - fb);
        CopyToDevice(biased, deviceZBiasedProjection);

        engine[0] = 2.0f * n / (right - left);
        engine[5] = 2.0f * n / (top - bottom);
        engine[8] = (right + left) / (right - left);
        engine[9] = (top + bottom) / (top - bottom);
        engine[10] = -(f + n) / (f - n);
        engine[11] = -1.0f;
        engine[14] = -2.0f * f * n / (f - n);
    } else {
        // Origin at the bottom-left corner, y up.
        const float left = 0.0f;
        const float right = width;
        const float bottom = 0.0f;
        const float top = height;

        device[0] = 2.0f / (right - left);
        device[5] = 2.0f / (top - bottom);
        device[10] = 1.0f / (n - f);
        device[12] = -(right + left) / (right - left);
        device[13] = -(top + bottom) / (top - bottom);
        device[14] = n / (n - f);
        device[15] = 1.0f;
        CopyToDevice(device, deviceProjection);

        biased = device;
        biased[10] = 1.0f / (n - fb);
        biased[14] = n / (n - fb);
        CopyToDevice(biased, deviceZBiasedProjection);

        engine[0] = 2.0f / (right - left);
        engine[5] = 2.0f / (top - bottom);
        engine[10] = -2.0f / (f - n);
        engine[12] = -(right + left) / (right - left);
        engine[13] = -(top + bottom) / (top - bottom);
        engine[14] = -(f + n) / (f - n);
        engine[15] = 1.0f;
    }
    zBiasedProjection = biased;
    projection = engine;

    // The inverse of the camera's placement, in row-vector layout.
    view = orientation.ToMatrix();
    view.Transpose();
    view.Translate(Vector3(-position.x, -position.y, -position.z));
    view.Transpose();

    // The base class runs last, when both projections and the view are already new. The aspect is
    // used nowhere else here.
    Camera::Refresh(aspect);
}

void Camera_D3D7::ApplyMatrix(Platform::D3DMATRIX& matrix, const char* name)
{
    if (renderSystem == nullptr)
        return;
    // Read afresh on each call, because the pointer behind the address changes when the device is
    // re-created.
    Platform::IDirect3DDevice7* device = *deviceAddress;
    // Between a device release and its re-creation there is nothing to set.
    if (device != nullptr)
        renderSystem->CheckResult(name, device->SetTransform(Platform::D3DTRANSFORMSTATE_PROJECTION, &matrix));
    renderSystem->SetViewMatrix(view);
}

void Camera_D3D7::Apply()
{
    ApplyMatrix(deviceProjection, "Camera_D3D7::Apply");
}

void Camera_D3D7::ApplyZBiased()
{
    ApplyMatrix(deviceZBiasedProjection, "Camera_D3D7::ApplyZBiased");
}

} // namespace KestrelEngine
