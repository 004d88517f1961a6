// The logos screen and the in-game display drawn on Mesa from the generated
// data tree: both splash pictures appear in turn over black, and a level's
// display shows its souls and energy bars at their values, the level number
// and the score where the models put them, with a log free of complaints.
// KESTREL_KEEP_PICTURES=<folder> keeps the pictures as BMP files.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gui/GUIManager.h"
#include "game/LookRig.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/level/GUIGameLogicWindow.h"
#include "game/screens/menus/GUILogosWindow.h"
#include "game/screens/HudFixture.h"

using namespace KestrelEngine;
using namespace Vorlane;
using GameFramework::WindowAction;
using LookTest::RegionOf;
using LookTest::Shot;

namespace {

class GameScreensLook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(rig.Start()); }

    LookTest::LookRig rig;
};

TEST_F(GameScreensLook, TheLogosShowBothPicturesInTurnOverBlack)
{
    GUILogosWindow logos(rig.engine.get());
    ASSERT_NE(logos.GetFirstSplash(), nullptr);
    ASSERT_NE(logos.GetSecondSplash(), nullptr);
    int done = 0;
    rig.update = [&] {
        logos.Update();
        if (logos.action == WindowAction::Done)
            ++done;
    };
    logos.Show();
    rig.Frame();
    const Shot black = rig.Capture("logos_start");
    rig.Frames(100); // 2 s: the second picture held
    const Shot publisher = rig.Capture("logos_publisher");
    rig.Frames(100); // 4 s: between the two, black
    const Shot between = rig.Capture("logos_between");
    rig.Frames(150); // 7 s: the first picture held
    const Shot studio = rig.Capture("logos_studio");
    EXPECT_LT(black.MeanBrightness(), 10);
    EXPECT_LT(between.MeanBrightness(), 10);
    EXPECT_GT(publisher.MeanBrightness(), 60);
    EXPECT_GT(studio.MeanBrightness(), 60);
    // The publisher's golden ring crosses the screen's middle column above
    // the centre; the studio's dark body lies on it.
    EXPECT_GT(publisher.Brightness(400, 450), 400);
    EXPECT_LT(studio.Brightness(400, 330), studio.Brightness(400, 420));
    // Each picture's caption is written in letters, not drawn as blocks: in
    // a row of blocks every column is lit in one run, while letters (o, e, g,
    // the dot of an i) break many columns into two or more.
    auto brokenColumns = [](const Shot& shot, float middle) {
        int broken = 0;
        for (float x = 150.0f; x < 650.0f; x += 1.0f) {
            int runs = 0;
            bool lit = false;
            for (float y = middle - 22.0f; y < middle + 22.0f; y += 1.0f) {
                const bool now = shot.Brightness(x, y) > 450;
                runs += now && !lit ? 1 : 0;
                lit = now;
            }
            broken += runs >= 2 ? 1 : 0;
        }
        return broken;
    };
    EXPECT_GT(brokenColumns(publisher, 150.0f), 30) << "the publisher's caption shows no letters";
    EXPECT_GT(brokenColumns(studio, 130.0f), 30) << "the studio's caption shows no letters";
    rig.Frames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig.Complaints(), "");
}

TEST_F(GameScreensLook, TheDisplayShowsBarsLevelAndScoreWhereTheModelsPutThem)
{
    ASSERT_NO_FATAL_FAILURE(rig.LoadFonts());
    rig.LoadTexts({"common", "game_logic", "statistics"});
    GameData* data = rig.MakeGameData();
    Engine* engine = rig.engine.get();
    HudTest::GameVariables variables(engine->GetConfig());
    ProfileManager profiles(engine->GetMessageManager(), engine->GetFileManager(), nullptr, rig.user.Win("profiles"));
    profiles.SelectProfile(profiles.GetOrCreateProfile(u"Ann"), false);
    profiles.GetCurrentProfile()->SetScore(98765);
    GUIMenuWindowManager manager(nullptr);
    {
        GUIGameLogicWindow hud(engine, &profiles, data, &manager);
        HudTest::TestLevel level(engine, data, 1, 2, 40, 100, false);
        level.board->soulsCollected = 20;
        level.board->timeLeft = 30.0f;
        rig.update = [&] { hud.Update(); };
        level.ShowOn(hud);
        rig.Frames(600); // the bars settle at 0.5 and 0.3
        EXPECT_NEAR(hud.GetManaBar()->GetValue(), 0.5f, 0.001f);
        EXPECT_NEAR(hud.GetEnergyBar()->GetValue(), 0.3f, 0.001f);
        const Shot picture = rig.Capture("game_logic");

        // The fills: lit below their value's height, dark above it. The fill
        // model's box follows the value (frame 0 full, frame 1 empty), so its
        // top is where the lit part ends.
        const BoundingBox& mana = hud.GetManaBar()->GetFillBoundingBox();
        const BoundingBox& energy = hud.GetEnergyBar()->GetFillBoundingBox();
        const float manaTop = mana.centre.y + mana.halfExtent.y;
        const float energyTop = energy.centre.y + energy.halfExtent.y;
        const float manaX = mana.centre.x, energyX = energy.centre.x;
        // Both fills have the same full height; mana stands at 0.5, energy at 0.3.
        EXPECT_NEAR(manaTop - (mana.centre.y - mana.halfExtent.y),
                    0.5f / 0.3f * (energyTop - (energy.centre.y - energy.halfExtent.y)), 2.0f);
        EXPECT_GT(picture.Brightness(manaX, manaTop - 20), picture.Brightness(manaX, manaTop + 20) + 60);
        EXPECT_GT(picture.Brightness(energyX, energyTop - 20), picture.Brightness(energyX, energyTop + 20) + 60);
        // The level number and the score are drawn in their text areas.
        EXPECT_GT(picture.Marks(RegionOf(HudTest::LEVEL_TEXT), 120), 30);
        EXPECT_GT(picture.Marks(RegionOf(HudTest::SCORE_TEXT), 120), 60);

        // The statistics overlay, found as what changes when it is asked
        // for, is drawn beside the souls pillar, not over it.
        variables.statistics = true;
        rig.Frame(0);
        const Shot statistics = rig.Capture("game_logic_statistics");
        LookTest::Region drawn{LookTest::GUI_WIDTH, LookTest::GUI_HEIGHT, 0.0f, 0.0f};
        for (float y = 300.0f; y < 550.0f; y += 1.0f)
            for (float x = 0.0f; x < 300.0f; x += 1.0f)
                if (LookTest::Difference(statistics.AtGui(x, y), picture.AtGui(x, y)) > 60) {
                    drawn.x0 = std::min(drawn.x0, x);
                    drawn.y0 = std::min(drawn.y0, y);
                    drawn.x1 = std::max(drawn.x1, x + 1.0f);
                    drawn.y1 = std::max(drawn.y1, y + 1.0f);
                }
        ASSERT_LT(drawn.x0, drawn.x1) << "no statistics drawn";
        ASSERT_NE(data->gameLogicManaBackgroundModel, nullptr);
        const float pillarRight = data->gameLogicManaBackgroundModel->box.worldMax.x;
        EXPECT_GT(drawn.x0, pillarRight) << "the statistics lie over the souls pillar (from x " << drawn.x0 << ")";
        variables.statistics = false;
        rig.update = nullptr;
    }
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
