/*
 * Turns SDL key events into Windows virtual-key codes, and answers for held keys and the keyboard
 * layout. SpecificVirtualKeyFor looks at the key's symbol first and its position second and keeps
 * left and right apart; VirtualKeyFor then folds the two sides together. The message queue posts
 * the folded code and marks the specific one in the shared keyDown table, which GetAsyncKeyState
 * reads. The layout handle is only stored and handed back: no translation here consults it.
 */
#include "platform/win32/Keyboard.h"

#include <cstdlib>

#include "platform/win32/WindowState.h"

namespace Platform {

namespace {

// Goes by the symbol the layout produces, not by where the key sits. 0 means "not punctuation" and
// sends the caller on to the key's position.
int PunctuationKey(SDL_Keycode code)
{
    switch (code) {
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

// The key at its US position, for layouts whose keys carry no Latin letter.
int PositionalKey(SDL_Scancode s)
{
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return 'A' + (s - SDL_SCANCODE_A);
    // 0 is left to the switch below: SDL numbers it after 9, while the character '0' comes before
    // '1'.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return '1' + (s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return VK_F1 + (s - SDL_SCANCODE_F1);
    // SDL keeps F13 to F24 in a range apart from F1 to F12, but the virtual keys run on without a
    // gap, so F13 is VK_F1 + 12.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (s - SDL_SCANCODE_F13);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
    switch (s) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    // Same code as the main Enter key; only the extended bit from IsExtendedKey tells the two
    // apart in a message.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

// The same 16-bit id in both halves, the form LoadKeyboardLayoutA builds.
std::uintptr_t activeLayout = 0x04090409;

} // namespace

// The first rule that fits wins: letter, digit, punctuation, then position; 0 means the key has no
// code. On a French layout the key at the US Q position reports SDLK_a and gives 'A', while a
// Cyrillic letter matches no symbol rule and gets the Latin letter of its US position.
int SpecificVirtualKeyFor(const SDL_Keysym& key)
{
    SDL_Keycode code = key.sym;
    // Letters, digits and punctuation follow the layout; everything else its
    // position.
    if (code >= SDLK_a && code <= SDLK_z)
        return 'A' + static_cast<int>(code - SDLK_a);
    // Digits count only from the number row, whose scan codes run from 1 to 0. A row key whose
    // plain symbol is '&' fails this test and gets its digit from PositionalKey.
    if (code >= SDLK_0 && code <= SDLK_9 && key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
        return '0' + static_cast<int>(code - SDLK_0);
    // Keypad keys skip the punctuation table, so one that reports '.' or '/' as its symbol still
    // becomes VK_DECIMAL or VK_DIVIDE, not a main-block key.
    bool keypad = key.scancode >= SDL_SCANCODE_KP_DIVIDE && key.scancode <= SDL_SCANCODE_KP_PERIOD;
    if (!keypad) {
        if (int punctuation = PunctuationKey(code))
            return punctuation;
    }
    return PositionalKey(key.scancode);
}

// Window messages carry the side-neutral Shift, Ctrl and Alt codes; every other code, 0 included,
// passes through unchanged.
int VirtualKeyFor(const SDL_Keysym& key)
{
    int specific = SpecificVirtualKeyFor(key);
    switch (specific) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return specific;
    }
}

// KeyLParam puts the answer in bit 24 of a key message. It separates the arrow and editing keys
// from the keypad, and right Ctrl and Alt from the left ones. Right Shift is not extended, so the
// two Shifts differ by scan code alone.
bool IsExtendedKey(SDL_Scancode s)
{
    switch (s) {
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION: return true;
    default: return false;
    }
}

// Reads the table that the event pump fills, so the answer is as fresh as the last pump. Only the
// high bit is reported, never a "pressed since the last call" bit.
SHORT GetAsyncKeyState(int virtualKey)
{
    // The same range SetKey accepts when it writes the table.
    if (virtualKey <= 0 || virtualKey >= 256)
        return 0;
    const auto& down = Windowing().keyDown;
    bool isDown;
    switch (virtualKey) {
    // OnKey marks only the left or right code, so the neutral codes have to be put together from
    // both sides.
    case VK_SHIFT: isDown = down[VK_LSHIFT] || down[VK_RSHIFT]; break;
    case VK_CONTROL: isDown = down[VK_LCONTROL] || down[VK_RCONTROL]; break;
    case VK_MENU: isDown = down[VK_LMENU] || down[VK_RMENU]; break;
    default: isDown = down[static_cast<size_t>(virtualKey)]; break;
    }
    return isDown ? static_cast<SHORT>(0x8000) : 0;
}

HKL GetKeyboardLayout(DWORD)
{
    return reinterpret_cast<HKL>(activeLayout);
}

HKL ActivateKeyboardLayout(HKL layout, UINT)
{
    if (!layout)
        return nullptr;
    HKL previous = reinterpret_cast<HKL>(activeLayout);
    activeLayout = reinterpret_cast<std::uintptr_t>(layout);
    return previous;
}

HKL LoadKeyboardLayoutA(const char* layoutId, UINT flags)
{
    if (!layoutId)
        return nullptr;
    // Only the low 16 bits of the hexadecimal text count: "00000419" gives 0x0419 and the handle
    // 0x04190419. Text that does not start with a hexadecimal number gives 0 and is refused.
    unsigned long id = std::strtoul(layoutId, nullptr, 16) & 0xFFFF;
    if (id == 0)
        return nullptr;
    HKL layout = reinterpret_cast<HKL>(static_cast<std::uintptr_t>((id << 16) | id));
    if (flags & KLF_ACTIVATE)
        activeLayout = reinterpret_cast<std::uintptr_t>(layout);
    return layout;
}

// Handles are plain numbers with nothing to release, so any non-null one succeeds and the active
// layout stays as it is.
BOOL UnloadKeyboardLayout(HKL layout)
{
    return layout ? TRUE : FALSE;
}

} // namespace Platform
