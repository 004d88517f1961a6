// The whole game in a real X window: the test starts its own Xvfb server on
// the first free display from :90 up, runs the game on SDL's x11 driver and
// walks it as a player does (the logos, a name typed on the welcome screen,
// the main menu, the map, level 1 won, level complete, level 2 lost, game
// over, the high scores, the map with the won level behind the player, the
// options with the music volume changed, the high scores, the exit question).
// Every screen is captured and checked region by region where the screens put
// their texts, buttons, board items and map nodes; a failing picture is kept
// in <build>/game_window_failures and named in the failure.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/PlaythroughDriver.h"
#include "game/logic/ScreenChecks.h"
#include "support/Picture.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Playthrough::ClickAndWait;
using Playthrough::PlaythroughDriver;
using Playthrough::WaitForEither;
using TestSupport::ScreenImage;
using TestSupport::VirtualDisplay;

// An environment variable set for the test's life and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string problem = server.Start();
        ASSERT_TRUE(problem.empty()) << problem;
        displayEnv.emplace("DISPLAY", server.Name());
        driverEnv.emplace("SDL_VIDEODRIVER", "x11");
        looker.SetEveryLook([this](const ScreenChecks::Shot& shot, ScreenChecks::Report& report) {
            CheckTheXScreenShows(shot, report);
        });
    }
    void TearDown() override
    {
        driver.Stop();
        driverEnv.reset();
        displayEnv.reset();
        server.Stop();
    }

    // Settles the screen for a moment (captions are typed, bars filled) and
    // looks at it.
    void LookAt(const std::string& screen, const std::string& picture, int frames = 45,
                const ScreenChecks::Looker::Extra& extra = nullptr)
    {
        driver.Frames(frames);
        looker.Look(screen, picture, extra);
    }

    // The picture checked is what the X server shows in the game's window:
    // the server's own framebuffer agrees with it at nearly every point.
    void CheckTheXScreenShows(const ScreenChecks::Shot& shot, ScreenChecks::Report& report) const
    {
        SDL_Window* window = driver.SdlWindow();
        const ScreenImage screen = server.Screen();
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

    VirtualDisplay server;
    std::optional<ScopedEnv> displayEnv;
    std::optional<ScopedEnv> driverEnv;
    PlaythroughDriver driver;
    ScreenChecks::Looker looker{driver, "game_window_failures"};
};

TEST_F(GameWindow, EveryScreenOfAWholeRunShowsWhatItPlacesInARealWindow)
{
    driver.Start();
    ASSERT_NE(driver.SdlWindow(), nullptr);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");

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

    ASSERT_TRUE(driver.WaitFor("welcome"));
    driver.Type("Ada");
    LookAt("welcome", "welcome", 15);
    ClickAndWait(driver, "accept", "main_menu");
    ASSERT_NE(driver.Game().ProfileList()->GetCurrentProfile(), nullptr);
    LookAt("main_menu", "main_menu");

    Playthrough::TypeTheCheats(driver);
    driver.Frames(30);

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
    LookAt("level", "level_1_1", 90);

    ASSERT_NO_FATAL_FAILURE(Playthrough::WinTheLevel(driver));
    LookAt("level_complete", "level_complete", 150);

    // Continue passes the map, which starts the next level by itself.
    ASSERT_NO_FATAL_FAILURE(Playthrough::ContinueToTheSecondLevel(driver));
    LookAt("level", "level_1_2", 60);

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

    // The map again: level 1-1 won and behind the player, 1-2 selected.
    ASSERT_TRUE(driver.Click("start"));
    ASSERT_TRUE(driver.WaitFor("map"));
    LookAt("map", "map_level_won", 45, ScreenChecks::WonLevelBehind(driver, current));
    ClickAndWait(driver, "back", "main_menu");

    // Options: the music volume is set where its slider is clicked.
    ClickAndWait(driver, "options", "options");
    const float before = driver.Game().GetSoundPlayer()->GetMusicVolume();
    ASSERT_TRUE(driver.ClickSlider("music_slider", 0.8f));
    const float chosen = driver.Game().GetSoundPlayer()->GetMusicVolume();
    EXPECT_GT(std::fabs(chosen - before), 0.1f) << before << " -> " << chosen;
    LookAt("options", "options", 15);
    ClickAndWait(driver, "apply", "main_menu");
    EXPECT_FLOAT_EQ(driver.Game().ProfileList()->GetCurrentProfile()->GetMusicVolume(), chosen);

    ClickAndWait(driver, "high_scores", "high_scores");
    LookAt("high_scores", "high_scores");
    ClickAndWait(driver, "ok", "main_menu");
    ClickAndWait(driver, "exit", "exit");
    LookAt("exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
    driver.Stop();

    Playthrough::ExpectCleanLog(driver.LogText());
    EXPECT_TRUE(fs::exists(driver.UserFolder() / "profiles.pmf"));
    EXPECT_TRUE(fs::exists(driver.UserFolder() / "high_scores.hsf"));

    // A second start in the same window system finds the player.
    driver.Start();
    ASSERT_TRUE(driver.WaitFor("main_menu"));
    GameFramework::ProfileBase* profile = driver.Game().ProfileList()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), u"Ada");
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), chosen);
    LookAt("main_menu", "main_menu_second_start");
    ClickAndWait(driver, "exit", "exit");
    ASSERT_NO_FATAL_FAILURE(Playthrough::AnswerYesToExit(driver));
}

} // namespace
