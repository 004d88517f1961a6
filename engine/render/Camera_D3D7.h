// The Direct3D 7 camera: builds the device projection and its z-biased twin
// (far + 1) beside the engine projection, and hands one of them and the view
// to whatever device the render system holds at that moment.
#pragma once

#include "engine/render/Camera.h"
#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

class RenderSystem_D3D7;

class Camera_D3D7 : public Camera {
public:
    // A null render system gives a camera with the full maths whose Apply
    // calls do nothing (tools and tests without a device).
    Camera_D3D7(RenderSystem_D3D7* renderSystem, int32_t projectionType);
    ~Camera_D3D7() override;

    void Refresh(float aspect) override;
    void Apply() override;
    void ApplyZBiased() override;

    const Platform::D3DMATRIX& GetDeviceProjection() const { return deviceProjection; }
    const Platform::D3DMATRIX& GetDeviceZBiasedProjection() const { return deviceZBiasedProjection; }

private:
    void ApplyMatrix(Platform::D3DMATRIX& matrix, const char* name);

    RenderSystem_D3D7* renderSystem;
    // The render system's device field, so a re-created device is reached.
    Platform::IDirect3DDevice7** deviceAddress;
    Platform::D3DMATRIX deviceProjection;
    Platform::D3DMATRIX deviceZBiasedProjection;
};

} // namespace KestrelEngine
