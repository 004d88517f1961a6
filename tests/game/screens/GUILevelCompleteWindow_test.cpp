// The level-complete screen on a headless Engine, with the in-game display's
// part played by the test (it captures the energy left when the count
// starts): the souls and energy count-up, the bonus summed exactly and saved,
// a continue press mid-count, relax mode, the last level of a stage, a stage
// without souls; and the upgrade view's waiting and fade.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/forge/LevelListWriter.h"
#include "engine/gui/GUIButton.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "game/logic/Profile.h"
#include "game/screens/DialogRig.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/level/GUILevelCompleteWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"
#include "platform/dinput/KeyCodes.h"

using namespace KestrelEngine;
using namespace DialogTest;
using GameFramework::LevelPosition;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

class LevelCompleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stage 0: two levels of 10 souls; stage 1: one level without souls.
        d.screens.rig.Write(Forge::StageListPath(1).substr(5), Forge::BuildStageList({{"b", 5, "e", 0, 60}}));
        d.Start();
        profile = d.screens.Select(u"Ann");
        profile->SetScore(1000);
        profile->Save();
        d.screens.background->HideForGame();
        ASSERT_TRUE(d.screens.rig.RunUntil([&] { return d.screens.background->IsCaptionPlateClosed(); }));
        auto& s = d.screens;
        screen = s.Add(std::make_unique<GUILevelCompleteWindow>(s.rig.engine.get(), s.fixture->data.get(),
                                                                d.sounds.get(), s.levels.get(), s.profiles.get(),
                                                                s.manager.get(), s.background->GetMenuParentWindow()));
    }
    void Show(uint32_t stage, uint32_t level, bool relax)
    {
        screen->energyBonusMax = 400; // 10 points x 40 souls
        screen->relax = relax;
        screen->Show(LevelPosition(stage, level), 12.0f);
        // The in-game display: its energy bar reads 0.6 when the count starts.
        d.screens.watch = [this] {
            auto* m = d.screens.manager.get();
            if (m->energyCountStarted && m->capturedEnergy < 0.0001f)
                m->capturedEnergy = 0.6f;
            if (m->energyCountStarted)
                energySeen = true;
            if (DialogRig::HasTextKey(screen->GetTextLineWindow(), "LEVEL_COMPLETE_ENERGY_BONUS"))
                energyTextSeen = true;
            if (action == WindowAction::None)
                action = screen->action;
        };
    }
    int32_t SavedScore()
    {
        auto& s = d.screens;
        ProfileManager reread(s.rig.engine->GetMessageManager(), s.rig.engine->GetFileManager(), nullptr,
                              s.rig.folder.Win("user"));
        return reread.FindProfile(u"Ann")->GetScore();
    }
    bool UntilAction()
    {
        return d.screens.rig.RunUntil([this] { return action != WindowAction::None; });
    }

    DialogRig d;
    Profile* profile = nullptr;
    GUILevelCompleteWindow* screen = nullptr;
    WindowAction action = WindowAction::None;
    bool energySeen = false;
    bool energyTextSeen = false;
};

TEST_F(LevelCompleteTest, TheEnergyBonusSumsExactlyWithOrWithoutAnEarlyContinue)
{
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "continue during the soul count" : "continue after the counts");
        profile->SetScore(1000);
        action = WindowAction::None;
        Show(0, 0, false);
        if (early) {
            ASSERT_TRUE(d.screens.rig.RunUntil([&] { return d.screens.manager->manaCountStarted; }));
            d.screens.rig.Frames(10);
            ASSERT_LT(screen->GetManaBar()->GetValue(), 0.45f);
        } else {
            ASSERT_TRUE(d.screens.rig.RunUntil([&] { return screen->GetEnergyPointsCounted() == 240; }));
            // It stays at the captured energy's share.
            d.screens.rig.Frames(30);
            EXPECT_EQ(screen->GetEnergyPointsCounted(), 240u);
        }
        d.screens.Click(screen->GetContinueButton());
        EXPECT_FLOAT_EQ(screen->GetManaBar()->GetValue(), 0.5f);
        EXPECT_TRUE(screen->IsHostClearRequested()) << "fading back to the menu look, on the way to the map";
        ASSERT_TRUE(UntilAction());
        EXPECT_EQ(action, WindowAction::Map);
        EXPECT_FALSE(screen->IsHostClearRequested());
        EXPECT_EQ(profile->GetScore(), 1240);
        // Written at once, so quitting in the next level keeps it.
        EXPECT_EQ(SavedScore(), 1240);
        EXPECT_FALSE(d.screens.manager->manaCountStarted);
        EXPECT_FALSE(d.screens.manager->energyCountStarted);
        EXPECT_TRUE(energyTextSeen);
        screen->Hide();
        d.screens.rig.Frames(5);
    }
}

