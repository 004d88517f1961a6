// Drives the real game the way a player does, for whole-game runs: it starts
// the game over a fresh user folder, runs frames on the manual clock, tells
// which screen is current (open and done appearing), clicks a named button of
// that screen where the screen placed it, and types keys. All input goes
// through SDL's event queue, so the same run works headless (SDL offscreen)
// and in a real window (x11). A hook hears the name of every screen reached.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUISlider.h"
#include "engine/scene/Model.h"
#include "engine/gui/GUIWindow.h"
#include "framework/screens/GUIGameLogicWindowBase.h"
#include "framework/players/HighScoresTable.h"
#include "framework/GameBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/core/Level.h"
#include "framework/players/ProfileManagerBase.h"
#include "game/board/Board.h"
#include "game/logic/Character.h"
#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "game/logic/GameLogic.h"
#include "game/screens/menus/GUIContinueGameLogicWindow.h"
#include "game/screens/menus/GUIDeleteProfileWindow.h"
#include "game/screens/menus/GUIExitWindow.h"
#include "game/screens/menus/GUIGameCompleteWindow.h"
#include "game/screens/level/GUIGameLogicGameExitWindow.h"
#include "game/screens/level/GUIGameLogicLoadingWindow.h"
#include "game/screens/level/GUIGameLogicMenuExitWindow.h"
#include "game/screens/level/GUIGameLogicMenuWindow.h"
#include "game/screens/level/GUIGameLogicPauseWindow.h"
#include "game/screens/level/GUIGameLogicRestartWindow.h"
#include "game/screens/menus/GUIGameOverWindow.h"
#include "game/screens/menus/GUIHelpWindow.h"
#include "game/screens/menus/GUIHighScoresWindow.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/level/GUILevelCompleteWindow.h"
#include "game/screens/menus/GUILogosWindow.h"
#include "game/screens/menus/GUIMainMenuWindow.h"
#include "game/screens/menus/GUINewProfileWindow.h"
#include "game/screens/menus/GUIOptionsWindow.h"
#include "game/screens/menus/GUIProfileNameConflictWindow.h"
#include "game/screens/menus/GUIProfilesWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/menus/GUIRenameProfileWindow.h"
#include "game/screens/menus/GUIStartGameLogicWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"
#include "game/screens/menus/GUIWelcomeWindow.h"
#include "platform/win32/Clock.h"
#include "platform/win32/SdlBridge.h"
#include "platform/win32/Windowing.h"
#include "support/ScopedEnv.h"

