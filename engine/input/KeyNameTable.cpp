/*
 * Builds the fixed list that ties each key name to a mouse button index or a DirectInput key code.
 * The list is a compile-time constant, so it needs no set-up and can be read at any time. An entry
 * fills one of the two numbers and sets the other to -1, which is how readers such as Controls_DI7
 * tell keys from buttons. Names are stored in upper case and, like the codes, must stay unique,
 * because Controls_DI7 uses both as map keys.
 */
#include "engine/input/KeyNameTable.h"

#include "platform/dinput/KeyCodes.h"

namespace KestrelEngine {

namespace {

using namespace Platform;

// The index counts from 0 while the names count from 1: "MOUSE1" is button 0.
constexpr KeyNameEntry Button(const char* name, int index)
{
    return {name, index, -1};
}
// The -1 marks the entry as no mouse button.
constexpr KeyNameEntry Key(const char* name, int code)
{
    return {name, -1, code};
}

// The keypad Enter, the Windows keys and the menu key are left out on
// purpose: they have no name, so they change no state.
constexpr std::array<KeyNameEntry, KEY_NAME_COUNT> TABLE = {{
    Button("MOUSE1", 0),
    Button("MOUSE2", 1),
    Button("MOUSE3", 2),
    Button("MOUSE4", 3),
    Button("MOUSE5", 4),
    Button("MOUSE6", 5),
    Button("MOUSE7", 6),
    Button("MOUSE8", 7),
    Key("CAPS_LOCK", DIK_CAPITAL),
    Key("NUM_LOCK", DIK_NUMLOCK),
    Key("SCROLL_LOCK", DIK_SCROLL),
    Key("0", DIK_0),
    Key("1", DIK_1),
    Key("2", DIK_2),
    Key("3", DIK_3),
    Key("4", DIK_4),
    Key("5", DIK_5),
    Key("6", DIK_6),
    Key("7", DIK_7),
    Key("8", DIK_8),
    Key("9", DIK_9),
    Key("A", DIK_A),
    Key("B", DIK_B),
    Key("C", DIK_C),
    Key("D", DIK_D),
    Key("E", DIK_E),
    Key("F", DIK_F),
    Key("G", DIK_G),
    Key("H", DIK_H),
    Key("I", DIK_I),
    Key("J", DIK_J),
    Key("K", DIK_K),
    Key("L", DIK_L),
    Key("M", DIK_M),
    Key("N", DIK_N),
    Key("O", DIK_O),
    Key("P", DIK_P),
    Key("Q", DIK_Q),
    Key("R", DIK_R),
    Key("S", DIK_S),
    Key("T", DIK_T),
    Key("U", DIK_U),
    Key("V", DIK_V),
    Key("W", DIK_W),
    Key("X", DIK_X),
    Key("Y", DIK_Y),
    Key("Z", DIK_Z),
    Key("BACKSPACE", DIK_BACK),
    Key("TAB", DIK_TAB),
    Key("SPACE", DIK_SPACE),
    Key("ENTER", DIK_RETURN),
    Key("ESCAPE", DIK_ESCAPE),
    Key("RSHIFT", DIK_RSHIFT),
    Key("LSHIFT", DIK_LSHIFT),
    Key("RCTRL", DIK_RCONTROL),
    Key("LCTRL", DIK_LCONTROL),
    Key("RALT", DIK_RMENU),
    Key("LALT", DIK_LMENU),
    Key("PAGEUP", DIK_PRIOR),
    Key("PAGEDOWN", DIK_NEXT),
    Key("END", DIK_END),
    Key("HOME", DIK_HOME),
    Key("PRINTSCRN", DIK_SYSRQ),
    Key("INSERT", DIK_INSERT),
    Key("DELETE", DIK_DELETE),
    Key("PAUSE", DIK_PAUSE),
    Key("LEFTARROW", DIK_LEFT),
    Key("UPARROW", DIK_UP),
    Key("RIGHTARROW", DIK_RIGHT),
    Key("DOWNARROW", DIK_DOWN),
    Key("NUMPAD_0", DIK_NUMPAD0),
    Key("NUMPAD_1", DIK_NUMPAD1),
    Key("NUMPAD_2", DIK_NUMPAD2),
    Key("NUMPAD_3", DIK_NUMPAD3),
    Key("NUMPAD_4", DIK_NUMPAD4),
    Key("NUMPAD_5", DIK_NUMPAD5),
    Key("NUMPAD_6", DIK_NUMPAD6),
    Key("NUMPAD_7", DIK_NUMPAD7),
    Key("NUMPAD_8", DIK_NUMPAD8),
    Key("NUMPAD_9", DIK_NUMPAD9),
    Key("NUMPAD_MULTIPLY", DIK_MULTIPLY),
    Key("NUMPAD_PLUS", DIK_ADD),
    Key("NUMPAD_MINUS", DIK_SUBTRACT),
    Key("NUMPAD_DELETE", DIK_DECIMAL),
    Key("NUMPAD_DIVIDE", DIK_DIVIDE),
    Key("F1", DIK_F1),
    Key("F2", DIK_F2),
    Key("F3", DIK_F3),
    Key("F4", DIK_F4),
    Key("F5", DIK_F5),
    Key("F6", DIK_F6),
    Key("F7", DIK_F7),
    Key("F8", DIK_F8),
    Key("F9", DIK_F9),
    Key("F10", DIK_F10),
    Key("F11", DIK_F11),
    Key("F12", DIK_F12),
    Key("~", DIK_GRAVE),
    Key(";", DIK_SEMICOLON),
    Key("=", DIK_EQUALS),
    Key(",", DIK_COMMA),
    Key("-", DIK_MINUS),
    Key(".", DIK_PERIOD),
    Key("/", DIK_SLASH),
    Key("[", DIK_LBRACKET),
    Key("\\", DIK_BACKSLASH),
    Key("]", DIK_RBRACKET),
    Key("'", DIK_APOSTROPHE),
}};

} // namespace

// Returns a reference to static storage, valid for the whole run. When adding a name, raise
// KEY_NAME_COUNT with it: too many entries fail to compile, but too few compile and leave trailing
// entries with a null name and key code 0, which the keyCode >= 0 test in Controls_DI7 would
// accept as a key.
const std::array<KeyNameEntry, KEY_NAME_COUNT>& GetKeyNameTable()
{
    return TABLE;
}

} // namespace KestrelEngine
