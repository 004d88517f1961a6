// The real game over the generated data on Mesa: from the logos to the main
// menu, the campaign map and the first level, as a player gets there. Each
// stop is captured and checked region by region where the screens put their
// buttons, texts, nodes and items; the log stays free of warnings.
// KESTREL_KEEP_PICTURES=<folder> keeps the pictures as BMP files.
#include "game/logic/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "support/TempFolder.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "framework/GUIMainMenuWindowBase.h"
#include "framework/GUIStartGameLogicWindowBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/WindowAction.h"
#include "game/logic/GameLoader.h"
#include "game/screens/GUIMenuWindow.h"
#include "platform/win32/Windowing.h"

namespace {

using KestrelEngine::Image;

struct ShownGame : Vorlane::Game {
    using Game::Game;
    bool MenusBuilt() const { return welcomeWindow != nullptr && mainMenuWindow != nullptr; }
    GameFramework::ProfileManagerBase* Profiles() const { return profileManager; }
    Vorlane::GUIMenuWindow* MainMenu() const { return dynamic_cast<Vorlane::GUIMenuWindow*>(mainMenuWindow); }
    Vorlane::GUIMenuWindow* Map() const { return dynamic_cast<Vorlane::GUIMenuWindow*>(startGameLogicWindow); }
    // What the main menu's and the map's Play buttons report.
    void PlayFromTheMainMenu() { mainMenuWindow->action = GameFramework::WindowAction::Play; }
    void PlayFromTheMap() { startGameLogicWindow->action = GameFramework::WindowAction::Play; }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GameLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        hadDataHome = previous != nullptr;
        if (previous)
            savedDataHome = previous;
        setenv("XDG_DATA_HOME", user.Host().c_str(), 1);
    }
    void TearDown() override
    {
        game.reset();
        if (hadDataHome)
            setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
    }
    // Frames for a stretch of real time (the game runs on the real clock).
    void Play(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            Frame();
    }
    bool PlayUntil(const std::function<bool()>& condition, double seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition() && std::chrono::steady_clock::now() < end)
            Frame();
        return condition();
    }
    void Capture(const std::string& name)
    {
        game->GetEngine()->GetScreenCapture()->CaptureWindow(&picture);
        ASSERT_GT(picture.GetWidth(), 0u);
        if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
            KestrelEngine::ImageFile::Save(picture, game->GetEngine()->GetFileManager(),
                                           Platform::ToWindowsPath(keep) + "\\" + name + ".bmp");
    }
    // The colour at a point of the 800 x 600 GUI space (y up, as the rows).
    Rgb At(float x, float y) const
    {
        const uint32_t w = picture.GetWidth(), h = picture.GetHeight(), bytes = picture.GetBitsPerPixel() / 8;
        const uint32_t px = std::min(w - 1, uint32_t(x * float(w) / 800.0f));
        const uint32_t py = std::min(h - 1, uint32_t(y * float(h) / 600.0f));
        const uint8_t* p = picture.GetPixels() + (size_t(py) * w + px) * bytes;
        return Rgb{p[0], p[1], p[2]};
    }
    // How many sample points of a GUI rectangle pass a test.
    int Count(float x0, float y0, float x1, float y1, const std::function<bool(const Rgb&)>& test) const
    {
        int n = 0;
        for (float y = y0; y < y1; y += 2.0f)
            for (float x = x0; x < x1; x += 2.0f)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    std::string LogText() const { return user.ReadFile("Brightmoth Games/Vorlane Ridav/Vorlane Ridav.html"); }

    TempFolder user;
    std::string savedDataHome;
    bool hadDataHome = false;
    std::unique_ptr<ShownGame> game;
    Image picture;
};

bool Light(const Rgb& c)
{
    return c.r + c.g + c.b > 600;
}

} // namespace