namespace Playthrough {

// The game with its screens and managers in reach.
struct DrivenGame : Vorlane::Game {
    using Game::Game;
    KestrelEngine::Window* GameWindow() const { return window; }
    KestrelEngine::GUIManager* Gui() const { return guiManager; }
    GameFramework::ProfileManagerBase* ProfileList() const { return profileManager; }
    GameFramework::HighScoresTable* HighScoreList() const { return highScores; }
    Vorlane::Profile* Current() const { return CurrentProfile(); }
    Vorlane::Character* Host() const { return character.get(); }
    Vorlane::GUILogosWindow* Logos() const { return static_cast<Vorlane::GUILogosWindow*>(logosWindow); }
    Vorlane::GUIGameLogicLoadingWindow* LevelLoading() const
    {
        return static_cast<Vorlane::GUIGameLogicLoadingWindow*>(gameLogicLoadingWindow);
    }
    Vorlane::GUIWelcomeWindow* Welcome() const { return static_cast<Vorlane::GUIWelcomeWindow*>(welcomeWindow); }
    Vorlane::GUIExitWindow* ExitQuestion() const { return static_cast<Vorlane::GUIExitWindow*>(exitWindow); }
    Vorlane::GUIMainMenuWindow* MainMenu() const { return static_cast<Vorlane::GUIMainMenuWindow*>(mainMenuWindow); }
    Vorlane::GUIProfilesWindow* ProfilesScreen() const
    {
        return static_cast<Vorlane::GUIProfilesWindow*>(profilesWindow);
    }
    Vorlane::GUINewProfileWindow* NewProfile() const
    {
        return static_cast<Vorlane::GUINewProfileWindow*>(newProfileWindow);
    }
    Vorlane::GUIRenameProfileWindow* RenameProfile() const
    {
        return static_cast<Vorlane::GUIRenameProfileWindow*>(renameProfileWindow);
    }
    Vorlane::GUIDeleteProfileWindow* DeleteProfile() const
    {
        return static_cast<Vorlane::GUIDeleteProfileWindow*>(deleteProfileWindow);
    }
    Vorlane::GUIProfileNameConflictWindow* NameConflict() const
    {
        return static_cast<Vorlane::GUIProfileNameConflictWindow*>(profileNameConflictWindow);
    }
    Vorlane::GUIStartGameLogicWindow* Map() const
    {
        return static_cast<Vorlane::GUIStartGameLogicWindow*>(startGameLogicWindow);
    }
    Vorlane::GUIContinueGameLogicWindow* ContinueQuestion() const
    {
        return static_cast<Vorlane::GUIContinueGameLogicWindow*>(continueGameLogicWindow);
    }
    Vorlane::GUIHighScoresWindow* HighScores() const
    {
        return static_cast<Vorlane::GUIHighScoresWindow*>(highScoresWindow);
    }
    Vorlane::GUIOptionsWindow* Options() const { return static_cast<Vorlane::GUIOptionsWindow*>(optionsWindow); }
    Vorlane::GUIHelpWindow* Help() const { return static_cast<Vorlane::GUIHelpWindow*>(helpWindow); }
    GameFramework::GUIGameLogicWindowBase* Display() const { return gameLogicWindow; }
    Vorlane::GUIGameLogicPauseWindow* Pause() const
    {
        return static_cast<Vorlane::GUIGameLogicPauseWindow*>(gameLogicPauseWindow);
    }
    Vorlane::GUIGameLogicMenuWindow* LevelMenu() const
    {
        return static_cast<Vorlane::GUIGameLogicMenuWindow*>(gameLogicMenuWindow);
    }
    Vorlane::GUIGameLogicMenuExitWindow* MenuExit() const
    {
        return static_cast<Vorlane::GUIGameLogicMenuExitWindow*>(gameLogicMenuExitWindow);
    }
    Vorlane::GUIGameLogicRestartWindow* Restart() const
    {
        return static_cast<Vorlane::GUIGameLogicRestartWindow*>(gameLogicRestartWindow);
    }
    Vorlane::GUIGameLogicGameExitWindow* GameExit() const
    {
        return static_cast<Vorlane::GUIGameLogicGameExitWindow*>(gameLogicGameExitWindow);
    }
    Vorlane::GUILevelCompleteWindow* LevelComplete() const
    {
        return static_cast<Vorlane::GUILevelCompleteWindow*>(levelCompleteWindow);
    }
    Vorlane::GUIGameCompleteWindow* GameComplete() const
    {
        return static_cast<Vorlane::GUIGameCompleteWindow*>(gameCompleteWindow);
    }
    Vorlane::GUIGameOverWindow* GameOver() const { return static_cast<Vorlane::GUIGameOverWindow*>(gameOverWindow); }
    Vorlane::GUIUpgradeWindow* Upgrade() const { return upgradeWindow.get(); }
    Vorlane::GUIIntroductionWindow* Introduction() const { return introductionWindow.get(); }
    Vorlane::GUIRelaxWindow* Relax() const { return relaxWindow.get(); }

