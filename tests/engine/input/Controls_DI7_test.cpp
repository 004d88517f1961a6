// The DirectInput device class over the scripted devices: set-up and release
// with their log lines, fatal failures, the buffered and immediate reads and
// their fallbacks, and the key-name table.
#include "engine/input/Controls_DI7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "InputRig.h"
#include "engine/core/Error.h"
#include "engine/input/KeyNameTable.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/win32/Windowing.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

// Scripted fake devices stand in for DirectInput, and the controls are checked against them
// through key names, mouse movement, reference counts and log lines. A test makes a rig, sets
// failures or input on its fake, and then runs frames. Failures of the set-up must be scripted
// before Make, which opens the devices. Buffered reads see what happened between frames, while
// immediate reads see just the state at that moment, and a failed buffered read falls back to the
// state. Several tests depend on that difference.
void ExpectAllReleased(const FakeDirectInput& fake)
{
    EXPECT_EQ(fake.refs, 0u);
    EXPECT_EQ(fake.keyboard.refs, 0u);
    EXPECT_EQ(fake.mouse.refs, 0u);
    EXPECT_FALSE(fake.keyboard.acquired);
    EXPECT_FALSE(fake.mouse.acquired);
}

TEST(KeyNameTable, HoldsTheButtonsThenOneHundredDistinctKeys)
{
    const auto& table = GetKeyNameTable();
    std::set<std::string> names;
    std::set<int> codes;
    for (int i = 0; i < KEY_NAME_COUNT; ++i) {
        // Sets drop repeats, so the sizes checked after the loop prove that no name or key code
        // occurs twice: 8 buttons and 100 keys make 108 names.
        names.insert(table[i].name);
        if (i < MOUSE_BUTTON_COUNT) {
            EXPECT_EQ(table[i].mouseButton, i);
            // A row is either a button or a key, and the field of the other kind holds -1.
            EXPECT_EQ(table[i].keyCode, -1);
            EXPECT_EQ(std::string(table[i].name), "MOUSE" + std::to_string(i + 1));
        } else {
            EXPECT_EQ(table[i].mouseButton, -1);
            codes.insert(table[i].keyCode);
        }
    }
    EXPECT_EQ(names.size(), 108u);
    EXPECT_EQ(codes.size(), 100u);
    EXPECT_EQ(std::string(table[8].name), "CAPS_LOCK");
    EXPECT_EQ(std::string(table[106].name), "]");
    EXPECT_EQ(table[106].keyCode, DIK_RBRACKET);
    EXPECT_EQ(std::string(table[107].name), "'");
    // These keys exist on the keyboard but have no row in the table, so they cannot be asked for
    // by name.
    for (int code : {int(DIK_LWIN), int(DIK_RWIN), int(DIK_APPS), int(DIK_NUMPADENTER)})
        EXPECT_EQ(codes.count(code), 0u) << code;
}

