// The double-click detector on a headless Engine with scripted mouse input
// and the manual clock: press, release, press, release on one button within
// 0.6 s of the first press; other buttons restart, empty space ends, hidden
// buttons are never found.
#include "tools/GUIDoubleClickDetecter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "game/screens/MenuRig.h"

using namespace KestrelEngine;
using GameTools::GUIDoubleClickDetecter;

namespace {

// Drives a GUIDoubleClickDetecter with a mouse and a clock that the tests move by hand. SetUp
// registers two buttons side by side and hooks the detecter's Update into the rig's frame
// callback, so running a frame moves time on and lets the detecter look at the mouse. A completed
// double click is appended to completions, which the tests count. CursorAt, Press and Release
// change the input first and then run one frame, so the order of calls is the order of events the
// detecter sees.
class DoubleClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Start();
        detecter = std::make_unique<GUIDoubleClickDetecter>(rig.engine.get());
        a = rig.gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(100, 100), Vector2(100, 100), nullptr, nullptr);
        b = rig.gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(400, 100), Vector2(100, 100), nullptr, nullptr);
        detecter->AddButton(a);
        detecter->AddButton(b);
        rig.onUpdate = [this] {
            detecter->Update();
            if (detecter->IsDoubleClicked())
                completions.push_back(detecter->GetButton());
        };
    }
    void TearDown() override
    {
        // The callback dereferences detecter, so it is dropped before the detecter is destroyed.
        rig.onUpdate = nullptr;
        detecter.reset();
    }
    // Takes a point in the 800 x 600 space the buttons are placed in, y down, and turns it into a
    // 640 x 480 cursor position with y flipped: (150, 150), the middle of a, becomes (120, 359).
    void CursorAt(float x, float y)
    {
        rig.engine->GetControls()->SetCursorPosition(Vector2(x * 640.0f / 800.0f, 479.0f - y * 480.0f / 600.0f));
        rig.Frame(0.01f);
    }
    void Press(float seconds = 0.05f)
    {
        rig.input.mouse.SetButton(0, true);
        rig.Frame(seconds);
    }
    void Release(float seconds = 0.05f)
    {
        rig.input.mouse.SetButton(0, false);
        rig.Frame(seconds);
    }
    float Now() const { return rig.engine->GetTimerManager()->GetMainTimer()->GetTime(); }
    void Click()
    {
        Press();
        Release();
    }

    MenuTest::MenuRig rig;
    std::unique_ptr<GUIDoubleClickDetecter> detecter;
    GUIButton* a = nullptr;
    GUIButton* b = nullptr;
    std::vector<GUIButton*> completions;
};

TEST_F(DoubleClickTest, TwoQuickClicksCompleteOnTheSecondReleaseForOneUpdate)
{
    CursorAt(150, 150);
    Press();
    EXPECT_EQ(detecter->GetButton(), a);
    EXPECT_EQ(detecter->GetClickCount(), 1u);
    Release();
    // The count goes up on the release, not on the second press, so 2 means one full click is
    // behind and the second is awaited or held.
    EXPECT_EQ(detecter->GetClickCount(), 2u);
    Press();
    EXPECT_TRUE(completions.empty());
    rig.input.mouse.SetButton(0, false);
    rig.Frame(0.05f);
    EXPECT_TRUE(detecter->IsDoubleClicked());
    EXPECT_TRUE(detecter->IsDoubleClickedOn(a));
    EXPECT_FALSE(detecter->IsDoubleClickedOn(b));
    rig.Frame(0.05f);
    EXPECT_FALSE(detecter->IsDoubleClicked()) << "set in one update only";
    EXPECT_EQ(detecter->GetButton(), a) << "the button stays stored";
    ASSERT_EQ(completions.size(), 1u);
}

TEST_F(DoubleClickTest, TheSecondReleaseMustComeWithinTheWindow)
{
    // The second release just inside and just outside 0.6 s after the first press.
    const struct {
        float release;
        bool completes;
    } cases[] = {{0.58f, true}, {0.62f, false}};
    CursorAt(150, 150);
    for (const auto& c : cases) {
        completions.clear();
        // Longer than the 0.6 s window, so nothing from the previous case can count towards this
        // one.
        rig.Frame(0.7f);
        Press();
        const float first = detecter->GetFirstPressTime();
        Release();
        Press();
        // Fills the time up to 0.01 s before the wanted release. With about 0.1 s gone since the
        // first press, the 0.58 case waits 0.47 s here and the last 0.01 s passes in Release.
        rig.Frame(c.release - 0.01f - (Now() - first));
        Release(0.01f);
        EXPECT_NEAR(Now() - first, c.release, 0.005f); // the clock counts whole milliseconds
        EXPECT_EQ(completions.size(), c.completes ? 1u : 0u) << c.release;
    }

    completions.clear();
    rig.Frame(0.7f);
    Click();
    Press();
    rig.Frame(0.6f); // held past 0.6 s after the first press
    EXPECT_EQ(detecter->GetClickCount(), 2u);
    Release();
    EXPECT_TRUE(completions.empty());

    // Three quick clicks give one double click; the third press starts anew.
    rig.Frame(0.7f);
    Click();
    Click();
    Press();
    // The second release completed the double click and used up both clicks, so the third press
    // counts as a first one.
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(detecter->GetClickCount(), 1u);
    Release();
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(DoubleClickTest, AnotherButtonRestartsAndEmptySpaceEnds)
{
    CursorAt(150, 150);
    Click();
    CursorAt(450, 150);
    // Only about 0.11 s after the press on a, so it is the change of button that restarts the
    // count, not the time limit.
    Press();
    EXPECT_EQ(detecter->GetButton(), b);
    EXPECT_EQ(detecter->GetClickCount(), 1u) << "restarted on the other button";
    Release();
    Click();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], b);

    rig.Frame(0.7f);
    Click();
    CursorAt(300, 400);
    Press();
    EXPECT_EQ(detecter->GetFirstPressTime(), -1.0f) << "a press on nothing ends the sequence";
    Release();
    CursorAt(450, 150);
    // This release comes about 0.27 s after the first press on b, well inside the window; it would
    // complete a double click had the press on empty space not ended the sequence.
    Click();
    EXPECT_EQ(completions.size(), 1u) << "one click on b is no double click";
}

TEST_F(DoubleClickTest, HiddenAndRemovedButtonsAreNeverFound)
{
    // c lies under a and was registered after it.
    GUIButton* c = rig.gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(120, 120), Vector2(50, 50), nullptr, nullptr);
    detecter->AddButton(c);
    CursorAt(140, 140);
    Press();
    EXPECT_EQ(detecter->GetButton(), a) << "the first registered button under the cursor";
    Release();
    rig.Frame(0.7f);

    // With a hidden, the same cursor position now finds c beneath it.
    a->ClearFlags(GUI_WINDOW_SHOWN);
    rig.Frame(0.01f);
    Click();
    Click();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], c);

    // Removing null changes nothing; removing c takes the list from three buttons to a and b and
    // drops the stored button, which a completed double click alone leaves in place.
    detecter->RemoveButton(nullptr);
    detecter->RemoveButton(c);
    EXPECT_EQ(detecter->GetButtons().size(), 2u);
    EXPECT_EQ(detecter->GetButton(), nullptr) << "no sequence outlives its button";
    rig.Frame(0.7f);
    Click();
    Click();
    EXPECT_EQ(completions.size(), 1u);
}

} // namespace
