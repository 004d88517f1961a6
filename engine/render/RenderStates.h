// The engine's render-state enumerations. They are stored as 32-bit values in
// the state cache and in shader descriptors, so a value outside the named
// ones can occur and each backend maps it to something safe.
#pragma once

#include <cstdint>

namespace KestrelEngine {

enum class BlendFactor : int32_t {
    Zero = 0,
    One = 1,
    DestColor = 2,
    InvDestColor = 3,
    SrcAlpha = 4,
    InvSrcAlpha = 5,
    DestAlpha = 6,
    InvDestAlpha = 7,
    SrcAlphaSat = 8,
    SrcColor = 9,
    InvSrcColor = 10,
};

enum class TextureFilter : int32_t {
    Point = 0,
    Linear = 1,
    LinearMipmap = 2,
};

enum class TextureAddress : int32_t {
    Clamp = 0,
    Wrap = 1,
};

enum class CullMode : int32_t {
    None = 0,
    Clockwise = 1,
    CounterClockwise = 2,
};

} // namespace KestrelEngine
