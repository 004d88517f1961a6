// One player's whole run of the real game over its sample data on the manual
// clock, with every choice made by clicks on the buttons where the screens
// put them and by keys: the logos, a name typed on the welcome screen, the
// main menu, the map, level 1 won (the cheat phrase, F1 and a line made by
// clicking two cells), level complete, level 2 lost (F2), game over, the high
// scores, the map with the won level behind the player, the options with the
// music volume set by a click on its slider, the high scores and the exit
// question. Every screen is captured and checked region by region where the
// screens placed their texts, buttons, board items and map nodes; a failing
// picture is kept in <build>/game_look_failures (KESTREL_KEEP_PICTURES=<folder>
// keeps every picture). The log stays clean, the player files are on disk,
// and a second start finds the profile, its level result and its volume.
// The same run goes headless (SDL offscreen) and in a real X window on a
// virtual server of its own, whose screen must show what the game drew.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Level.h"
#include "framework/players/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/GameLogic.h"
#include "game/app/PlaythroughDriver.h"
#include "game/app/ScreenChecks.h"
#include "support/VirtualDisplay.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using Playthrough::ClickAndWait;
using Playthrough::Logic;
using Playthrough::PlaythroughDriver;
using Playthrough::WaitForEither;

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The parameter: SDL's video driver.
class GamePlaythrough : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (InAWindow()) {
            const std::string problem = server.Start();
            ASSERT_TRUE(problem.empty()) << problem;
            displayEnv.emplace("DISPLAY", server.Name());
            driverEnv.emplace("SDL_VIDEODRIVER", "x11");
            looker.SetEveryLook([this](const ScreenChecks::Shot& shot, ScreenChecks::Report& report) {
                CheckTheXScreenShows(shot, report);
            });
        } else {
            driverEnv.emplace("SDL_VIDEODRIVER", "offscreen");
        }
    }
    void TearDown() override
    {
        driver.Stop();
        driverEnv.reset();
        displayEnv.reset();
        server.Stop();
    }
    static bool InAWindow() { return std::string(GetParam()) == "x11"; }

    // Settles the screen for a moment (captions are typed, bars filled) and
    // looks at it.
    void LookAt(const std::string& screen, const std::string& picture, int frames = 45,
                const ScreenChecks::Looker::Extra& extra = nullptr)
    {
        driver.Frames(frames);
        looker.Look(screen, picture, extra);
    }

    // In a window the picture checked is what the X server shows there: the
    // server's own framebuffer agrees with it at nearly every point.
    void CheckTheXScreenShows(const ScreenChecks::Shot& shot, ScreenChecks::Report& report) const
    {
        SDL_Window* window = driver.SdlWindow();
        const TestSupport::ScreenImage screen = server.Screen();
        if (!window || !screen.ok) {
            report.Fail("the X server's framebuffer could not be read");
            return;
        }
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        int points = 0, differing = 0;
        for (float gy = 5.0f; gy < LookTest::GUI_HEIGHT; gy += 10.0f)
            for (float gx = 5.0f; gx < LookTest::GUI_WIDTH; gx += 10.0f) {
                const int sx = x + int(gx * float(w) / LookTest::GUI_WIDTH);
                const int sy = y + int((LookTest::GUI_HEIGHT - gy) * float(h) / LookTest::GUI_HEIGHT);
                if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                    continue;
                ++points;
                differing += LookTest::Difference(screen.At(sx, sy), shot.AtGui(gx, gy)) > 60 ? 1 : 0;
            }
        if (points < 1000 || differing * 20 > points)
            report.Fail("the X screen shows something else in the game's window at " + std::to_string(x) + ", " +
                        std::to_string(y) + " (" + std::to_string(w) + " x " + std::to_string(h) +
                        "): " + std::to_string(differing) + " of " + std::to_string(points) + " points differ");
    }

    TestSupport::VirtualDisplay server;
    std::optional<ScopedEnv> displayEnv;
    std::optional<ScopedEnv> driverEnv;
    PlaythroughDriver driver;
    ScreenChecks::Looker looker{driver, InAWindow() ? "game_window_failures" : "game_look_failures"};
};