TEST(Controls_DI7, SetsUpBothDevicesAndReleasesThemWithTheirLogLines)
{
    InputRig rig;
    rig.Make();
    // The fake belongs to the rig and not to the controls, so it can still be inspected after the
    // controls are gone.
    const FakeDirectInput& fake = rig.fake;
    EXPECT_EQ(fake.keyboard.format, &c_dfDIKeyboard);
    EXPECT_EQ(fake.mouse.format, &c_dfDIMouse2);
    for (const FakeInputDevice* device : {&fake.keyboard, &fake.mouse}) {
        // The devices are tied to the desktop window, not to the rig's own, and are shared and
        // read in the background.
        EXPECT_EQ(device->cooperativeWindow, GetDesktopWindow());
        EXPECT_EQ(device->cooperativeFlags, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        // Room for eight items between two reads. The overflow test below builds on this number.
        EXPECT_EQ(device->buffer.GetCapacity(), 8u);
        EXPECT_TRUE(device->acquired);
    }
    EXPECT_TRUE(rig.controls->IsKeyboardBuffered());
    EXPECT_TRUE(rig.controls->IsMouseBuffered());

    // A copy taken before the release, so that its size marks where the release's own lines begin.
    const std::vector<std::string> before = rig.LogTexts();
    const char* setUp[] = {"Initialization of DirectInput devices...",
                           "...Creating a DirectInput object...",
                           "...Keyboard:",
                           "......Obtaining an interface to the system keyboard device...",
                           "......Setting the data format...",
                           "......Setting the cooperativity level...",
                           "......Setting the buffered mode...",
                           "...Mouse:",
                           "......Obtaining an interface to the system mouse device..."};
    auto at = before.begin();
    for (const char* line : setUp) {
        // Every search starts where the last one matched, so a line found earlier in the log does
        // not count and the order is checked too. A match means that the text starts with the
        // line.
        at = std::find_if(at, before.end(), [&](const std::string& t) { return t.rfind(line, 0) == 0; });
        ASSERT_NE(at, before.end()) << "missing or out of order: " << line;
    }

    // Destroying the controls is what releases the devices and writes the closing lines.
    rig.controls.reset();
    ExpectAllReleased(fake);
    const std::vector<std::string> after = rig.LogTexts();
    const std::vector<std::string> tail(after.begin() + before.size(), after.end());
    // Stops the test here if lines are missing, since the checks below index the first four.
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(tail[0].rfind("\nDirectInput devices destroying:", 0), 0u);
    EXPECT_EQ(tail[1].rfind("...Keyboard...", 0), 0u);
    EXPECT_EQ(tail[2].rfind("...Mouse...", 0), 0u);
    EXPECT_EQ(tail[3].rfind("...DirectInput object...", 0), 0u);
}

TEST(Controls_DI7, EveryFailedSetUpStepIsFatalAndReleasesWhatWasOpened)
{
    struct Case {
        // Keyboard and mouse share two of these texts, so in those cases the text alone does not
        // tell which device failed.
        const char* text;
        std::function<void(FakeDirectInput&, std::unique_ptr<ScopedDirectInputOverride>&)> fail;
    };
    const Case cases[] = {
        {"Failed to create a DirectInput object",
         [](FakeDirectInput&, std::unique_ptr<ScopedDirectInputOverride>& o) {
             o.reset(); // one override at a time
             // The null override stands for a system where no DirectInput object can be had.
             o = std::make_unique<ScopedDirectInputOverride>(nullptr);
         }},
        {"Failed to obtain an interface to the system keyboard device",
         [](FakeDirectInput& f, auto&) { f.createKeyboardResult = DIERR_DEVICENOTREG; }},
        {"Failed to set the data format", [](FakeDirectInput& f, auto&) { f.keyboard.setDataFormatResult = E_FAIL; }},
        {"Failed to set the cooperativity level",
         [](FakeDirectInput& f, auto&) { f.keyboard.setCooperativeLevelResult = E_FAIL; }},
        {"Failed to obtain an interface to the system mouse device",
         [](FakeDirectInput& f, auto&) { f.createMouseResult = DIERR_DEVICENOTREG; }},
        {"Failed to set the data format", [](FakeDirectInput& f, auto&) { f.mouse.setDataFormatResult = E_FAIL; }},
        {"Failed to set the cooperativity level",
         [](FakeDirectInput& f, auto&) { f.mouse.setCooperativeLevelResult = E_FAIL; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new rig for every case, so one scripted failure does not reach the next.
        InputRig rig;
        c.fail(rig.fake, rig.override);
        try {
            rig.Make();
            // Records the failure without leaving the loop, so the release check and the remaining
            // cases still run.
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.GetText(), c.text);
        }
        // The rig is still alive here, so the counts must have reached zero through the failed
        // set-up itself and not through the rig's destruction.
        ExpectAllReleased(rig.fake);
    }
}

TEST(Controls_DI7, KeyboardWithoutABufferRunsImmediateWhileTheMouseStaysBuffered)
{
    InputRig rig;
    // Fails the request for a buffer on the keyboard alone. Unlike the steps in the test above,
    // this one is not fatal.
    rig.fake.keyboard.setPropertyResult = E_FAIL;
    Controls_DI7& controls = rig.Make();
    EXPECT_FALSE(controls.IsKeyboardBuffered());
    EXPECT_TRUE(controls.IsMouseBuffered());
    const std::vector<std::string> texts = rig.LogTexts();
    // Exactly one warning, because the mouse got its buffer.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) {
                                return t.find("Failed to set the buffered mode, switching to the "
                                              "immediate mode") != std::string::npos;
                            }),
              1);

    // The state is written directly, which is what an immediate read looks at. The high bit 0x80
    // means that the key is down.
    rig.fake.keyboard.keys[DIK_F5] = 0x80;
    rig.fake.mouse.Move(3, 0);
    rig.BeginFrame();
    EXPECT_TRUE(controls.IsKeyPressed("F5"));
    // The mouse still delivers its movement in the same frame, so the two devices choose their
    // modes separately.
    EXPECT_FLOAT_EQ(controls.GetMouseDelta().x, 3.0f);
    rig.EndFrame();
    rig.fake.keyboard.keys[DIK_F5] = 0;
    rig.BeginFrame();
    EXPECT_FALSE(controls.IsKeyDown("F5"));
    rig.EndFrame();
}

