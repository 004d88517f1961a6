/*
 * Holds the two key code tables, SDL scancode to one-byte DIK code and back, against each other.
 * The first test walks both whole ranges, so an entry present in one direction must lead back to
 * itself in the other. Two entries swapped in both tables would still pass that, so the second
 * test pins chosen keys to fixed codes.
 */
#include "platform/dinput/sdl/SdlScanCodes.h"

#include <gtest/gtest.h>

#include "platform/dinput/KeyCodes.h"

using namespace Platform;

TEST(SdlScanCodes, RoundTripsInBothDirections)
{
    int mapped = 0;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        const auto scancode = static_cast<SDL_Scancode>(i);
        const BYTE code = SdlScancodeToDik(scancode);
        // Code 0 means the scancode has no DIK key. Many scancodes may share it, so it has no
        // single way back.
        if (code == 0)
            continue;
        ++mapped;
        EXPECT_EQ(DikToSdlScancode(code), scancode) << "scancode " << i;
    }
    for (int code = 0; code < 256; ++code) {
        const SDL_Scancode scancode = DikToSdlScancode(static_cast<BYTE>(code));
        if (scancode != SDL_SCANCODE_UNKNOWN) {
            EXPECT_EQ(SdlScancodeToDik(scancode), code) << "code " << code;
        }
    }
    // Without this count, tables that map nothing would pass both loops.
    EXPECT_GT(mapped, 110);
}

TEST(SdlScanCodes, PositionalCodesOfNotableKeys)
{
    struct Case {
        SDL_Scancode scancode;
        BYTE code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_NONUSHASH, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlScancodeToDik(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    // Both values lie just outside the scancode range, one below and one past the end, and must
    // give 0.
    EXPECT_EQ(SdlScancodeToDik(-1), 0);
    EXPECT_EQ(SdlScancodeToDik(SDL_NUM_SCANCODES), 0);
}
