// The level-complete screen, the in-game menu, the game-over dialog, the
// options, the high scores and the continue question drawn on Mesa from the
// generated data tree. Each picture must show light text inside its frame;
// the log stays free of complaints. KESTREL_KEEP_PICTURES=<folder> keeps the
// pictures as BMP files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "framework/players/HighScoresTable.h"
#include "framework/sound/SoundPlayer.h"
#include "game/LookRig.h"
#include "game/screens/menus/GUIContinueGameLogicWindow.h"
#include "game/screens/level/GUIGameLogicGameExitWindow.h"
#include "game/screens/level/GUIGameLogicMenuWindow.h"
#include "game/screens/menus/GUIGameOverWindow.h"
#include "game/screens/menus/GUIHighScoresWindow.h"
#include "game/screens/level/GUILevelCompleteWindow.h"
#include "game/screens/menus/GUIOptionsWindow.h"

using namespace KestrelEngine;
using namespace Vorlane;

namespace {

// Holds what the tests share: a started rig with fonts, texts, levels, one profile and open menus.
// A test builds a screen, makes rig.update call that screen's Update, shows it, waits in
// ShowUntilSettled and counts light pixels with Shoot. Since rig.update is one function, moving to
// the next screen means assigning a new one that also updates the old screen for as long as it is
// closing.
class DialogScreensLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper leaves just that helper. The wrapper turns it into a
        // return from SetUp too, so later steps do not run on a half-started rig.
        ASSERT_NO_FATAL_FAILURE(rig.Start());
        ASSERT_NO_FATAL_FAILURE(rig.LoadFonts());
        rig.LoadTexts({"common", "game_logic", "game_logic_menu", "game_logic_exit", "game_logic_pause",
                       "level_complete", "game_over", "options", "high_scores", "continue_game_logic"});
        rig.MakeGameData();
        rig.LoadLevels();
        rig.MakeProfiles({u"Ann"});
        sounds = std::make_unique<GameFramework::SoundPlayer>(rig.engine.get(), 0.8f, 0.6f);
        ASSERT_NO_FATAL_FAILURE(rig.OpenMenus());
    }
    void TearDown() override
    {
        // The function still refers to windows that were locals of the test body and are already
        // destroyed, so it is dropped before anything else is taken down.
        rig.update = nullptr;
        // Goes before the rig, which owns the engine the player was built on.
        sounds.reset();
    }
    // Light pixels of the picture in a GUI rectangle.
    int Shoot(const std::string& name, float x0, float y0, float x1, float y1)
    {
        return rig.Capture(name).Light({x0, y0, x1, y1}, 600);
    }
    template <class Screen>
    void ShowUntilSettled(Screen& screen)
    {
        // The fade is a float that is stepped towards full, so the test is for nearly 1 and not
        // for equality. ASSERT_TRUE needs a function returning void, and its failure returns from
        // this helper, not from the calling test.
        ASSERT_TRUE(rig.RunUntil([&] { return screen.GetFade() > 0.9999f; }));
        // Leaves time for whatever still moves once the fade is complete.
        rig.Frames(60);
    }

    LookTest::LookRig rig;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
};

TEST_F(DialogScreensLook, InGameScreensAreReadable)
{
    rig.background->HideForGame();
    // The dialogs are shown over a hidden menu scene, so its closing has to be finished before the
    // first one opens.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.background->IsCaptionPlateClosed(); }));
    GUIWindow* parent = rig.background->GetMenuParentWindow();

    GUILevelCompleteWindow complete(rig.engine.get(), rig.data.get(), sounds.get(), rig.levels.get(),
                                    rig.profiles.get(), rig.manager.get(), parent);
    // No level is played here, so this stands in for it: when the screen has started the energy
    // count and the captured energy is still about zero, it is set to one half. The screen then
    // has something to count and draw.
    rig.update = [&] {
        if (rig.manager->energyCountStarted && rig.manager->capturedEnergy < 0.0001f)
            rig.manager->capturedEnergy = 0.5f;
        complete.Update();
    };
    complete.energyBonusMax = 400;
    complete.Show(GameFramework::LevelPosition(0, 1), 30.0f);
    ShowUntilSettled(complete);
    // Beyond the usual settling, this gives the energy count time to run before the picture is
    // taken.
    rig.Frames(150);
    // The count is a floor, not an exact figure. It tells a picture with text from an empty one
    // and leaves room for small drawing differences.
    EXPECT_GT(Shoot("dialogs_level_complete", 150, 100, 650, 500), 200);
    // As the continue button does; the flow hides the screen once it has closed.
    complete.SetOpen(false);

    GUIGameLogicMenuWindow menu(rig.engine.get(), sounds.get(), rig.profiles.get(), rig.data.get(), rig.manager.get(),
                                parent);
    // The finished screen keeps its updates, since closing takes several frames; without them the
    // wait for its frame window to vanish would not end in success.
    rig.update = [&] {
        complete.Update();
        menu.Update();
    };
    ASSERT_TRUE(rig.RunUntil([&] { return !complete.GetFrameWindow()->IsVisible(); }));
    complete.Hide();
    // The next level hides the menu scene again.
    rig.background->HideForGame();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.background->IsCaptionPlateClosed(); }));
    menu.Show();
    ShowUntilSettled(menu);
    EXPECT_GT(Shoot("dialogs_game_menu", 150, 100, 650, 500), 200);
    menu.Hide();

    GUIGameOverWindow over(rig.engine.get(), sounds.get(), rig.data.get(), rig.manager.get(), parent);
    // The menu was only just told to hide, so it is updated beside the next dialog until its own
    // frame window is gone.
    rig.update = [&] {
        menu.Update();
        over.Update();
    };
    ASSERT_TRUE(rig.RunUntil([&] { return !menu.GetFrameWindow()->IsVisible(); }));
    // A later level is lost.
    rig.background->HideForGame();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.background->IsCaptionPlateClosed(); }));
    over.Show();
    ShowUntilSettled(over);
    EXPECT_GT(Shoot("dialogs_game_over", 200, 150, 600, 450), 100);
    // Asked once at the end, after all three screens have been drawn.
    EXPECT_EQ(rig.Complaints(), "");
}