TEST(Controls_DI7, ImmediateMouseTakesMovementAndWheelFromTheState)
{
    InputRig rig;
    // Passing false asks for the immediate mode from the start, without any failure.
    Controls_DI7& controls = rig.Make(false);
    rig.fake.mouse.Move(-7, 2);
    rig.fake.mouse.Turn(120);
    rig.fake.mouse.SetButton(2, true);
    rig.BeginFrame();
    EXPECT_FLOAT_EQ(controls.GetMouseDelta().x, -7.0f);
    // The device counts y downwards and the controls report it upwards, so 2 becomes -2. The x
    // value keeps its sign.
    EXPECT_FLOAT_EQ(controls.GetMouseDelta().y, -2.0f);
    EXPECT_EQ(controls.GetMouseWheel(), 120);
    // Buttons are counted from 0 in the device and from 1 in the names, so button 2 is MOUSE3.
    EXPECT_TRUE(controls.IsKeyPressed("MOUSE3"));
    rig.EndFrame();
}

TEST(Controls_DI7, NinthKeyboardItemFallsBackToTheState)
{
    InputRig rig;
    Controls_DI7& controls = rig.Make();
    FakeInputDevice& keyboard = rig.fake.keyboard;

    // Eight items fit: a tap of B is seen.
    for (int i = 0; i < 4; ++i) {
        keyboard.SetKey(DIK_B, true);
        keyboard.SetKey(DIK_B, false);
    }
    rig.BeginFrame();
    EXPECT_TRUE(controls.IsKeyPressed("B"));
    rig.EndFrame();

    // A ninth overflows: the items are dropped and the state decides, so the
    // tap of B is lost and the held C is seen.
    for (int i = 0; i < 4; ++i) {
        keyboard.SetKey(DIK_B, true);
        keyboard.SetKey(DIK_B, false);
    }
    keyboard.SetKey(DIK_C, true);
    rig.BeginFrame();
    EXPECT_FALSE(controls.IsKeyDown("B"));
    EXPECT_TRUE(controls.IsKeyPressed("C"));
    rig.EndFrame();
}

TEST(Controls_DI7, FailedBufferedMouseReadGivesNoMovementButButtonsFollowTheState)
{
    InputRig rig;
    Controls_DI7& controls = rig.Make();
    FakeInputDevice& mouse = rig.fake.mouse;
    mouse.Move(15, 9);
    mouse.Turn(120);
    mouse.SetButton(1, true);
    // One scripted result, so the next buffered read fails although the events above are waiting.
    mouse.getDeviceDataResults.push_back(DIERR_INPUTLOST);
    const int acquiresBefore = mouse.acquireCalls;
    rig.BeginFrame();
    // Movement and wheel are given up for this frame instead of being taken from the state. The
    // button is held, so the state still shows it.
    EXPECT_FLOAT_EQ(controls.GetMouseDelta().x, 0.0f);
    EXPECT_FLOAT_EQ(controls.GetMouseDelta().y, 0.0f);
    EXPECT_EQ(controls.GetMouseWheel(), 0);
    EXPECT_TRUE(controls.IsKeyPressed("MOUSE2"));
    EXPECT_FALSE(controls.IsKeyDown("ESCAPE"));
    // The lost device was acquired again within the same frame.
    EXPECT_GT(mouse.acquireCalls, acquiresBefore);
    rig.EndFrame();
}

