// The real game over the generated data on Mesa, as a player gets there:
// the main menu, the campaign map, level 1-1, the level won and its level
// complete screen, then (the next level lost) back through the main menu to
// the map with the won level marked behind the player. Each stop is captured and checked region by
// region where the screens placed their texts, buttons, nodes and items this
// frame; a failing picture is kept in <build>/game_look_failures. The log
// stays free of warnings. KESTREL_KEEP_PICTURES=<folder> keeps every picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/GameBase.h"
#include "framework/GameLogicBase.h"
#include "framework/Level.h"
#include "game/board/Board.h"
#include "game/logic/GameLogic.h"
#include "game/logic/PlaythroughDriver.h"
#include "game/logic/ScreenChecks.h"

namespace {

using Playthrough::PlaythroughDriver;

class GameLook : public ::testing::Test {
protected:
    void ClickAndWait(const std::string& button, const std::string& next)
    {
        ASSERT_TRUE(driver.Click(button)) << "no button " << button << " on " << driver.CurrentScreen();
        ASSERT_TRUE(driver.WaitFor(next))
            << button << " did not lead to " << next << " but to \"" << driver.CurrentScreen() << "\"";
    }
    Vorlane::GameLogic* Logic() const { return static_cast<Vorlane::GameLogic*>(driver.Game().GetGameLogic()); }
    // The two cells of a move that makes a line, clicked.
    void PlayAMove()
    {
        Vorlane::Board* board = Logic() ? Logic()->GetBoard() : nullptr;
        ASSERT_NE(board, nullptr);
        if (board->GetMoveCount() == 0) {
            driver.Frames(10);
            return;
        }
        driver.ClickAt(board->GetCellScreenPosition(board->GetMoveFirstCell(0)));
        driver.ClickAt(board->GetCellScreenPosition(board->GetMoveSecondCell(0)));
        driver.Frames(40);
    }
    // The first map, or the introduction a new player sees before it.
    void OpenTheMap()
    {
        ASSERT_TRUE(driver.Click("start"));
        ASSERT_TRUE(driver.WaitUntil([&] {
            const std::string s = driver.CurrentScreen();
            return s == "introduction" || s == "map";
        }));
        if (driver.CurrentScreen() == "introduction")
            ClickAndWait("continue", "map");
    }

    PlaythroughDriver driver;
    ScreenChecks::Looker looker{driver, "game_look_failures"};
};

TEST_F(GameLook, TheMenuTheMapALevelWonAndTheMapAgainShowWhatTheScreensPlace)
{
    driver.Start();
    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Tester");
    ClickAndWait("accept", "main_menu");
    driver.Type(GameFramework::GameBase::CHEAT_PHRASE);
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_GRAVE);
    driver.Frames(45);
    looker.Look("main_menu", "game_main_menu");

    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    driver.Frames(45);
    looker.Look("map", "game_map");
    Vorlane::GUIMapElement* first = driver.Game().Map()->GetNodes().at(0);
    ASSERT_EQ(first->GetState(), Vorlane::GUIMapElement::STATE_SELECTED);
    const TestSupport::Pixel current = ScreenChecks::NodeLook(looker.LastShot(), *first);

    ClickAndWait("start", "level");
    driver.Frames(90);
    looker.Look("level", "game_level");

    // F1 collects every soul; the next line made wins.
    driver.Press(SDL_SCANCODE_F1);
    for (int move = 0; move < 20 && Logic() && Logic()->GetState() == GameFramework::GameLogicBase::STATE_PLAYING;
         ++move)
        ASSERT_NO_FATAL_FAILURE(PlayAMove());
    ASSERT_TRUE(driver.WaitFor("level_complete")) << "no move ended the level";
    // The souls and then the energy are counted before the screen rests.
    driver.Frames(150);
    looker.Look("level_complete", "game_level_complete");

    // Continue goes on to level 1-2; losing it (F2) leads through game over
    // and the high scores back to the main menu, and from there to the map.
    ASSERT_TRUE(driver.Click("continue"));
    ASSERT_TRUE(driver.WaitUntil([&] { return Logic() && Logic()->GetLevel()->levelIndex == 1; }));
    ASSERT_TRUE(driver.WaitFor("level"));
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(driver.WaitFor("game_over"));
    ClickAndWait("continue", "high_scores");
    ASSERT_TRUE(driver.Click("ok"));
    ASSERT_TRUE(driver.WaitUntil([&] {
        const std::string s = driver.CurrentScreen();
        return s == "relax" || s == "main_menu";
    }));
    if (driver.CurrentScreen() == "relax")
        ClickAndWait("no", "main_menu");
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    driver.Frames(45);
    looker.Look("map", "game_map_level_won", [&](const ScreenChecks::Shot& shot, ScreenChecks::Report& report) {
        const auto& nodes = driver.Game().Map()->GetNodes();
        if (nodes.size() < 2 || nodes[0]->GetState() != Vorlane::GUIMapElement::STATE_BEHIND ||
            nodes[1]->GetState() != Vorlane::GUIMapElement::STATE_SELECTED) {
            report.Fail("level 1-1 is not behind the player with 1-2 selected");
            return;
        }
        const TestSupport::Pixel won = ScreenChecks::NodeLook(shot, *nodes[0]);
        if (LookTest::Difference(won, current) < 30)
            report.Fail("the won level's node looks as it did while it was the current one: " +
                        ScreenChecks::Describe(won) + " vs " + ScreenChecks::Describe(current));
    });

    ClickAndWait("back", "main_menu");
    ClickAndWait("exit", "exit");
    ASSERT_TRUE(driver.Click("yes"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Game().IsQuitRequested(); }, 300));
    driver.Stop();
    const std::string log = driver.LogText();
    for (const char* bad : {"Error:", "Warning:", "allback", "not found", "issing", "annot open"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
}

} // namespace
