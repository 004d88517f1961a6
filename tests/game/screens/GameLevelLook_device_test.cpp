// The first level of the real game on Mesa, reached from the logos through
// the menus: the in-game display over the board shows the full energy bar,
// the empty souls bar, the level number and the score, and the log stays
// clean. KESTREL_KEEP_PICTURES=<folder> keeps the picture as a BMP file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/screens/WindowAction.h"
#include "game/LookRig.h"
#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "game/screens/level/GUIGameLogicProgress.h"
#include "game/screens/level/GUIGameLogicWindow.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Windowing.h"
#include "support/ScopedEnv.h"

namespace {

struct ProbedGame : Vorlane::Game {
    using Game::Game;
    bool MenusBuilt() const { return welcomeWindow != nullptr && mainMenuWindow != nullptr; }
    void PlayFromTheMainMenu() { mainMenuWindow->action = GameFramework::WindowAction::Play; }
    void PlayFromTheMap() { startGameLogicWindow->action = GameFramework::WindowAction::Play; }
    Vorlane::GUIGameLogicWindow* Display() const { return dynamic_cast<Vorlane::GUIGameLogicWindow*>(gameLogicWindow); }
};

class GameLevelLook : public ::testing::Test {
protected:
    void TearDown() override { game.reset(); }
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
    }
    std::string LogText() const { return user.ReadFile("Brightmoth Games/Vorlane Ridav/Vorlane Ridav.html"); }

    TempUserFolder user;
    std::unique_ptr<ProbedGame> game;
};

TEST_F(GameLevelLook, TheDisplayShowsTheLevelOverItsBoard)
{
    game = std::make_unique<ProbedGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                        Vorlane::GameLoader::VERSION);
    GameFramework::ProfileManagerBase* profiles = game->GetProfileManager();
    profiles->SelectProfile(profiles->GetOrCreateProfile(u"Tester"), true);
    for (int i = 0; i < 3000 && !game->MenusBuilt(); ++i)
        Frame();
    ASSERT_TRUE(game->MenusBuilt());
    for (int i = 0; i < 200; ++i)
        Frame();
    game->PlayFromTheMainMenu();
    for (int i = 0; i < 200; ++i)
        Frame();
    game->PlayFromTheMap();
    for (int i = 0; i < 3000 && !game->GetGameLogic(); ++i)
        Frame();
    ASSERT_NE(game->GetGameLogic(), nullptr);
    Vorlane::GUIGameLogicWindow* display = game->Display();
    ASSERT_NE(display, nullptr);
    for (int i = 0; i < 3000 && display->GetAlpha() < 1.0f; ++i)
        Frame();
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_TRUE(display->IsShown());
    EXPECT_FLOAT_EQ(display->GetAlpha(), 1.0f);
    EXPECT_GT(display->GetEnergyBar()->GetValue(), 0.9f) << "a fresh level's time";
    EXPECT_LT(display->GetManaBar()->GetValue(), 0.1f);

    const LookTest::Shot picture = LookTest::Capture(game->GetEngine(), user, "game_level");
    // The generated panel puts the energy fill at x 752..780, y 66..494 and
    // the souls fill at x 20..48 of the 800 x 600 space.
    EXPECT_GT(picture.Brightness(766, 400), picture.Brightness(34, 400) + 90)
        << "a full energy bar beside an empty souls bar";
    game->GetEngine()->Quit();
    game.reset();
    const std::string log = LogText();
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Warning:"), std::string::npos) << log;
}

} // namespace
