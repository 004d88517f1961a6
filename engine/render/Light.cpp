/*
 * Gives a new light its defaults: an enabled white point light at the origin that does not dim
 * with distance, since only the constant attenuation is non-zero.
 */
#include "engine/render/Light.h"

#include <cmath>
#include <limits>

namespace KestrelEngine {

// The range is about 1.8e19, and its square still fits a float.
Light::Light(MessageManager* log_, int32_t lightIndex_)
    : enabled(true), type(LightType::Point), position(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, -1.0f),
      // The device's "unlimited" range.
      range(std::sqrt(std::numeric_limits<float>::max())), ambientColor(1.0f, 1.0f, 1.0f, 1.0f),
      diffuseColor(1.0f, 1.0f, 1.0f, 1.0f), specularColor(1.0f, 1.0f, 1.0f, 1.0f), attenuation0(1.0f),
      attenuation1(0.0f), attenuation2(0.0f), innerConeAngle(0.0f), outerConeAngle(0.0f), log(log_),
      lightIndex(lightIndex_)
{ }

Light::~Light() = default;

} // namespace KestrelEngine
