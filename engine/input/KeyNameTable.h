// The engine-wide vocabulary of key and button names: every query of the
// controls names a key from this table, which also fixes each name's mouse
// button or DirectInput keyboard code.
#pragma once

#include <array>

namespace KestrelEngine {

struct KeyNameEntry {
    const char* name;
    int mouseButton; // 0..7 for "MOUSE1".."MOUSE8", else -1
    int keyCode;     // the DirectInput keyboard code, or -1 for a button
};

constexpr int KEY_NAME_COUNT = 108;
constexpr int MOUSE_BUTTON_COUNT = 8;

// In the table's fixed order: the eight mouse buttons first, then the 100
// keyboard keys.
const std::array<KeyNameEntry, KEY_NAME_COUNT>& GetKeyNameTable();

} // namespace KestrelEngine