// The close button's question, whose title and answer the menu-exit and
// restart dialogs share, shows its three lines over the level.
TEST_F(DialogScreensLook, TheLevelExitQuestionIsReadable)
{
    rig.background->HideForGame();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.background->IsCaptionPlateClosed(); }));
    GUIGameLogicGameExitWindow leave(rig.engine.get(), sounds.get(), rig.data.get(), rig.manager.get(),
                                     rig.background->GetMenuParentWindow());
    rig.update = [&] { leave.Update(); };
    leave.Show();
    ShowUntilSettled(leave);
    // A smaller rectangle and a lower floor than for the large screens, as only three lines of
    // text are expected in it.
    EXPECT_GT(Shoot("dialogs_game_exit", 240, 290, 560, 400), 100);
    EXPECT_EQ(rig.Complaints(), "");
}

TEST_F(DialogScreensLook, MenuScreensAreReadable)
{
    GUIWindow* parent = rig.background->GetMenuParentWindow();
    GUIOptionsWindow options(rig.engine.get(), sounds.get(), rig.profiles.get(), rig.data.get(), rig.manager.get(),
                             parent, rig.background.get());
    rig.update = [&] { options.Update(); };
    options.Show();
    ShowUntilSettled(options);
    EXPECT_GT(Shoot("dialogs_options", 150, 100, 650, 500), 200);
    options.Hide();

    GameFramework::HighScoresTable table(rig.engine.get(), 10, rig.user.Win("profiles"));
    // Scores fall by 150 a step, from 1200 for Player A to 300 for Player G.
    for (int i = 0; i < 7; ++i)
        table.AddEntry(u"Player " + std::u16string(1, char16_t(u'A' + i)), 0, 1200 - 150 * i);
    // Her 800 lies between Player C with 900 and Player D with 750, so the new entry belongs
    // inside the list and not at an end. The entry is added last, and the pointer is handed to
    // Show below.
    GameFramework::HighScoreEntry* added = table.AddEntry(u"Ann", 0, 800);
    GUIHighScoresWindow scores(rig.engine.get(), rig.profiles.get(), sounds.get(), &table, rig.data.get(),
                               rig.manager.get(), parent, rig.background.get());
    // The options screen has been told to hide but still needs updates to finish closing while the
    // scores come up.
    rig.update = [&] {
        options.Update();
        scores.Update();
    };
    scores.Show(GUIHighScoresWindow::MODE_GAME_OVER, added);
    ShowUntilSettled(scores);
    EXPECT_GT(Shoot("dialogs_high_scores", 280, 160, 540, 380), 200);
    scores.Hide();

    // Position and score are set before the question is shown, so that there is a game under way
    // for it to ask about.
    rig.profiles->GetCurrentProfile()->SetCurrentPosition({1, 2});
    rig.profiles->GetCurrentProfile()->SetScore(4321);
    GUIContinueGameLogicWindow ask(rig.engine.get(), sounds.get(), rig.data.get(), rig.profiles.get(),
                                   rig.manager.get(), parent, rig.background.get());
    // The replaced function no longer touches the options screen; only the one now closing and the
    // one now opening are updated.
    rig.update = [&] {
        scores.Update();
        ask.Update();
    };
    ask.Show();
    ShowUntilSettled(ask);
    EXPECT_GT(Shoot("dialogs_continue", 150, 100, 650, 500), 200);
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