TEST_P(GamePlaythrough, FromTheLogosThroughTwoLevelsToTheExitAndBackAgain)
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
    ASSERT_NE(driver.SdlWindow(), nullptr);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), GetParam());

    // The first splash, once it is in.
    ASSERT_TRUE(driver.WaitUntil([&] {
        Vorlane::GUILogosWindow* logos = driver.Game().Logos();
        return driver.CurrentScreen() == "logos" && logos->GetFirstSplash()->IsVisible();
    }));
    driver.Frames(20);
    looker.Look("logos", "logos", [&](const ScreenChecks::Shot& shot, ScreenChecks::Report& report) {
        const ScreenChecks::Region splash =
            ScreenChecks::Clipped(ScreenChecks::RegionOf(driver.Game().Logos()->GetFirstSplash()));
        if (shot.Light(splash, 150, 4.0f) < 20)
            report.Fail("the first splash at " + ScreenChecks::Describe(splash) + " is dark");
    });

    // Without a profile the start-up ends on the welcome screen.
    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Ada");
    LookAt("welcome", "welcome", 15);
    ClickAndWait(driver, "accept", "main_menu");
    GameFramework::ProfileBase* profile = driver.Game().ProfileList()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), u"Ada");
    LookAt("main_menu", "main_menu");

    Playthrough::TypeTheCheats(driver);
    driver.Frames(30);

    // A new player sees the introduction before the map.
    ASSERT_TRUE(driver.Click("start"));
    if (WaitForEither(driver, "introduction", "map") == "introduction") {
        LookAt("introduction", "introduction");
        ClickAndWait(driver, "continue", "map");
    }
    LookAt("map", "map");
    Vorlane::GUIMapElement* first = driver.Game().Map()->GetNodes().at(0);
    ASSERT_EQ(first->GetState(), Vorlane::GUIMapElement::STATE_SELECTED);
    const TestSupport::Pixel current = ScreenChecks::NodeLook(looker.LastShot(), *first);

    ClickAndWait(driver, "start", "level");
    ASSERT_NE(Logic(driver), nullptr);
    EXPECT_EQ(Logic(driver)->GetLevel()->levelIndex, 0u);
    LookAt("level", "level_1_1", 90);

    ASSERT_NO_FATAL_FAILURE(Playthrough::WinTheLevel(driver));
    // The souls and then the energy are counted before the screen rests.
    LookAt("level_complete", "level_complete", 150);

    // Continue passes the map, which starts the next level by itself; the
    // host leaves with the level-complete screen.
    ASSERT_NO_FATAL_FAILURE(Playthrough::ContinueToTheSecondLevel(driver));
    EXPECT_EQ(Logic(driver)->GetLevel()->levelIndex, 1u);
    LookAt("level", "level_1_2", 60);

    // F2: the time is up, the level lost.
    driver.Press(SDL_SCANCODE_F2);
    ASSERT_TRUE(driver.WaitFor("game_over"));
    LookAt("game_over", "game_over");
    ClickAndWait(driver, "continue", "high_scores");
    LookAt("high_scores", "high_scores_after_game_over");
    ASSERT_TRUE(driver.Click("ok"));
    if (WaitForEither(driver, "relax", "main_menu") == "relax") {
        LookAt("relax", "relax");
        ClickAndWait(driver, "no", "main_menu");
    }
    ASSERT_EQ(driver.CurrentScreen(), "main_menu");
    EXPECT_EQ(Logic(driver), nullptr);

    // The map again: level 1-1 won and behind the player, 1-2 selected.
    ASSERT_TRUE(driver.Click("start"));
    ASSERT_TRUE(driver.WaitFor("map"));
    LookAt("map", "map_level_won", 45, ScreenChecks::WonLevelBehind(driver, current));
    ClickAndWait(driver, "back", "main_menu");

    // Options: the music volume is set where its slider is clicked.
    ClickAndWait(driver, "options", "options");
    // Looked at first: after the click the pointer lies on the thumb.
    LookAt("options", "options", 15);
    const float before = driver.Game().GetSoundPlayer()->GetMusicVolume();
    ASSERT_TRUE(driver.ClickSlider("music_slider", 0.8f));
    const float chosen = driver.Game().GetSoundPlayer()->GetMusicVolume();
    EXPECT_NEAR(chosen, 0.8f, 0.03f) << "from " << before;
    ClickAndWait(driver, "apply", "main_menu");
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), chosen);

    ClickAndWait(driver, "high_scores", "high_scores");
    LookAt("high_scores", "high_scores");
    ClickAndWait(driver, "ok", "main_menu");
    ClickAndWait(driver, "exit", "exit");
    LookAt("exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
    driver.Stop();

    const std::vector<std::string> expected = {
        "logos",   "welcome",   "main_menu",   "map",       "level", "level_complete",
        "level",   "game_over", "high_scores", "main_menu", "map",   "main_menu",
        "options", "main_menu", "high_scores", "main_menu", "exit"};
    std::vector<std::string> reached;
    for (const std::string& screen : driver.ReachedScreens()) {
        // The map between the two levels may start the next one before it
        // has settled, so it is not required there.
        const bool between = screen == "map" && !reached.empty() && reached.back() == "level_complete";
        if (screen != "introduction" && screen != "relax" && screen != "level_loading" && !between &&
            (reached.empty() || reached.back() != screen))
            reached.push_back(screen);
    }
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
    LookAt("main_menu", "main_menu_second_start");
    ClickAndWait(driver, "exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
    driver.Stop();
    const std::string second = driver.LogText();
    EXPECT_EQ(second.find("Error:"), std::string::npos) << second;
    EXPECT_EQ(second.find("Warning:"), std::string::npos) << second;
}

INSTANTIATE_TEST_SUITE_P(Drivers, GamePlaythrough, ::testing::Values("offscreen", "x11"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
