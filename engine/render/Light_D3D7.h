// The Direct3D 7 light: sends its fields to the device light at its index
// (or only switches it off when disabled), always on the render system's
// current device.
#pragma once

#include "engine/render/Light.h"
#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

class RenderSystem_D3D7;

class Light_D3D7 : public Light {
public:
    // Created by RenderSystem_D3D7::CreateLight.
    Light_D3D7(MessageManager* log, RenderSystem_D3D7* renderSystem, int32_t lightIndex);
    // Switches the device light off.
    ~Light_D3D7() override;

    void Refresh() override;
    void DisableLight();

    // The record Refresh sends for the current fields.
    Platform::D3DLIGHT7 MakeDeviceLight() const;

private:
    RenderSystem_D3D7* renderSystem;
    Platform::IDirect3DDevice7** deviceAddress;
};

} // namespace KestrelEngine
