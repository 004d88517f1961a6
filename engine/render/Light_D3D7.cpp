/*
 * Translates a light's public fields into a Direct3D 7 light record and sends it under the light's
 * index. Refresh does this for an enabled light, while a disabled or destroyed one goes through
 * DisableLight, which sends only the off switch. Nothing is remembered between calls, so each
 * Refresh sends the full record again.
 */
#include "engine/render/Light_D3D7.h"

#include "engine/render/RenderSystem_D3D7.h"

namespace KestrelEngine {

namespace {

Platform::D3DCOLORVALUE ToDevice(const Color& c)
{
    Platform::D3DCOLORVALUE v;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
    return v;
}

Platform::D3DVECTOR ToDevice(const Vector3& p)
{
    Platform::D3DVECTOR v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    return v;
}

} // namespace

// Keeps the address of the render system's device pointer, not the device itself, so a device
// created later is picked up at the next call.
Light_D3D7::Light_D3D7(MessageManager* log_, RenderSystem_D3D7* renderSystem_, int32_t lightIndex_)
    : Light(log_, lightIndex_), renderSystem(renderSystem_),
      deviceAddress(renderSystem_ != nullptr ? renderSystem_->GetDeviceAddress() : nullptr)
{ }

// Calls into the render system, which must therefore still exist when the light is deleted.
Light_D3D7::~Light_D3D7()
{
    DisableLight();
}

Platform::D3DLIGHT7 Light_D3D7::MakeDeviceLight() const
{
    Platform::D3DLIGHT7 light;
    light.dcvDiffuse = ToDevice(diffuseColor);
    light.dcvSpecular = ToDevice(specularColor);
    light.dcvAmbient = ToDevice(ambientColor);
    light.dvRange = range;
    // Fills only what the type uses: a directional light has no position or attenuation, and a
    // point light has no direction or cone.
    switch (type) {
    case LightType::Directional:
        light.dltType = Platform::D3DLIGHT_DIRECTIONAL;
        light.dvDirection = ToDevice(direction);
        break;
    case LightType::Spot:
        light.dltType = Platform::D3DLIGHT_SPOT;
        light.dvPosition = ToDevice(position);
        light.dvDirection = ToDevice(direction);
        light.dvAttenuation0 = attenuation0;
        light.dvAttenuation1 = attenuation1;
        light.dvAttenuation2 = attenuation2;
        light.dvTheta = innerConeAngle;
        light.dvPhi = outerConeAngle;
        // A falloff of 1.0 dims the light evenly from the inner cone to the outer one.
        light.dvFalloff = 1.0f;
        break;
    case LightType::Point:
        light.dltType = Platform::D3DLIGHT_POINT;
        light.dvPosition = ToDevice(position);
        light.dvAttenuation0 = attenuation0;
        light.dvAttenuation1 = attenuation1;
        light.dvAttenuation2 = attenuation2;
        break;
    default:
        // Sent with type 0 and only colours and range; the device answers.
        break;
    }
    return light;
}

void Light_D3D7::Refresh()
{
    if (!enabled) {
        DisableLight();
        return;
    }
    // The render system is tested first because deviceAddress is itself null without one.
    if (renderSystem == nullptr || *deviceAddress == nullptr)
        return;
    Platform::IDirect3DDevice7* device = *deviceAddress;
    Platform::D3DLIGHT7 light = MakeDeviceLight();
    // The record goes out before the switch, so the light comes on with its current values.
    renderSystem->CheckResult("Light_D3D7::Refresh",
                              device->SetLight(static_cast<Platform::DWORD>(lightIndex), &light));
    renderSystem->CheckResult("Light_D3D7::Refresh",
                              device->LightEnable(static_cast<Platform::DWORD>(lightIndex), Platform::TRUE));
}

void Light_D3D7::DisableLight()
{
    if (renderSystem == nullptr || *deviceAddress == nullptr)
        return;
    renderSystem->CheckResult("Light_D3D7::DisableLight",
                              (*deviceAddress)->LightEnable(static_cast<Platform::DWORD>(lightIndex), Platform::FALSE));
}

} // namespace KestrelEngine
