// One text a window queued for this frame, and the alignment bits that place
// a text inside its window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace KestrelEngine {

// On each axis the first bit in this order wins: x 0x1, 0x4, 0x8; y 0x2,
// 0x10, 0x20. Without a bit on an axis the entry's offset is used.
enum GUITextAlign : int32_t {
    GUI_TEXT_ALIGN_NONE = 0,
    GUI_TEXT_ALIGN_CENTER_X = 0x1,
    GUI_TEXT_ALIGN_CENTER_Y = 0x2,
    GUI_TEXT_ALIGN_LEFT = 0x4,
    GUI_TEXT_ALIGN_RIGHT = 0x8,
    GUI_TEXT_ALIGN_TOP = 0x10,
    GUI_TEXT_ALIGN_BOTTOM = 0x20,
    GUI_TEXT_ALIGN_CENTER = 0x3,
};

struct GUITextEntry {
    int32_t alignment = 0;
    int32_t fontId = 0;
    float angle = 0.0f;     // radians, counter-clockwise
    float fontSize = -1.0f; // negative: the font's own size
    Vector2 offset;         // used on an axis without an alignment bit
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::u16string text;
    std::string textKey;
    int32_t keyIndex = -1;
    bool byKey = false; // looked up from the key at render time
};

} // namespace KestrelEngine
