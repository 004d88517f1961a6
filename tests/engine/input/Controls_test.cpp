// The device-independent input state, driven through the DirectInput class
// over the scripted devices: key rules, queries by name, the wheel and sign
// rules, the typed key, the cursor counter and the input block.
#include "engine/input/Controls.h"

#include <gtest/gtest.h>

#include "InputRig.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Windowing.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

// ShowCursor returns the counter after its step, so raising it by one and subtracting one gives
// the value it had, and the second call puts it back. With the counter at -10, the first call
// returns -9, count becomes -10 and the counter ends at -10 again.
int CursorCounter()
{
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

// The references bind to devices inside rig, so rig must stay declared before them: members are
// built in declaration order. The rig owns the controls, and the raw pointer goes stale once
// rig.controls is reset.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { controls = &rig.Make(); }

    InputRig rig;
    Controls_DI7* controls = nullptr;
    FakeInputDevice& keyboard = rig.fake.keyboard;
    FakeInputDevice& mouse = rig.fake.mouse;
};

TEST_F(ControlsTest, DownAndUpInOneFrameReadsAsDownForThatFrameOnly)
{
    // Both edges are queued before the update, so a single Update sees the press and the release
    // together. Keeping just the final state would lose the stroke.
    keyboard.SetKey(DIK_A, true);
    keyboard.SetKey(DIK_A, false);
    rig.BeginFrame();
    EXPECT_TRUE(controls->IsKeyDown("A"));
    EXPECT_TRUE(controls->IsKeyPressed("A"));
    EXPECT_TRUE(controls->IsAnyKeyDown());
    EXPECT_TRUE(controls->IsAnyKeyPressed());
    rig.EndFrame();

    rig.BeginFrame();
    EXPECT_FALSE(controls->IsKeyDown("A"));
    EXPECT_FALSE(controls->IsKeyPressed("A"));
    EXPECT_FALSE(controls->IsAnyKeyDown());
    rig.EndFrame();
}

TEST_F(ControlsTest, KeyHeldOverThreeFramesIsPressedInTheFirstOnly)
{
    keyboard.SetKey(DIK_SPACE, true);
    // The key is never released here, so "down" stays true throughout while "pressed" must end
    // with the first EndFrame.
    const bool expectedPressed[] = {true, false, false};
    for (bool expected : expectedPressed) {
        rig.BeginFrame();
        EXPECT_TRUE(controls->IsKeyDown("SPACE"));
        EXPECT_EQ(controls->IsKeyPressed("SPACE"), expected);
        EXPECT_EQ(controls->IsAnyKeyPressed(), expected);
        EXPECT_TRUE(controls->IsAnyKeyDown());
        rig.EndFrame();
    }
    // A second "down" for a held key (as after a state read) is no new press.
    keyboard.QueueItem(DIK_SPACE, 0x80);
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsKeyPressed("SPACE"));
    rig.EndFrame();
}