TEST(Controls_DI7, LostKeyboardReadsReleasedWithBoundedRetriesAndPressesAgainWhenBack)
{
    InputRig rig;
    Controls_DI7& controls = rig.Make();
    FakeInputDevice& keyboard = rig.fake.keyboard;
    keyboard.SetKey(DIK_LSHIFT, true);
    // A full frame with the key down, so that it is already held, and no longer new, when the
    // device is lost.
    rig.Frame();

    keyboard.inputLost = true;
    const int acquiresBefore = keyboard.acquireCalls;
    rig.BeginFrame();
    // The key is still down on the device, but a keyboard that cannot be read counts as having
    // every key up.
    EXPECT_FALSE(controls.IsKeyDown("LSHIFT"));
    EXPECT_FALSE(controls.IsAnyKeyDown());
    rig.EndFrame();
    // Counts the attempts of a single frame. The upper bound matters because the device stays
    // lost, and an open loop would hang the frame.
    const int tries = keyboard.acquireCalls - acquiresBefore;
    EXPECT_GT(tries, 1) << "input lost is retried";
    EXPECT_LE(tries, 32) << "but not for ever";

    keyboard.inputLost = false;
    rig.BeginFrame(); // the buffered read fails once more (not acquired), then the state
    // The lost frame read the key as up, so the same unbroken hold now counts as a new press.
    EXPECT_TRUE(controls.IsKeyPressed("LSHIFT"));
    rig.EndFrame();
}

TEST(Controls_DI7, KeysAndButtonsNeverCrossAndUnnamedKeysChangeNothing)
{
    // Both modes translate device codes to names in their own read, so the rules are checked in
    // each.
    for (bool buffered : {true, false}) {
        SCOPED_TRACE(buffered ? "buffered" : "immediate");
        InputRig rig;
        Controls_DI7& controls = rig.Make(buffered);
        for (BYTE code : {DIK_LWIN, DIK_RWIN, DIK_APPS, DIK_NUMPADENTER})
            rig.fake.keyboard.SetKey(code, true);
        rig.BeginFrame();
        EXPECT_FALSE(controls.IsAnyKeyDown());
        // The keypad's Enter has its own code and must not pass for the main one.
        EXPECT_FALSE(controls.IsKeyDown("ENTER"));
        rig.EndFrame();

        rig.fake.keyboard.SetKey(DIK_ESCAPE, true);
        rig.BeginFrame();
        EXPECT_TRUE(controls.IsKeyDown("ESCAPE"));
        // DIK_ESCAPE is 1 and MOUSE2 is button 1, so mixing up key codes and button numbers would
        // show here. The second half checks the opposite direction.
        EXPECT_FALSE(controls.IsKeyDown("MOUSE2"));
        rig.EndFrame();

        rig.fake.keyboard.SetKey(DIK_ESCAPE, false);
        rig.fake.mouse.SetButton(1, true);
        rig.BeginFrame();
        EXPECT_TRUE(controls.IsKeyDown("MOUSE2"));
        EXPECT_FALSE(controls.IsKeyDown("ESCAPE"));
        rig.EndFrame();
    }
}

TEST(Controls_DI7, ShortClickWithinOneFrameReadsAsPressed)
{
    InputRig rig;
    Controls_DI7& controls = rig.Make();
    rig.fake.mouse.SetButton(0, true);
    // Both items wait in the buffer when the frame begins, and the state already says released.
    rig.fake.mouse.SetButton(0, false);
    rig.BeginFrame();
    // The press is held for this one frame, so code that asks IsKeyDown sees the click too. The
    // next frame, with no new items, reads it as up.
    EXPECT_TRUE(controls.IsKeyDown("MOUSE1"));
    EXPECT_TRUE(controls.IsKeyPressed("MOUSE1"));
    rig.EndFrame();
    rig.BeginFrame();
    EXPECT_FALSE(controls.IsKeyDown("MOUSE1"));
    rig.EndFrame();
}

} // namespace
