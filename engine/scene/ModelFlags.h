// The flag word of a model: what its file holds, which render states it is
// drawn with, its drawing-order group and whether it is shown.
#pragma once

#include <cstdint>

namespace KestrelEngine {

namespace ModelFlags {
constexpr uint32_t STATIC = 0x1;
constexpr uint32_t KEYFRAMED = 0x2;
constexpr uint32_t SKINNED = 0x4;
constexpr uint32_t TRIANGLE_LIST = 0x8;
constexpr uint32_t GUI_QUAD = 0x10;
constexpr uint32_t COLORED = 0x20;
constexpr uint32_t LIT = 0x40;
constexpr uint32_t Z_TEST = 0x80;
constexpr uint32_t GROUP_1 = 0x200;
constexpr uint32_t GROUP_2 = 0x400;
constexpr uint32_t FIXED_DEPTH = 0x800;
constexpr uint32_t Z_BIASED = 0x1000;
constexpr uint32_t CULL_CLOCKWISE = 0x2000;
constexpr uint32_t TWO_PASSES = 0x4000;
constexpr uint32_t BOX_FROM_VERTICES = 0x8000;
constexpr uint32_t SHOWN = 0x40000;
constexpr uint32_t Z_WRITE_OFF = 0x80000;
constexpr uint32_t DYNAMIC_INDICES = 0x100000;
constexpr uint32_t DYNAMIC_VERTICES = 0x200000;
constexpr uint32_t CULL_COUNTER_CLOCKWISE = 0x400000;
constexpr uint32_t STENCIL = 0x800000;

// A box: shown, cull clockwise, group 1, Z test, lit, list, static.
constexpr uint32_t BOX = 0x422c9;
} // namespace ModelFlags

} // namespace KestrelEngine
