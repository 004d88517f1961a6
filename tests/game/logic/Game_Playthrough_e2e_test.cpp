// One player's whole run of the real game over its sample data, headless on
// the manual clock, with every choice made by clicks on the buttons where the
// screens put them and by keys: the logos, a name typed on the welcome
// screen, the main menu, the map, level 1 won (the cheat phrase, F1 and a
// line made by clicking two cells), level complete, level 2 lost (F2), game
// over, the options with the music volume changed, the high scores and the
// exit question. The log stays clean, the player files are on disk, and a
// second start finds the profile, its level result and its volume.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/GameLogicBase.h"
#include "framework/Level.h"
#include "framework/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/board/Board.h"
#include "game/logic/GameLogic.h"
#include "game/logic/PlaythroughDriver.h"

namespace {

namespace fs = std::filesystem;
using Playthrough::PlaythroughDriver;

class GamePlaythrough : public ::testing::Test {
protected:
    // The screen that follows, by clicking its button; fails the step when
    // the screen has no such button or the next screen never comes.
    void ClickAndWait(const std::string& button, const std::string& next)
    {
        ASSERT_TRUE(driver.Click(button)) << "no button " << button << " on " << driver.CurrentScreen();
        ASSERT_TRUE(driver.WaitFor(next))
            << button << " did not lead to " << next << " but to \"" << driver.CurrentScreen() << "\"";
    }
    Vorlane::GameLogic* Logic() const { return static_cast<Vorlane::GameLogic*>(driver.Game().GetGameLogic()); }
    // Clicks the two cells of a move that makes a line, as a player would.
    void PlayAMove()
    {
        Vorlane::Board* board = Logic() ? Logic()->GetBoard() : nullptr;
        ASSERT_NE(board, nullptr);
        if (board->movePairs.size() < 2) { // the board is still settling
            driver.Frames(10);
            return;
        }
        Vorlane::Cell* first = board->movePairs[0];
        Vorlane::Cell* second = board->movePairs[1];
        driver.ClickAt(board->GetCellScreenPosition(first));
        driver.ClickAt(board->GetCellScreenPosition(second));
        driver.Frames(40);
    }
    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    PlaythroughDriver driver;
};

TEST_F(GamePlaythrough, FromTheLogosThroughTwoLevelsToTheExitAndBackAgain)
{
    driver.Start();
    // Without a profile the start-up ends on the welcome screen.
    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Ada");
    ClickAndWait("accept", "main_menu");
    GameFramework::ProfileBase* profile = driver.Game().ProfileList()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), u"Ada");

    // The cheat phrase opens the console with cheat keys; "~" closes it.
    driver.Type(GameFramework::GameBase::CHEAT_PHRASE);
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_GRAVE);
    driver.Frames(30);

    // A new player sees the introduction before the map.
    ASSERT_TRUE(driver.Click("start"));
    ASSERT_TRUE(driver.WaitUntil([&] {
        const std::string s = driver.CurrentScreen();
        return s == "introduction" || s == "map";
    }));
    if (driver.CurrentScreen() == "introduction")
        ClickAndWait("continue", "map");
    ClickAndWait("start", "level");
    ASSERT_NE(Logic(), nullptr);
    EXPECT_EQ(Logic()->GetLevel()->levelIndex, 0u);

    // F1 collects every soul; the next line the player makes wins.
    driver.Frames(60);
    driver.Press(SDL_SCANCODE_F1);
    for (int move = 0; move < 20 && Logic() && Logic()->GetState() == GameFramework::GameLogicBase::STATE_PLAYING;
         ++move)
        ASSERT_NO_FATAL_FAILURE(PlayAMove());
    ASSERT_TRUE(driver.WaitFor("level_complete")) << "no move the player made ended the level";

    // Continue leads to the map, which starts the next level by itself.
    ASSERT_TRUE(driver.Click("continue"));
    ASSERT_TRUE(driver.WaitUntil([&] { return Logic() != nullptr; }));
    ASSERT_TRUE(driver.WaitFor("level"));
    EXPECT_EQ(Logic()->GetLevel()->levelIndex, 1u);

    // F2: the time is up, the level lost.
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(driver.WaitFor("game_over"));
    ClickAndWait("continue", "high_scores");
    // A first game over may bring the relax offer once.
    ASSERT_TRUE(driver.Click("ok"));
    ASSERT_TRUE(driver.WaitUntil([&] {
        const std::string s = driver.CurrentScreen();
        return s == "relax" || s == "main_menu";
    }));
    if (driver.CurrentScreen() == "relax")
        ClickAndWait("no", "main_menu");
    EXPECT_EQ(Logic(), nullptr);

    // Options: the music volume is set where the slider is clicked.
    ClickAndWait("options", "options");
    const float before = driver.Game().GetSoundPlayer()->GetMusicVolume();
    ASSERT_TRUE(driver.ClickSlider("music_slider", 0.8f));
    const float chosen = driver.Game().GetSoundPlayer()->GetMusicVolume();
    EXPECT_GT(std::fabs(chosen - before), 0.1f) << before << " -> " << chosen;
    ClickAndWait("apply", "main_menu");
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), chosen);

    ClickAndWait("high_scores", "high_scores");
    ClickAndWait("ok", "main_menu");
    ClickAndWait("exit", "exit");
    ASSERT_TRUE(driver.Click("yes"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Game().IsQuitRequested(); }, 300));
    driver.Stop();

    const std::vector<std::string> expected = {"logos",          "welcome",   "main_menu",   "map",         "level",
                                               "level_complete", "level",     "game_over",   "high_scores", "main_menu",
                                               "options",        "main_menu", "high_scores", "main_menu",   "exit"};
    std::vector<std::string> reached;
    for (const std::string& screen : driver.ReachedScreens())
        if (screen != "introduction" && screen != "relax" && screen != "level_loading" &&
            (reached.empty() || reached.back() != screen))
            reached.push_back(screen);
    // The map between the two levels may start the next one before it has
    // settled, so it is not required there.
    reached.erase(std::remove(reached.begin() + 5, reached.end(), "map"), reached.end());
    EXPECT_EQ(reached, expected);

    const std::string log = driver.LogText();
    EXPECT_NE(log.find("Log end"), std::string::npos);
    for (const char* bad : {"Error:", "Warning:", "PROGRAM ABORTING", "allback", "not found", "issing", "Failed"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    EXPECT_EQ(Count(log, "Loading level 1-1..."), 1u);
    EXPECT_EQ(Count(log, "Loading level 1-2..."), 1u);
    const fs::path folder = driver.UserFolder();
    EXPECT_TRUE(fs::exists(folder / "profiles.pmf"));
    EXPECT_TRUE(fs::exists(folder / "high_scores.hsf"));
    std::size_t profileFiles = 0;
    if (fs::exists(folder / "profiles"))
        for (const auto& entry : fs::directory_iterator(folder / "profiles"))
            if (entry.path().extension() == ".prf")
                ++profileFiles;
    EXPECT_EQ(profileFiles, 1u);

    // A second start goes to the main menu with the profile, its result of
    // level 1 (and none of the lost level 2) and its volume.
    driver.Start();
    ASSERT_TRUE(driver.WaitFor("main_menu"));
    profile = driver.Game().ProfileList()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), u"Ada");
    EXPECT_NE(profile->FindResult(profile->GetHighScoreKey(), 0, 0), nullptr);
    EXPECT_EQ(profile->FindResult(profile->GetHighScoreKey(), 0, 1), nullptr);
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), chosen);
    EXPECT_FLOAT_EQ(driver.Game().GetSoundPlayer()->GetMusicVolume(), chosen);
    ClickAndWait("exit", "exit");
    ASSERT_TRUE(driver.Click("yes"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Game().IsQuitRequested(); }, 300));
    driver.Stop();
    const std::string second = driver.LogText();
    EXPECT_EQ(second.find("Error:"), std::string::npos) << second;
    EXPECT_EQ(second.find("Warning:"), std::string::npos) << second;
}

} // namespace