TEST_F(ControlsTest, NamesAreCaseInsensitiveAndUnknownNamesAreFalse)
{
    mouse.SetButton(0, true);
    keyboard.SetKey(DIK_RBRACKET, true);
    keyboard.SetKey(DIK_NUMPAD0, true);
    keyboard.SetKey(DIK_SEMICOLON, true);
    rig.BeginFrame();
    struct Case {
        const char* name;
        bool down;
    };
    // The last entry is a single byte above 0x7F, which is negative where char is signed, so a
    // name lookup that indexes or folds case by char has to cope with it. "mouse 1" differs from a
    // real name by just a space.
    const Case cases[] = {
        {"MOUSE1", true},  {"mouse1", true},   {"Mouse1", true},   {"MOUSE2", false},
        {"]", true},       {"numpad_0", true}, {";", true},        {"NUMPAD_1", false},
        {"MOUSE9", false}, {"", false},        {"mouse 1", false}, {"\xC4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls->IsKeyDown(c.name), c.down) << '"' << c.name << '"';
        // This is the first frame of each press, when down and pressed agree, so one expected
        // column serves both queries.
        EXPECT_EQ(controls->IsKeyPressed(c.name), c.down) << '"' << c.name << '"';
    }
    rig.EndFrame();
}

TEST_F(ControlsTest, WheelIsShownEveryOtherFrameOfContinuousScrolling)
{
    // The third frame reads 120 and not 240: the turn made during the hidden second frame is
    // dropped, not saved up for the next one shown.
    const int expected[] = {120, 0, 120, 0};
    for (int value : expected) {
        mouse.Turn(120);
        rig.BeginFrame();
        EXPECT_EQ(controls->GetMouseWheel(), value);
        rig.EndFrame();
    }
    rig.BeginFrame();
    EXPECT_EQ(controls->GetMouseWheel(), 0);
    rig.EndFrame();
    // A double notch backwards must come through whole and with its sign, in the first frame that
    // has it.
    mouse.Turn(-240);
    rig.BeginFrame();
    EXPECT_EQ(controls->GetMouseWheel(), -240) << "after a quiet frame the wheel shows at once";
    rig.EndFrame();
}

TEST_F(ControlsTest, InvertMouseChoosesTheSignOfY)
{
    // DirectInput's y grows toward the user.
    mouse.Move(4, 10);
    rig.BeginFrame();
    EXPECT_FLOAT_EQ(controls->GetMouseDelta().x, 4.0f);
    EXPECT_FLOAT_EQ(controls->GetMouseDelta().y, -10.0f);
    rig.EndFrame();

    // The option changes after the controls were built, so this also shows that the sign is chosen
    // from the current setting and not from one copied at construction. The assert makes sure the
    // text "1" really became true before the sign is judged.
    rig.config->Set("c_invert_mouse", "1");
    ASSERT_TRUE(rig.config->GetEngineVariables().c_invert_mouse);
    mouse.Move(4, 10);
    rig.BeginFrame();
    EXPECT_FLOAT_EQ(controls->GetMouseDelta().y, 10.0f);
    rig.EndFrame();

    rig.BeginFrame();
    EXPECT_FLOAT_EQ(controls->GetMouseDelta().x, 0.0f) << "movement is per frame";
    EXPECT_FLOAT_EQ(controls->GetMouseDelta().y, 0.0f);
    rig.EndFrame();
}

TEST_F(ControlsTest, TypedKeyKindsAndTheirClearing)
{
    Window& window = *rig.window;
    std::uint16_t value = 0;
    // Starts at 7, which is neither of the expected kinds, so the checks below prove that
    // GetTypedKey wrote it.
    std::uint8_t kind = 7;

    window.HandleMessage(window.GetHandle(), WM_CHAR, 'a', 0);
    rig.BeginFrame();
    ASSERT_TRUE(controls->GetTypedKey(value, kind));
    EXPECT_EQ(value, u'a');
    EXPECT_EQ(kind, 1);
    rig.EndFrame();

    // A character message gives kind 1 with the character as value; a key-down message gives kind
    // 0 with the virtual key code, here VK_LEFT = 0x25 = 37.
    window.HandleMessage(window.GetHandle(), WM_KEYDOWN, VK_LEFT, 0);
    rig.BeginFrame();
    ASSERT_TRUE(controls->GetTypedKey(value, kind));
    EXPECT_EQ(value, 37);
    EXPECT_EQ(kind, 0);
    rig.EndFrame();

    // No message came in since the last EndFrame, so the arrow key must not be reported a second
    // time.
    rig.BeginFrame();
    EXPECT_FALSE(controls->GetTypedKey(value, kind));
    rig.EndFrame();
}

TEST_F(ControlsTest, CursorCounterIsPulledBackToTheWantedSide)
{
    controls->SetCursorVisible(false);
    EXPECT_FALSE(controls->IsCursorVisible());
    EXPECT_LT(CursorCounter(), 0);
    // Other code shows the cursor behind our back.
    while (ShowCursor(TRUE) < 0) {
    }
    // The loop above stopped with the counter at 0 or more; one frame has to be enough to bring it
    // below zero again.
    rig.Frame();
    EXPECT_LT(CursorCounter(), 0);

    // Each update moves the counter one step further, up to -10.
    for (int i = 0; i < 30; ++i)
        rig.Frame();
    // Thirty frames are far more than the steps needed, so this checks the floor as well as the
    // stepping.
    EXPECT_EQ(CursorCounter(), -10);

    controls->SetCursorVisible(true);
    EXPECT_GE(CursorCounter(), 0);
    // Destroys the controls early to see what their destructor does to the counter. The rig's own
    // reset later finds an empty pointer, and controls must not be used after this line.
    rig.controls.reset();
    EXPECT_GE(CursorCounter(), 0) << "the cursor is shown again at shutdown";
}

TEST_F(ControlsTest, CursorPositionIsInClientPixelsTruncatedTowardZero)
{
    controls->SetCursorPosition(Vector2(10.9f, 20.2f));
    const Vector2 position = controls->GetCursorPosition();
    // Rounding to nearest would give 11 here; dropping the fraction gives 10.
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.y, 20.0f);
    POINT screen;
    // Asks the platform too, in screen pixels turned back to client pixels, so a position merely
    // remembered by the controls would not pass.
    ASSERT_TRUE(GetCursorPos(&screen));
    POINT client = screen;
    ScreenToClient(rig.window->GetHandle(), &client);
    EXPECT_EQ(client.x, 10);
    EXPECT_EQ(client.y, 20);
}

