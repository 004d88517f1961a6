// The controls over the real SDL backing: events pushed into SDL's queue and
// taken by the message pump reach both the window's typed key and the
// DirectInput devices, and key repeats reach only the former.
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputRig.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlBridge.h"
#include "platform/win32/Windowing.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

// SDL events are built by hand, pushed into SDL's queue and carried by the message pump to the
// window and the devices, where the controls pick them up. A test pushes events, pumps, calls
// BeginFrame, checks, and calls EndFrame; without the pump the controls would not see the events.
// The window's id is stamped on every event to direct it to the rig's window. Typed keys and
// device keys are checked side by side because they arrive by different ways and may differ.
class ControlsSdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls = &rig.Make();
        SDL_Window* sdlWindow = GetSdlWindow(rig.window->GetHandle());
        ASSERT_NE(sdlWindow, nullptr);
        windowId = SDL_GetWindowID(sdlWindow);
        PumpMessages(); // whatever the window's creation queued
    }

    void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool down, bool repeat = false)
    {
        // Zeroed first, so the fields not set below have a known value.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
        // number on error. A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void PushText(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId;
        // The event holds its text in a fixed array, so a longer string is cut and still ends in a
        // zero.
        SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushButton(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The main loop's message pump, as the engine's caller runs it.
    static void PumpMessages()
    {
        MSG msg;
        // PeekMessageA does not wait, so the loop ends as soon as the queue is empty.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    bool TypedKey(std::uint16_t& value, std::uint8_t& kind) const { return controls->GetTypedKey(value, kind); }

    InputRig rig{false};
    Controls_DI7* controls = nullptr;
    Uint32 windowId = 0;
};

TEST_F(ControlsSdlTest, KeyRepeatIsATypedKeyButNoNewPress)
{
    std::uint16_t value = 0;
    // A value that is neither kind, 0 for a key or 1 for a character, so a call that writes
    // nothing shows up in the check.
    std::uint8_t kind = 9;

    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
    PumpMessages();
    rig.BeginFrame();
    EXPECT_TRUE(controls->IsKeyPressed("LEFTARROW"));
    ASSERT_TRUE(TypedKey(value, kind));
    EXPECT_EQ(value, VK_LEFT);
    EXPECT_EQ(kind, 0);
    rig.EndFrame();

    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true, true);
    PumpMessages();
    rig.BeginFrame();
    // The key is still held from the first frame, and the repeat must not turn that into a second
    // press.
    EXPECT_TRUE(controls->IsKeyDown("LEFTARROW"));
    EXPECT_FALSE(controls->IsKeyPressed("LEFTARROW")) << "a repeat is no new press";
    ASSERT_TRUE(TypedKey(value, kind)) << "but the window sees the repeat";
    EXPECT_EQ(value, VK_LEFT);
    rig.EndFrame();

    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, false);
    PumpMessages();
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsKeyDown("LEFTARROW"));
    // A release gives no typed key, and the value from the earlier frame is not reported again.
    EXPECT_FALSE(TypedKey(value, kind));
    rig.EndFrame();
}

TEST_F(ControlsSdlTest, TypedCharactersArriveAsUtf16Units)
{
    std::uint16_t value = 0;
    std::uint8_t kind = 9;
    struct Case {
        const char* utf8;
        std::uint16_t unit;
    };
    // The later two are two UTF-8 bytes that become one unit: C3 A9 holds the bits 00011 and
    // 101001, which make 0x00E9.
    const Case cases[] = {{"a", u'a'}, {"\xC3\xA9", 0x00E9}, {"\xD0\xB6", 0x0436}};
    for (const Case& c : cases) {
        // Key down, text and key up all arrive before the frame begins. The one typed key kept is
        // the character, and the key still reads as pressed although it is already up.
        PushKey(SDL_SCANCODE_A, SDLK_a, true);
        PushText(c.utf8);
        PushKey(SDL_SCANCODE_A, SDLK_a, false);
        PumpMessages();
        rig.BeginFrame();
        ASSERT_TRUE(TypedKey(value, kind)) << c.utf8;
        EXPECT_EQ(kind, 1) << "the character overwrites its key-down";
        EXPECT_EQ(value, c.unit);
        EXPECT_TRUE(controls->IsKeyPressed("A"));
        rig.EndFrame();
    }
}

TEST_F(ControlsSdlTest, MouseAndKeysComeThroughTheSamePump)
{
    PushButton(SDL_BUTTON_LEFT, true);
    PushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, true);
    // Released before the frame starts, yet the click must still be seen in it. Print Screen gets
    // no release, so it stays down in the second frame while the button does not.
    PushButton(SDL_BUTTON_LEFT, false);
    PumpMessages();
    rig.BeginFrame();
    EXPECT_TRUE(controls->IsKeyPressed("MOUSE1"));
    EXPECT_FALSE(controls->IsKeyDown("MOUSE2"));
    EXPECT_TRUE(controls->IsKeyPressed("PRINTSCRN"));
    rig.EndFrame();
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsKeyDown("MOUSE1"));
    EXPECT_TRUE(controls->IsKeyDown("PRINTSCRN"));
    rig.EndFrame();
}

} // namespace
