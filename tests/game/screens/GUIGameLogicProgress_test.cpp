// The progress bar on a headless Engine: its value moves toward the target
// at its speed in either direction and stops there, stands still while its
// parent is hidden, and is drawn at frame 1 - value, clamped.
#include "game/screens/level/GUIGameLogicProgress.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/HudFixture.h"

using namespace KestrelEngine;
using namespace HudTest;
using Vorlane::GUIGameLogicProgress;

namespace {

// Each frame updates the bar toward the target member, so a test steers it just by assigning
// target. Frames last 0.02 s and the bar's speed is 0.1 per second, which makes 0.002 per frame.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model files have to be on disk before the engine starts and the fixture fills its
        // data from them.
        HudFixture::WriteModels(rig);
        rig.Start();
        fixture = std::make_unique<HudFixture>(rig);
        fixture->Fill();
        // The bar's windows hang under this parent, whose shown flag the hidden-parent test
        // switches off and on.
        parent = rig.gui->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(), Vector2(), nullptr, nullptr);
        const Vorlane::GameData& d = *fixture->data;
        bar = std::make_unique<GUIGameLogicProgress>(rig.engine.get(), fixture->data.get(), 0.1f,
                                                     d.gameLogicManaBackgroundModel, d.gameLogicManaModel,
                                                     d.gameLogicManaTextAreaModel, parent);
        rig.onUpdate = [this] { bar->Update(Color(1, 1, 1, 1), target); };
    }
    void TearDown() override
    {
        // The hook uses the bar, and the bar hangs under the parent, so they are taken down in
        // that order, with the model data last.
        rig.onUpdate = nullptr;
        bar.reset();
        rig.gui->DestroyGUIWindow(parent);
        fixture.reset();
    }
    // The fill model's clip serves as the gauge: frame 0 is a full bar and frame 1 an empty one.
    float Frame() const { return bar->GetFillWindow()->GetModel()->GetAnimation()->currentFrame; }

    MenuRig rig;
    std::unique_ptr<HudFixture> fixture;
    GUIWindow* parent = nullptr;
    std::unique_ptr<GUIGameLogicProgress> bar;
    float target = 0.0f;
};

TEST_F(ProgressTest, MovesToTheTargetAtItsSpeedAndStays)
{
    // The seconds are distance over speed: from 0.3 to 0.5 is 0.2 / 0.1 = 2 s, from 0.3 to 0.2 is
    // 1 s. The last row starts on its target and needs no time.
    struct Case {
        float start, target, seconds;
    } cases[] = {{0.3f, 0.5f, 2.0f}, {0.3f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        bar->Show(c.start);
        target = c.target;
        // Adding 0.5 rounds to the nearest frame, because 2 / 0.02 in floats may fall just below
        // 100 and would be cut to 99.
        const int frames = int(c.seconds / 0.02f + 0.5f);
        if (frames > 1) {
            // One frame short of the goal, the first case stands near 0.498. This catches a bar
            // that jumps or runs too fast.
            rig.Frames(frames - 1);
            EXPECT_NE(bar->GetValue(), c.target) << "not before " << c.seconds << " s";
        }
        // Runs the missing last frame. The row with no distance runs none, so Show alone must have
        // set its value.
        rig.Frames(frames > 1 ? 1 : 0);
        EXPECT_NEAR(bar->GetValue(), c.target, 1e-4f);
        // Another second would carry a bar that did not stop a further 0.1 past the target.
        rig.Frames(50);
        EXPECT_NEAR(bar->GetValue(), c.target, 1e-4f) << "and stays";
        EXPECT_NEAR(Frame(), 1.0f - c.target, 1e-4f);
    }
}

TEST_F(ProgressTest, HiddenParentKeepsTheValue)
{
    bar->Show(0.3f);
    target = 1.0f;
    parent->ClearFlags(GUI_WINDOW_SHOWN);
    // These 100 frames are 2 s, enough to move a shown bar by 0.2.
    rig.Frames(100);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.3f);
    parent->SetFlags(GUI_WINDOW_SHOWN);
    rig.Frame();
    EXPECT_GT(bar->GetValue(), 0.3f);
}

TEST_F(ProgressTest, ValuesOutsideZeroToOneDrawFullOrEmpty)
{
    bar->Show(1.3f);
    // The target equals the start, so the value does not move and only the drawing is tested.
    // Unclamped, 1 - 1.3 would give frame -0.3, and the second case 1 - (-0.2) = 1.2.
    target = 1.3f;
    rig.Frame();
    EXPECT_FLOAT_EQ(Frame(), 0.0f);
    bar->Show(-0.2f);
    target = -0.2f;
    rig.Frame();
    EXPECT_FLOAT_EQ(Frame(), 1.0f);
}

TEST_F(ProgressTest, ShowAndHideTouchOnlyTheFillAndTheLabelArea)
{
    bar->Hide();
    EXPECT_FALSE(bar->GetFillWindow()->IsVisible());
    EXPECT_FALSE(bar->GetTextAreaWindow()->IsVisible());
    bar->Show(0.5f);
    EXPECT_TRUE(bar->GetFillWindow()->IsVisible());
    EXPECT_TRUE(bar->GetTextAreaWindow()->IsVisible());
    EXPECT_FALSE(bar->GetFrameControl()->IsVisible()) << "the frame is the owner's";
    EXPECT_NEAR(bar->GetTextAreaWindow()->position.x, MANA_TEXT.x0, 0.01f);
    EXPECT_NEAR(bar->GetTextAreaWindow()->size.x, MANA_TEXT.x1 - MANA_TEXT.x0, 0.01f);
}

} // namespace