    // The screen the player looks at and can use, by name: a menu screen once
    // it is open and done appearing; "level" while the level is played with
    // no dialog over it; "" between screens. Dialogs come before the screens
    // they may stand over.
    std::string CurrentScreen() const
    {
        for (const auto& [name, screen] : MenuScreens())
            if (screen && screen->IsOpen() && screen->GetFade() >= 0.999f && !screen->IsAnyControlAnimating())
                return name;
        if (Upgrade() && Upgrade()->IsActive())
            return "upgrade";
        if (LevelLoading() && LevelLoading()->IsShown())
            return "level_loading";
        if (GetGameLogic() && Display() && Display()->active)
            return "level";
        Vorlane::GUILogosWindow* logos = Logos();
        if (logos && logos->GetFirstSplash() && logos->GetPhase() != Vorlane::GUILogosWindow::PHASE_FINISHED)
            return "logos";
        return "";
    }
    std::vector<std::pair<std::string, Vorlane::GUIMenuWindow*>> MenuScreens() const
    {
        const DrivenGame& g = *this;
        return {{"exit", g.ExitQuestion()},
                {"name_conflict", g.NameConflict()},
                {"delete_profile", g.DeleteProfile()},
                {"rename_profile", g.RenameProfile()},
                {"new_profile", g.NewProfile()},
                {"continue", g.ContinueQuestion()},
                {"relax", g.Relax()},
                {"menu_exit", g.MenuExit()},
                {"restart", g.Restart()},
                {"game_exit", g.GameExit()},
                {"level_menu", g.LevelMenu()},
                {"pause", g.Pause()},
                {"help", g.Help()},
                {"level_complete", g.LevelComplete()},
                {"game_complete", g.GameComplete()},
                {"game_over", g.GameOver()},
                {"introduction", g.Introduction()},
                {"welcome", g.Welcome()},
                {"profiles", g.ProfilesScreen()},
                {"options", g.Options()},
                {"high_scores", g.HighScores()},
                {"map", g.Map()},
                {"main_menu", g.MainMenu()}};
    }
};

class PlaythroughDriver {
public:
    using ScreenHook = std::function<void(const std::string& screen)>;
    using Buttons = std::vector<std::pair<std::string, KestrelEngine::GUIWindow*>>;
    static constexpr std::uint64_t DEFAULT_FRAME_MS = 33;
    static constexpr int DEFAULT_WAIT_FRAMES = 3000;
    static constexpr const char* GAME_FOLDER = "Brightmoth Games/Vorlane Ridav";
    static constexpr const char* LOG_FILE = "Vorlane Ridav.html";

    // The user folder (log, configuration, player files) is a fresh temporary
    // one for the driver's life; the clock is the manual one.
    explicit PlaythroughDriver(std::uint64_t frameMs = DEFAULT_FRAME_MS) : frameMs(frameMs)
    {
        Platform::UseManualClock(1000000000ull);
    }
    ~PlaythroughDriver()
    {
        Stop();
        Platform::UseRealClock();
    }
    PlaythroughDriver(const PlaythroughDriver&) = delete;
    PlaythroughDriver& operator=(const PlaythroughDriver&) = delete;

    // A new game object over the same user folder (a second start after Stop
    // finds what the first one saved). When it returns the logos are shown.
    void Start()
    {
        Stop();
        game = std::make_unique<DrivenGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                            Vorlane::GameLoader::VERSION);
        SDL_Window* sdl = SdlWindow();
        windowId = sdl ? SDL_GetWindowID(sdl) : 0;
        // A real window must have the keyboard, or the input devices hear nothing.
        if (sdl)
            SDL_RaiseWindow(sdl);
        lastScreen.clear();
        mouse = {0, 0};
    }
    // Deletes the game object, as closing the game does.
    void Stop() { game.reset(); }
    bool IsRunning() const { return game != nullptr; }
    DrivenGame& Game() const { return *game; }

