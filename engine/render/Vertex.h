// The two vertex layouts the device reads straight from memory: plain (32
// bytes) and with a packed 0xAARRGGBB colour (36 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Vector3.h"

namespace KestrelEngine {

// Device vertex formats of the two layouts.
constexpr uint32_t VERTEX_FORMAT_PLAIN = 0x112;
constexpr uint32_t VERTEX_FORMAT_COLORED = 0x152;

struct Vertex {
    Vector3 position;
    Vector3 normal;
    float u;
    float v;
};

struct VertexColored {
    Vector3 position;
    Vector3 normal;
    uint32_t color; // alpha in the top byte, then red, green, blue
    float u;
    float v;
};

static_assert(std::is_standard_layout<Vertex>::value && sizeof(Vertex) == 32, "Vertex must be 32 packed bytes");
static_assert(std::is_standard_layout<VertexColored>::value && sizeof(VertexColored) == 36,
              "VertexColored must be 36 packed bytes");
static_assert(offsetof(Vertex, u) == 24 && offsetof(VertexColored, color) == 24 && offsetof(VertexColored, u) == 28,
              "vertex fields at the device's offsets");

} // namespace KestrelEngine
