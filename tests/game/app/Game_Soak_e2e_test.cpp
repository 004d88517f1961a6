// A bounded random-input soak over the real game and its sample data,
// headless at the manual clock: seeded clicks, drags, key presses and typed
// text reach the game through SDL's event queue, as a player's would, for a
// span of game time on whatever screens they lead to. The game must not
// crash or log an error, and afterwards a fresh start must read back every
// player file. When a quit question is answered yes the game starts again.
// VORLANE_SOAK_SECONDS sets the span of game time (default 90 s), and
// VORLANE_SOAK_SEED the seed; `make soak` runs it for longer.
#include "game/app/Game.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "support/ScopedEnv.h"
#include "engine/core/Window.h"
#include "framework/players/ProfileManagerBase.h"
#include "game/app/GameLoader.h"
#include "game/app/PlaythroughDriver.h"
#include "game/screens/menus/GUIMainMenuWindow.h"
#include "game/screens/menus/GUIStartGameLogicWindow.h"
#include "platform/win32/Clock.h"
#include "platform/win32/SdlBridge.h"
#include "platform/win32/Windowing.h"

namespace {

constexpr std::uint64_t FRAME_MS = 33;
constexpr long DEFAULT_SECONDS = 90;
constexpr unsigned DEFAULT_SEED = 20261226;
// What the default run reaches.
constexpr int DEFAULT_RUN_LEVELS = 1;
const char* const DEFAULT_RUN_SCREENS[] = {"main_menu", "map", "level", "pause", "options", "exit"};

struct SoakGame : Playthrough::DrivenGame {
    using DrivenGame::DrivenGame;
    // Play on the main menu or the map, as their buttons report it, when that
    // screen is the one open; random clicks alone seldom find it.
    void NudgeTowardsALevel()
    {
        auto* menu = static_cast<Vorlane::GUIMainMenuWindow*>(mainMenuWindow);
        auto* map = static_cast<Vorlane::GUIStartGameLogicWindow*>(startGameLogicWindow);
        if (menu && menu->IsOpen() && menu->action == GameFramework::WindowAction::None)
            menu->action = GameFramework::WindowAction::Play;
        else if (map && map->IsOpen() && map->action == GameFramework::WindowAction::None)
            map->action = GameFramework::WindowAction::Play;
    }
};

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

class GameSoak : public ::testing::Test {
protected:
    void SetUp() override { Platform::UseManualClock(1000000000ull); }
    void TearDown() override
    {
        game.reset();
        Platform::UseRealClock();
    }

