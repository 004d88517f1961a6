// Homogeneous four-component vector: operand and result of the full matrix product.
#pragma once

namespace KestrelEngine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { }
};

} // namespace KestrelEngine