TEST_F(GameLook, TheMainMenuTheMapAndALevelShowWhatTheScreensPlace)
{
    game = std::make_unique<ShownGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                       Vorlane::GameLoader::VERSION);
    GameFramework::ProfileManagerBase* profiles = game->Profiles();
    profiles->SelectProfile(profiles->GetOrCreateProfile(u"Tester"), true);
    ASSERT_TRUE(PlayUntil([&] { return game->MenusBuilt(); }, 120)) << "the start-up loading never ended";
    ASSERT_NE(game->MainMenu(), nullptr);
    ASSERT_TRUE(PlayUntil([&] { return game->MainMenu()->GetFade() > 0.9999f; }));
    Play(1.5);
    Capture("game_main_menu");

    // Six brown main-menu buttons from top to bottom, each with its light label.
    const float tops[6] = {448, 384, 320, 256, 192, 128};
    for (float top : tops) {
        const int brown = Count(300, top - 40, 500, top - 4, [](const Rgb& c) { return c.r > c.b + 30 && c.r > 60; });
        const int label = Count(300, top - 40, 500, top - 4, Light);
        EXPECT_GT(brown, 300) << "no button at y " << top;
        EXPECT_GT(label, 10) << "no label on the button at y " << top;
    }
    // The greeting on the caption plate between the title mount and the menu.
    EXPECT_GT(Count(250, 478, 550, 508, Light), 20) << "no caption text";
    // The credit line at the bottom edge.
    EXPECT_GT(Count(280, 2, 520, 20, [](const Rgb& c) { return c.r + c.g + c.b > 450; }), 5);

    game->PlayFromTheMainMenu();
    ASSERT_TRUE(PlayUntil([&] { return game->Map() && game->Map()->GetFade() > 0.9999f; }));
    Play(2.0);
    Capture("game_map");
    // The first node (the start, selected) is gold where the map file puts it.
    const Rgb start = At(129, 420);
    EXPECT_GT(start.r, 150);
    EXPECT_GT(start.g, 100);
    EXPECT_LT(start.b, start.g);
    // BACK and START: blue small buttons with labels at the map's bottom corners.
    for (float x0 : {60.0f, 640.0f}) {
        EXPECT_GT(Count(x0 + 6, 58, x0 + 94, 84, [](const Rgb& c) { return c.b > c.r + 20; }), 40) << x0;
        EXPECT_GT(Count(x0 + 6, 58, x0 + 94, 84, Light), 5) << x0;
    }

    game->PlayFromTheMap();
    ASSERT_TRUE(PlayUntil([&] { return game->GetGameLogic() != nullptr; }, 120)) << "the level never loaded";
    Play(4.0);
    Capture("game_level");
    // The in-game display's top bar and its menu button with its label.
    EXPECT_GT(Count(14, 560, 106, 584, [](const Rgb& c) { return c.b > c.r + 20; }), 40);
    EXPECT_GT(Count(14, 560, 106, 584, Light), 5);
    // The board: the first level's three item kinds, told apart by their hues.
    std::set<int> hues;
    int vivid = 0;
    for (float y = 120; y < 520; y += 3.0f)
        for (float x = 120; x < 680; x += 3.0f) {
            const Rgb c = At(x, y);
            const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
            if (high < 120 || high - low < 90)
                continue;
            ++vivid;
            // Six hue sectors: red/orange, yellow, green, cyan, blue, magenta/purple.
            float h = 0;
            const float d = float(high - low);
            if (high == c.r)
                h = std::fmod((float(c.g - c.b) / d) + 6.0f, 6.0f);
            else if (high == c.g)
                h = float(c.b - c.r) / d + 2.0f;
            else
                h = float(c.r - c.g) / d + 4.0f;
            hues.insert(int(h));
        }
    EXPECT_GT(vivid, 500) << "the board shows few items";
    EXPECT_GE(hues.size(), 3u) << "the item kinds do not differ in colour";

    game->GetEngine()->Quit();
    game.reset();
    const std::string log = LogText();
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Warning:"), std::string::npos) << log;
}
