// One scene light with plain public fields that its owner sets directly; the
// light manager gives it a device light index and sends it every frame.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

class MessageManager;

enum class LightType : int32_t {
    Directional = 0,
    Spot = 1,
    Point = 2,
};

class Light {
public:
    Light(MessageManager* log, int32_t lightIndex);
    virtual ~Light();

    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Sends the light to the device; nothing without one.
    virtual void Refresh() { }

    int32_t GetLightIndex() const { return lightIndex; }

    bool enabled;
    LightType type;
    Vector3 position;
    Vector3 direction;
    float range;
    Color ambientColor;
    Color diffuseColor;
    Color specularColor;
    float attenuation0;
    float attenuation1;
    float attenuation2;
    // Radians.
    float innerConeAngle;
    float outerConeAngle;

protected:
    MessageManager* log;
    int32_t lightIndex;
};

} // namespace KestrelEngine
