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

#include "framework/Level.h"
#include "framework/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/GameLogic.h"
#include "game/logic/PlaythroughDriver.h"

namespace {

namespace fs = std::filesystem;
using Playthrough::ClickAndWait;
using Playthrough::Logic;
using Playthrough::PlaythroughDriver;

class GamePlaythrough : public ::testing::Test {
protected:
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
    // Every screen reached has the buttons it is driven by.
    std::vector<std::string> hooked;
    driver.SetScreenHook([&](const std::string& screen) {
        hooked.push_back(screen);
        for (const auto& [name, button] : driver.ButtonsOf(screen)) {
            EXPECT_NE(button, nullptr) << screen << " " << name;
        }
    });
    driver.Start();
    // Without a profile the start-up ends on the welcome screen.
    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Ada");
    ClickAndWait(driver, "accept", "main_menu");
    GameFramework::ProfileBase* profile = driver.Game().ProfileList()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), u"Ada");

    Playthrough::TypeTheCheats(driver);
    driver.Frames(30);

    // A new player sees the introduction before the map.
    ASSERT_NO_FATAL_FAILURE(Playthrough::OpenTheMap(driver));
    ClickAndWait(driver, "start", "level");
    ASSERT_NE(Logic(driver), nullptr);
    EXPECT_EQ(Logic(driver)->GetLevel()->levelIndex, 0u);

    driver.Frames(60);
    ASSERT_NO_FATAL_FAILURE(Playthrough::WinTheLevel(driver));

    // Continue leads to the map, which starts the next level by itself; the
    // host leaves with the level-complete screen.
    ASSERT_TRUE(driver.Click("continue"));
    ASSERT_TRUE(driver.WaitFor("level_loading"));
    EXPECT_FALSE(driver.Game().Host()->IsVisible());
    ASSERT_TRUE(driver.WaitUntil([&] { return Logic(driver) != nullptr; }));
    ASSERT_TRUE(driver.WaitFor("level"));
    EXPECT_EQ(Logic(driver)->GetLevel()->levelIndex, 1u);

    // F2: the time is up, the level lost.
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(driver.WaitFor("game_over"));
    ClickAndWait(driver, "continue", "high_scores");
    ASSERT_NO_FATAL_FAILURE(Playthrough::LeaveTheHighScores(driver));
    EXPECT_EQ(Logic(driver), nullptr);

    // Options: the music volume is set where the slider is clicked.
    ClickAndWait(driver, "options", "options");
    const float before = driver.Game().GetSoundPlayer()->GetMusicVolume();
    ASSERT_TRUE(driver.ClickSlider("music_slider", 0.8f));
    const float chosen = driver.Game().GetSoundPlayer()->GetMusicVolume();
    EXPECT_NEAR(chosen, 0.8f, 0.03f) << "from " << before;
    ClickAndWait(driver, "apply", "main_menu");
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), chosen);

    ClickAndWait(driver, "high_scores", "high_scores");
    ClickAndWait(driver, "ok", "main_menu");
    ClickAndWait(driver, "exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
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
    EXPECT_EQ(hooked, driver.ReachedScreens());

    const std::string log = driver.LogText();
    Playthrough::ExpectCleanLog(log);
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
    // The game over put the run's score on the table.
    GameFramework::HighScoresTable* table = driver.Game().HighScoreList();
    ASSERT_NE(table, nullptr);
    bool listed = false;
    for (const auto& entry : table->GetEntries())
        listed = listed || (entry->name == u"Ada" && entry->score > 0);
    EXPECT_TRUE(listed);
    EXPECT_FLOAT_EQ(driver.Game().GetSoundPlayer()->GetMusicVolume(), chosen);
    ClickAndWait(driver, "exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
    driver.Stop();
    const std::string second = driver.LogText();
    EXPECT_EQ(second.find("Error:"), std::string::npos) << second;
    EXPECT_EQ(second.find("Warning:"), std::string::npos) << second;
}

} // namespace