    // Messages first, then one frame, then the clock moves on by one frame.
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
        Platform::AdvanceManualClockMs(frameMs);
        ++frameCount;
        const std::string screen = CurrentScreen();
        if (!screen.empty() && screen != lastScreen) {
            reached.push_back(screen);
            if (hook)
                hook(screen);
        }
        lastScreen = screen;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count && game; ++i)
            Frame();
    }
    // Frames until the condition holds; false when it never does.
    bool WaitUntil(const std::function<bool()>& condition, int maxFrames = DEFAULT_WAIT_FRAMES)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    bool WaitFor(const std::string& screen, int maxFrames = DEFAULT_WAIT_FRAMES)
    {
        return WaitUntil([&] { return CurrentScreen() == screen; }, maxFrames);
    }

    // The screen the player looks at and can use, by name ("" between screens).
    std::string CurrentScreen() const { return game ? game->CurrentScreen() : ""; }
    // Every screen reached, in order, repeats included.
    const std::vector<std::string>& ReachedScreens() const { return reached; }
    void SetScreenHook(ScreenHook screenHook) { hook = std::move(screenHook); }

    // The named buttons of a screen (of the current one when empty).
    Buttons ButtonsOf(const std::string& screen = "") const
    {
        const std::string name = screen.empty() ? CurrentScreen() : screen;
        Buttons out;
        if (!game)
            return out;
        DrivenGame& g = *game;
        if (name == "welcome" || name == "new_profile" || name == "rename_profile") {
            Vorlane::GUINameEntry* entry = name == "welcome"       ? g.Welcome()->GetNameEntry()
                                           : name == "new_profile" ? g.NewProfile()->GetNameEntry()
                                                                   : g.RenameProfile()->GetNameEntry();
            if (entry)
                out = {{"accept", entry->GetAcceptButton()}, {"leave", entry->GetLeaveButton()}};
        } else if (name == "main_menu") {
            static const char* const NAMES[] = {"start",          "high_scores", "options",
                                                "change_profile", "show_place",  "exit"};
            for (int i = 0; i < Vorlane::GUIMainMenuWindow::BUTTON_COUNT; ++i)
                out.emplace_back(NAMES[i], g.MainMenu()->GetButton(i));
        } else if (name == "exit" || name == "delete_profile" || name == "relax") {
            if (name == "exit")
                out = {{"yes", g.ExitQuestion()->GetYesButton()}, {"no", g.ExitQuestion()->GetNoButton()}};
            else if (name == "delete_profile")
                out = {{"yes", g.DeleteProfile()->GetYesButton()}, {"no", g.DeleteProfile()->GetNoButton()}};
            else
                out = {{"yes", g.Relax()->GetYesButton()}, {"no", g.Relax()->GetNoButton()}};
        } else if (name == "profiles") {
            static const char* const NAMES[] = {"new", "rename", "delete", "done"};
            for (int i = 0; i < Vorlane::GUIProfilesWindow::BUTTON_COUNT; ++i)
                out.emplace_back(NAMES[i], g.ProfilesScreen()->GetButton(i));
            for (int i = 0; i < Vorlane::GUIProfilesWindow::ROW_COUNT; ++i)
                out.emplace_back("row" + std::to_string(i), g.ProfilesScreen()->GetRow(i));
        } else if (name == "name_conflict") {
            out = {{"ok", g.NameConflict()->GetOkButton()}};
        } else if (name == "map") {
            out = {{"start", g.Map()->GetStartButton()}, {"back", g.Map()->GetBackButton()}};
        } else if (name == "continue") {
            out = {{"continue", g.ContinueQuestion()->GetContinueButton()},
                   {"new_game", g.ContinueQuestion()->GetNewGameButton()},
                   {"cancel", g.ContinueQuestion()->GetCancelButton()}};
        } else if (name == "high_scores") {
            out = {{"ok", g.HighScores()->GetButton()}};
        } else if (name == "options") {
            Vorlane::GUIOptionsWindow* o = g.Options();
            out = {{"apply", o->GetApplyButton()},        {"defaults", o->GetDefaultsButton()},
                   {"cancel", o->GetCancelButton()},      {"left", o->GetLeftButton()},
                   {"right", o->GetRightButton()},        {"fullscreen", o->GetFullscreenCheckBox()},
                   {"sound_slider", o->GetSoundSlider()}, {"music_slider", o->GetMusicSlider()}};
        } else if (name == "help") {
            out = {{"back", g.Help()->GetBackButton()}};
        } else if (name == "pause") {
            out = {{"resume", g.Pause()->GetResumeButton()}};
        } else if (name == "level_menu") {
            out = {{"exit", g.LevelMenu()->GetExitButton()},
                   {"return", g.LevelMenu()->GetReturnButton()},
                   {"fullscreen", g.LevelMenu()->GetFullscreenCheckBox()},
                   {"relax", g.LevelMenu()->GetRelaxCheckBox()}};
        } else if (name == "menu_exit") {
            out = {{"ok", g.MenuExit()->GetOkButton()}, {"no", g.MenuExit()->GetNoButton()}};
        } else if (name == "restart") {
            out = {{"ok", g.Restart()->GetOkButton()}, {"no", g.Restart()->GetNoButton()}};
        } else if (name == "game_exit") {
            out = {{"ok", g.GameExit()->GetOkButton()}, {"no", g.GameExit()->GetNoButton()}};
        } else if (name == "level_complete") {
            out = {{"continue", g.LevelComplete()->GetContinueButton()}};
        } else if (name == "game_complete") {
            out = {{"continue", g.GameComplete()->GetContinueButton()}};
        } else if (name == "game_over") {
            out = {{"continue", g.GameOver()->GetContinueButton()}};
        } else if (name == "introduction") {
            out = {{"continue", g.Introduction()->GetContinueButton()}};
        }
        return out;
    }
    // A named button of the current screen; null when it has none by that name.
    KestrelEngine::GUIWindow* FindButton(const std::string& button) const
    {
        for (const auto& [name, window] : ButtonsOf())
            if (name == button)
                return window;
        return nullptr;
    }
    // Clicks a named button of the current screen at the middle of its hit
    // area; false (and no click) when the screen has no such visible button.
    bool Click(const std::string& button)
    {
        KestrelEngine::GUIWindow* window = FindButton(button);
        if (!window || !window->IsVisible())
            return false;
        ClickAt(Centre(window));
        return true;
    }

    // Clicks a named slider of the current screen at a fraction (0 to 1) of
    // the way its thumb's centre runs along the track, from the low end; false
    // when there is no such slider.
    bool ClickSlider(const std::string& name, float fraction)
    {
        auto* slider = dynamic_cast<KestrelEngine::GUISlider*>(FindButton(name));
        KestrelEngine::GUIButton* thumb = slider ? slider->GetThumb() : nullptr;
        if (!thumb || !slider->IsVisible())
            return false;
        // The thumb takes presses over the whole track and follows the cursor.
        KestrelEngine::Vector2 low = thumb->GetAbsolutePosition();
        KestrelEngine::Vector2 size = thumb->size;
        if (thumb->hitRectEnabled) {
            low = low + thumb->hitRectOffset;
            size = thumb->hitRectSize;
        }
        const KestrelEngine::Vector2 centre = Centre(thumb);
        const bool vertical = size.y > size.x;
        // The thumb's centre stops half a thumb short of either end.
        const KestrelEngine::Model* drawn = thumb->GetModel();
        const KestrelEngine::Vector2 half =
            drawn ? KestrelEngine::Vector2(drawn->box.halfExtent.x, drawn->box.halfExtent.y) : KestrelEngine::Vector2();
        ClickAt(vertical ? KestrelEngine::Vector2(centre.x, low.y + half.y + (size.y - 2.0f * half.y) * fraction)
                         : KestrelEngine::Vector2(low.x + half.x + (size.x - 2.0f * half.x) * fraction, centre.y));
        return true;
    }

    // Where a widget takes clicks, in GUI space (800 by 600, y up).
    static KestrelEngine::Vector2 Centre(const KestrelEngine::GUIWindow* window)
    {
        KestrelEngine::Vector2 low = window->GetAbsolutePosition();
        KestrelEngine::Vector2 size = window->size;
        if (window->hitRectEnabled) {
            low = low + window->hitRectOffset;
            size = window->hitRectSize;
        }
        return KestrelEngine::Vector2(low.x + size.x * 0.5f, low.y + size.y * 0.5f);
    }
    // The window pixel (y down) the game's cursor reads as this GUI point.
    SDL_Point ToPixel(const KestrelEngine::Vector2& gui) const
    {
        const float w = float(game->GameWindow()->GetWidth()), h = float(game->GameWindow()->GetHeight());
        const float gw = game->Gui()->GetScreenWidth(), gh = game->Gui()->GetScreenHeight();
        SDL_Point p;
        p.x = int(gui.x * w / gw + 0.5f);
        p.y = int(h - 1.0f - gui.y * h / gh + 0.5f);
        return p;
    }

    // Mouse events at GUI points, queued for the next frame.
    void QueueMove(const KestrelEngine::Vector2& gui)
    {
        const SDL_Point p = ToPixel(gui);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = p.x;
        event.motion.y = p.y;
        event.motion.xrel = p.x - mouse.x;
        event.motion.yrel = p.y - mouse.y;
        mouse = p;
        SDL_PushEvent(&event);
    }
    void QueueButton(bool down, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = mouse.x;
        event.button.y = mouse.y;
        SDL_PushEvent(&event);
    }
    // Mouse input at GUI points, a frame after each event.
    void MoveTo(const KestrelEngine::Vector2& gui)
    {
        QueueMove(gui);
        Frame();
    }
    void Button(bool down, Uint8 button = SDL_BUTTON_LEFT)
    {
        QueueButton(down, button);
        Frame();
    }
    void ClickAt(const KestrelEngine::Vector2& gui)
    {
        MoveTo(gui);
        MoveTo(gui); // a second frame over it, so it is hovered before the press
        Button(true);
        Button(false);
    }
    void Drag(const KestrelEngine::Vector2& from, const KestrelEngine::Vector2& to, int steps = 8)
    {
        MoveTo(from);
        Button(true);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            MoveTo(KestrelEngine::Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        Button(false);
    }

    // Keys: a press is down, a frame, up, a frame.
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
    void Press(SDL_Scancode code)
    {
        Key(code, true);
        Frame();
        Key(code, false);
        Frame();
    }
    // Letters, digits and blanks as typed text, one key every other frame
    // (the game takes one typed character a frame).
    void Type(const std::string& text)
    {
        for (char c : text) {
            const SDL_Scancode code = ScancodeOf(c);
            if (code != SDL_SCANCODE_UNKNOWN)
                Key(code, true);
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = windowId;
            event.text.text[0] = c;
            SDL_PushEvent(&event);
            Frame();
            if (code != SDL_SCANCODE_UNKNOWN)
                Key(code, false);
            Frame();
        }
    }

    // The user folder and the game's files in it.
    std::filesystem::path UserFolder() const { return std::filesystem::path(user.Host()) / GAME_FOLDER; }
    std::string LogText() const
    {
        std::ifstream in(UserFolder() / LOG_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SDL_Window* SdlWindow() const
    {
        return game && game->GameWindow() ? Platform::GetSdlWindow(game->GameWindow()->GetHandle()) : nullptr;
    }
    int FrameCount() const { return frameCount; }
    std::uint64_t FrameMs() const { return frameMs; }

private:
    static SDL_Scancode ScancodeOf(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u))
            return SDL_Scancode(SDL_SCANCODE_A + (std::tolower(u) - 'a'));
        if (c == '0')
            return SDL_SCANCODE_0;
        if (c >= '1' && c <= '9')
            return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
        if (c == ' ')
            return SDL_SCANCODE_SPACE;
        return SDL_SCANCODE_UNKNOWN;
    }

    TempUserFolder user;
    std::uint64_t frameMs;
    std::unique_ptr<DrivenGame> game;
    Uint32 windowId = 0;
    SDL_Point mouse{0, 0};
    int frameCount = 0;
    std::string lastScreen;
    std::vector<std::string> reached;
    ScreenHook hook;
};