// The souls line belongs to the stage's bar: the second level of a stage of
// two 10-soul levels counts from the first level's points to the stage's.
TEST_F(LevelCompleteTest, TheSoulsLineCountsTheLevelIntoTheStagesPoints)
{
    Show(0, 1, true);
    std::vector<std::u16string> lines;
    for (int frame = 0; frame < 400; ++frame)
        d.FrameWith([&] {
            const std::u16string text =
                DialogRig::FindText(screen->GetManaBar()->GetTextAreaWindow(), Vector2(0.0f, 0.0f));
            if (text != u"<none>" && (lines.empty() || lines.back() != text))
                lines.push_back(text);
        });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), u"GAME_LOGIC_MANNA (100 / 200)");
    EXPECT_EQ(lines.back(), u"GAME_LOGIC_MANNA (200 / 200)");
}

TEST_F(LevelCompleteTest, RelaxModeCountsSoulsButNoEnergy)
{
    Show(0, 1, true);
    bool upgradeLabel = false;
    ASSERT_TRUE(d.screens.rig.RunUntil([&] { return screen->GetManaBar()->GetValue() > 0.9999f; }));
    d.FrameWith([&] {
        upgradeLabel = DialogRig::HasTextKey(screen->GetContinueButton(), "LEVEL_COMPLETE_UPGRADE");
        d.screens.manager->capturedEnergy = 0.6f;
    });
    EXPECT_TRUE(upgradeLabel);
    d.screens.rig.Frames(100);
    EXPECT_FLOAT_EQ(screen->GetEnergyTimer(), 0.0f);
    EXPECT_FALSE(energySeen);
    EXPECT_FALSE(energyTextSeen);
    d.screens.Click(screen->GetContinueButton());
    EXPECT_FALSE(screen->IsHostClearRequested()) << "the place view keeps the host";
    ASSERT_TRUE(UntilAction());
    // The stage's last level leads to the upgrade view.
    EXPECT_EQ(action, WindowAction::Upgrade);
    EXPECT_EQ(profile->GetScore(), 1000);
}

TEST_F(LevelCompleteTest, PicturesShowTheStageAndAStageWithoutSoulsStillEnds)
{
    Show(1, 0, false);
    ASSERT_TRUE(d.screens.UntilShown(screen));
    for (auto [picture, frame] : {std::pair{screen->GetLowerPicture(), 2u}, std::pair{screen->GetUpperPicture(), 3u}}) {
        const AnimationControl* a = picture->GetMainWindow()->GetModel()->GetAnimation();
        EXPECT_EQ(a->GetFrameA(), frame);
    }
    // Nothing to count toward: the texts read 0 of 0 and the energy still counts.
    ASSERT_TRUE(d.screens.rig.RunUntil([&] { return screen->GetEnergyPointsCounted() == 240; }));
    std::u16string mana;
    d.FrameWith([&] { mana = DialogRig::FindText(screen->GetManaBar()->GetTextAreaWindow(), Vector2(0.0f, 0.0f)); });
    EXPECT_EQ(mana, u"GAME_LOGIC_MANNA (0 / 0)");
    d.screens.Click(screen->GetContinueButton());
    ASSERT_TRUE(UntilAction());
    EXPECT_EQ(action, WindowAction::Upgrade);
}

TEST_F(LevelCompleteTest, UpgradeViewWaitsForTheHostThenForAKeyAfterOneSecond)
{
    d.screens.background->HideForGame();
    auto& s = d.screens;
    GUIUpgradeWindow view(s.rig.engine.get(), nullptr, s.manager.get(), s.background->GetMenuParentWindow());
    s.watch = [&] { view.Update(); };
    view.Show(GUIUpgradeWindow::MODE_STAGE);
    ASSERT_TRUE(s.rig.RunUntil([&] { return view.GetTextWindow()->IsVisible(); }));
    // A key at 0.8 s is ignored, one at 1.1 s starts the fade and the text vanishes.
    s.rig.RunUntil([&] { return view.GetTimer() >= 0.8f; });
    s.rig.input.keyboard.SetKey(Platform::DIK_SPACE, true);
    s.rig.Frame();
    s.rig.input.keyboard.SetKey(Platform::DIK_SPACE, false);
    EXPECT_TRUE(view.IsActive());
    s.rig.RunUntil([&] { return view.GetTimer() >= 1.1f; });
    s.rig.input.keyboard.SetKey(Platform::DIK_SPACE, true);
    s.rig.Frame();
    s.rig.input.keyboard.SetKey(Platform::DIK_SPACE, false);
    EXPECT_FALSE(view.IsActive());
    EXPECT_FLOAT_EQ(view.GetTextAlpha(), 0.0f);
    WindowAction seen = WindowAction::None;
    s.watch = [&] {
        view.Update();
        if (seen == WindowAction::None)
            seen = view.action;
    };
    ASSERT_TRUE(s.rig.RunUntil([&] { return seen != WindowAction::None; }));
    EXPECT_EQ(seen, WindowAction::StageComplete);
    view.Hide();
    s.watch = nullptr;
}

} // namespace
