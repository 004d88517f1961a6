// Origin and direction; the direction need not be unit length (box tests read
// the ray as the segment origin .. origin + direction).
#pragma once

#include "engine/core/Vector3.h"

namespace KestrelEngine {

struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) { Set(origin_, direction_); }

    void Set(const Vector3& origin_, const Vector3& direction_)
    {
        origin = origin_;
        direction = direction_;
    }
};

} // namespace KestrelEngine