// The steps the whole-game walks share; a missing button or a screen that
// never comes fails the step.

// The screen that follows, by clicking its button.
inline void ClickAndWait(PlaythroughDriver& driver, const std::string& button, const std::string& next)
{
    ASSERT_TRUE(driver.Click(button)) << "no button " << button << " on " << driver.CurrentScreen();
    ASSERT_TRUE(driver.WaitFor(next)) << button << " did not lead to " << next << " but to \"" << driver.CurrentScreen()
                                      << "\"";
}
// Waits for one of two screens; the name of the one reached.
inline std::string WaitForEither(PlaythroughDriver& driver, const std::string& a, const std::string& b)
{
    driver.WaitUntil([&] {
        const std::string s = driver.CurrentScreen();
        return s == a || s == b;
    });
    return driver.CurrentScreen();
}
inline Vorlane::GameLogic* Logic(const PlaythroughDriver& driver)
{
    return static_cast<Vorlane::GameLogic*>(driver.Game().GetGameLogic());
}
// The cheat phrase opens the console with cheat keys; "~" closes it.
inline void TypeTheCheats(PlaythroughDriver& driver)
{
    driver.Type(GameFramework::GameBase::CHEAT_PHRASE);
    driver.Frames(30);
    driver.Press(SDL_SCANCODE_GRAVE);
}
// The first map, or the introduction a new player sees before it.
inline void OpenTheMap(PlaythroughDriver& driver)
{
    ASSERT_TRUE(driver.Click("start"));
    const std::string first = WaitForEither(driver, "introduction", "map");
    ASSERT_TRUE(first == "introduction" || first == "map") << "start led to \"" << first << "\"";
    if (first == "introduction")
        ClickAndWait(driver, "continue", "map");
}
// Clicks the two cells of a move that makes a line, as a player would.
inline void PlayAMove(PlaythroughDriver& driver)
{
    Vorlane::Board* board = Logic(driver) ? Logic(driver)->GetBoard() : nullptr;
    ASSERT_NE(board, nullptr);
    if (board->GetMoveCount() == 0) { // the board is still settling
        driver.Frames(10);
        return;
    }
    driver.ClickAt(board->GetCellScreenPosition(board->GetMoveFirstCell(0)));
    driver.ClickAt(board->GetCellScreenPosition(board->GetMoveSecondCell(0)));
    driver.Frames(40);
}
// F1 collects every soul; the next line the player makes wins.
inline void WinTheLevel(PlaythroughDriver& driver)
{
    driver.Press(SDL_SCANCODE_F1);
    for (int move = 0;
         move < 20 && Logic(driver) && Logic(driver)->GetState() == GameFramework::GameLogicBase::STATE_PLAYING; ++move)
        ASSERT_NO_FATAL_FAILURE(PlayAMove(driver));
    ASSERT_TRUE(driver.WaitFor("level_complete")) << "no move the player made ended the level";
}
// From level complete to the next level, started by the map on its own.
inline void ContinueToTheSecondLevel(PlaythroughDriver& driver)
{
    ASSERT_TRUE(driver.Click("continue"));
    // The host leaves with the level-complete screen, before the next level loads.
    ASSERT_TRUE(driver.WaitFor("level_loading"));
    EXPECT_FALSE(driver.Game().Host()->IsVisible());
    ASSERT_TRUE(driver.WaitUntil([&] { return Logic(driver) && Logic(driver)->GetLevel()->levelIndex == 1; }));
    ASSERT_TRUE(driver.WaitFor("level"));
}
// Past the high scores after a game over; a first one may bring the relax
// offer once, which is declined.
inline void LeaveTheHighScores(PlaythroughDriver& driver)
{
    ASSERT_TRUE(driver.Click("ok"));
    const std::string next = WaitForEither(driver, "relax", "main_menu");
    ASSERT_TRUE(next == "relax" || next == "main_menu") << "ok led to \"" << next << "\"";
    if (next == "relax")
        ClickAndWait(driver, "no", "main_menu");
}
// Yes on the exit question, and the game asks to quit.
inline void AnswerYesToExit(PlaythroughDriver& driver)
{
    ASSERT_TRUE(driver.Click("yes"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Game().IsQuitRequested(); }, 300));
}
// None of the words that mark a problem is in the log.
inline void ExpectCleanLog(const std::string& log, std::initializer_list<const char*> bad)
{
    for (const char* word : bad)
        EXPECT_EQ(log.find(word), std::string::npos) << word << "\n" << log;
}
// The words a finished run's log never holds.
inline void ExpectCleanLog(const std::string& log)
{
    EXPECT_NE(log.find("Log end"), std::string::npos);
    ExpectCleanLog(
        log, {"Error:", "Warning:", "PROGRAM ABORTING", "allback", "not found", "issing", "annot open", "Failed"});
}

} // namespace Playthrough