TEST_F(ControlsTest, BlockLiftsAtOnceWhenNothingIsHeld)
{
    controls->BlockInput();
    EXPECT_FALSE(controls->IsKeyDown("A"));
    // A key stroke and a typed character both arrive while blocked, so each kind of query has
    // something it must hide.
    keyboard.SetKey(DIK_A, true);
    keyboard.SetKey(DIK_A, false);
    std::uint16_t value = 0;
    std::uint8_t kind = 0;
    rig.window->HandleMessage(rig.window->GetHandle(), WM_CHAR, 'a', 0);
    rig.BeginFrame();
    // A stroke inside the blocked frame keeps the block for that frame...
    EXPECT_FALSE(controls->IsKeyPressed("A"));
    EXPECT_FALSE(controls->GetTypedKey(value, kind));
    EXPECT_FALSE(controls->IsAnyKeyPressed());
    rig.EndFrame();
    // ...and the next update with nothing held lifts it.
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsInputBlocked());
    rig.EndFrame();

    // With no stroke in between, the very first update after the block lifts it.
    controls->BlockInput();
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsInputBlocked());
    rig.EndFrame();
}

TEST_F(ControlsTest, BlockHoldsWhileMouse1IsHeldAndTheNextPressCounts)
{
    mouse.SetButton(0, true);
    // A whole frame passes first, so the button is already recorded as held when the block starts.
    rig.Frame();
    controls->BlockInput();
    // Five frames of 0.016 s make 0.08 s, far below the two-second limit, so it is the held button
    // that keeps the block here.
    for (int i = 0; i < 5; ++i) {
        rig.BeginFrame();
        EXPECT_TRUE(controls->IsInputBlocked());
        EXPECT_FALSE(controls->IsKeyDown("MOUSE1"));
        EXPECT_FALSE(controls->IsAnyKeyDown());
        rig.EndFrame();
    }
    mouse.SetButton(0, false);
    rig.BeginFrame();
    EXPECT_FALSE(controls->IsInputBlocked());
    rig.EndFrame();

    // The block ended with the release, so this press is a fresh edge and must not be swallowed.
    mouse.SetButton(0, true);
    rig.BeginFrame();
    EXPECT_TRUE(controls->IsKeyPressed("MOUSE1")) << "the first press after the release";
    rig.EndFrame();
}

TEST_F(ControlsTest, BlockWithAStaleHeldEntryLiftsAfterTwoSeconds)
{
    mouse.SetButton(0, true);
    rig.Frame();
    // The release is lost in the reset: the device's buffer is emptied and
    // its state shows the button up, but nothing reports the change.
    mouse.mouse.rgbButtons[0] = 0;
    controls->BlockInput();
    // 19 frames of 0.1 s reach 1.9 s, just short of the limit. The three frames after the loop
    // bring it to 2.2 s, which leaves room for rounding in the clock.
    for (int i = 0; i < 19; ++i) {
        rig.BeginFrame(0.1);
        ASSERT_TRUE(controls->IsInputBlocked()) << "frame " << i;
        rig.EndFrame();
    }
    for (int i = 0; i < 3; ++i)
        rig.Frame(0.1);
    EXPECT_FALSE(controls->IsInputBlocked());
    EXPECT_TRUE(controls->IsKeyDown("MOUSE1")) << "the stale entry stays until a release";
}

} // namespace
