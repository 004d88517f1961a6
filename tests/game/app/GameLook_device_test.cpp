// The real game over the generated data on Mesa, as a player gets there:
// the main menu, the campaign map, level 1-1, the level won and its level
// complete screen, then (the next level lost) back through the main menu to
// the map with the won level marked behind the player. Each stop is captured and checked region by
// region where the screens placed their texts, buttons, nodes and items this
// frame; a failing picture is kept in <build>/game_look_failures. The log
// stays free of warnings. KESTREL_KEEP_PICTURES=<folder> keeps every picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/app/PlaythroughDriver.h"
#include "game/app/ScreenChecks.h"

namespace {

using Playthrough::ClickAndWait;
using Playthrough::Logic;
using Playthrough::PlaythroughDriver;

class GameLook : public ::testing::Test {
protected:
    PlaythroughDriver driver;
    ScreenChecks::Looker looker{driver, "game_look_failures"};
};

TEST_F(GameLook, TheMenuTheMapALevelWonAndTheMapAgainShowWhatTheScreensPlace)
{
    driver.Start();
    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Tester");
    ClickAndWait(driver, "accept", "main_menu");
    Playthrough::TypeTheCheats(driver);
    driver.Frames(45);
    looker.Look("main_menu", "game_main_menu");

    ASSERT_NO_FATAL_FAILURE(Playthrough::OpenTheMap(driver));
    driver.Frames(45);
    looker.Look("map", "game_map");
    Vorlane::GUIMapElement* first = driver.Game().Map()->GetNodes().at(0);
    ASSERT_EQ(first->GetState(), Vorlane::GUIMapElement::STATE_SELECTED);
    const TestSupport::Pixel current = ScreenChecks::NodeLook(looker.LastShot(), *first);

    ClickAndWait(driver, "start", "level");
    driver.Frames(90);
    looker.Look("level", "game_level");

    ASSERT_NO_FATAL_FAILURE(Playthrough::WinTheLevel(driver));
    // The souls and then the energy are counted before the screen rests.
    driver.Frames(150);
    looker.Look("level_complete", "game_level_complete");

    // Continue goes on to level 1-2; losing it (F2) leads through game over
    // and the high scores back to the main menu, and from there to the map.
    ASSERT_NO_FATAL_FAILURE(Playthrough::ContinueToTheSecondLevel(driver));
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(driver.WaitFor("game_over"));
    ClickAndWait(driver, "continue", "high_scores");
    ASSERT_NO_FATAL_FAILURE(Playthrough::LeaveTheHighScores(driver));
    ASSERT_NO_FATAL_FAILURE(Playthrough::OpenTheMap(driver));
    driver.Frames(45);
    looker.Look("map", "game_map_level_won", ScreenChecks::WonLevelBehind(driver, current));

    ClickAndWait(driver, "back", "main_menu");
    ClickAndWait(driver, "exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
    driver.Stop();
    Playthrough::ExpectCleanLog(driver.LogText(),
                                {"Error:", "Warning:", "allback", "not found", "issing", "annot open"});
}

} // namespace