    void Start()
    {
        game = std::make_unique<SoakGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                          Vorlane::GameLoader::VERSION);
        SDL_Window* sdl = Platform::GetSdlWindow(game->GameWindow()->GetHandle());
        ASSERT_NE(sdl, nullptr);
        windowId = SDL_GetWindowID(sdl);
        SDL_GetWindowSize(sdl, &width, &height);
        ++starts;
    }
    // Ends the game and checks the log of that run.
    void Stop()
    {
        game.reset();
        const std::string log = user.ReadFile(LOG);
        EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
        EXPECT_EQ(log.find("PROGRAM ABORTING"), std::string::npos) << log;
        for (std::size_t at = log.find("Loading level"); at != std::string::npos;
             at = log.find("Loading level", at + 1))
            ++levelsLoaded;
    }
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
        Platform::AdvanceManualClockMs(FRAME_MS);
        gameMs += FRAME_MS;
        const std::string screen = game->CurrentScreen();
        if (!screen.empty())
            visited.insert(screen);
    }

    void Move(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = x - mouseX;
        event.motion.yrel = y - mouseY;
        mouseX = x;
        mouseY = y;
        SDL_PushEvent(&event);
    }
    void Button(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = mouseX;
        event.button.y = mouseY;
        SDL_PushEvent(&event);
    }
    void Key(SDL_Scancode code, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }
    void Text(char c)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId;
        event.text.text[0] = c;
        SDL_PushEvent(&event);
    }

    // One random gesture, spread over the frames it needs.
    void Gesture(std::mt19937& random)
    {
        std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), kind(0, 9);
        const int k = kind(random);
        if (k <= 4) { // a click, most often: that is how screens move on
            Move(x(random), y(random));
            Frame();
            Button(true);
            Frame();
            Button(false);
            Frame();
        } else if (k <= 6) { // a drag, as a swap on the board
            Move(x(random), y(random));
            Frame();
            Button(true);
            Frame();
            Move(std::clamp(mouseX + int(random() % 121) - 60, 0, width - 1),
                 std::clamp(mouseY + int(random() % 121) - 60, 0, height - 1));
            Frame();
            Button(false);
            Frame();
        } else if (k == 7) { // a key of those the screens answer
            static const SDL_Scancode KEYS[] = {SDL_SCANCODE_ESCAPE,    SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE,
                                                SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
                                                SDL_SCANCODE_UP,        SDL_SCANCODE_DOWN};
            const SDL_Scancode code = KEYS[random() % (sizeof KEYS / sizeof KEYS[0])];
            Key(code, true);
            Frame();
            Key(code, false);
            Frame();
        } else if (k == 8) { // a typed letter, as into a name
            const char c = char('a' + random() % 26);
            Key(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')), true);
            Text(c);
            Frame();
            Key(SDL_Scancode(SDL_SCANCODE_A + (c - 'a')), false);
            Frame();
        } else { // the mouse rests
            for (int i = 0; i < 10; ++i)
                Frame();
        }
    }

    std::uint64_t GameMs() const { return gameMs; }

    static constexpr const char* LOG = "Brightmoth Games/Vorlane Ridav/Vorlane Ridav.html";
    TempUserFolder user;
    std::unique_ptr<SoakGame> game;
    Uint32 windowId = 0;
    int width = 1024, height = 768;
    int mouseX = 0, mouseY = 0;
    int starts = 0;
    int levelsLoaded = 0;
    std::set<std::string> visited;
    std::uint64_t gameMs = 0; // advanced by the frames alone
};

TEST_F(GameSoak, RandomInputOnEveryScreenNeitherCrashesNorLogsAnError)
{
    const long seconds = EnvNumber("VORLANE_SOAK_SECONDS", DEFAULT_SECONDS);
    const unsigned seed = unsigned(EnvNumber("VORLANE_SOAK_SEED", DEFAULT_SEED));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    ASSERT_NO_FATAL_FAILURE(Start());
    // Half the runs begin with a profile, the other half on the welcome screen.
    if (seed % 2 == 0) {
        GameFramework::ProfileManagerBase* profiles = game->ProfileList();
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Soak"), true);
    }
    std::uint64_t nextNudge = 20000;
    const std::uint64_t end = GameMs() + std::uint64_t(seconds) * 1000ull;
    while (GameMs() < end) {
        Gesture(random);
        if (GameMs() >= nextNudge) {
            game->NudgeTowardsALevel();
            nextNudge = GameMs() + 8000;
        }
        if (game->IsQuitRequested()) {
            // A quit question answered yes: the files must carry over.
            Stop();
            ASSERT_NO_FATAL_FAILURE(Start());
        }
    }
    Stop();

    // A fresh start reads back every profile the run left on disk.
    namespace fs = std::filesystem;
    const fs::path profiles = fs::path(user.Host()) / "Brightmoth Games/Vorlane Ridav/profiles";
    std::size_t files = 0;
    if (fs::exists(profiles))
        for (const auto& entry : fs::directory_iterator(profiles))
            if (entry.path().extension() == ".prf")
                ++files;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(game->ProfileList()->GetProfileCount(), files);
    Stop();
    std::string screens;
    for (const std::string& screen : visited)
        screens += " " + screen;
    std::printf("soak: %ld s of game time, %d starts, %d levels loaded, screens:%s\n", seconds, starts, levelsLoaded,
                screens.c_str());
    // The default run gets this far: a run stuck on the first screens fails.
    if (seconds == DEFAULT_SECONDS && seed == DEFAULT_SEED) {
        EXPECT_GE(levelsLoaded, DEFAULT_RUN_LEVELS);
        for (const char* screen : DEFAULT_RUN_SCREENS)
            EXPECT_EQ(visited.count(screen), 1u) << screen << " never reached;" << screens;
    }
}

} // namespace
