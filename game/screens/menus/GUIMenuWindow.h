// The second base of every dialog-like screen: the animated frame of its
// kind, the screen's controls and their fade, the appear and disappear
// choreography shared with the other menu windows through the manager's ready
// flag, the title typed as the background's caption, the caption plate of the
// in-game dialogs and the credit line at the bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace KestrelEngine {
class Config;
class Controls;
class Engine;
class GUIFontManager;
class GUIManager;
class GUITextManager;
class GUIWindow;
class TimerManager;
} // namespace KestrelEngine

namespace GameFramework {
class SoundPlayer;
} // namespace GameFramework

namespace Vorlane {

class GameData;
class GUIBackgroundWindow;
class GUIControl;
class GUIMenuWindowManager;

class GUIMenuWindow {
public:
    enum FrameKind : int32_t {
        FRAME_MAIN_MENU = 0,
        FRAME_BIG = 1,
        FRAME_SMALL = 2,
        FRAME_START_GAME = 3,
    };
    // Sound ids of the game's sound table.
    static constexpr int32_t SOUND_WINDOW_APPEAR = 4;
    static constexpr int32_t SOUND_WINDOW_DISAPPEAR = 5;
    static constexpr float FADE_IN_SPEED = 4.0f;
    static constexpr float FADE_OUT_SPEED = 8.0f;
    // The credit line fades over this many frames of the frame's clip.
    static constexpr float FOOTER_FADE_FRAMES = 15.0f;

    // parent: the background's menu parent window.
    GUIMenuWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                  GUIMenuWindowManager* manager, int32_t frameKind, KestrelEngine::GUIWindow* parent,
                  GUIBackgroundWindow* background);
    virtual ~GUIMenuWindow();

    GUIMenuWindow(const GUIMenuWindow&) = delete;
    GUIMenuWindow& operator=(const GUIMenuWindow&) = delete;

    // Once a frame, after the screen's framework base update.
    virtual void Update();

    void SetTitle(const std::u16string& text) { title = text; }
    void SetTitleKey(const std::string& key);
    void SetOpen(bool value);
    bool IsAnyControlAnimating() const;
    // ENTER went down this frame while the window is open and no control
    // plays its appear clip; screens accept by keyboard only then.
    bool IsAcceptKeyPressed() const;

    bool IsOpen() const { return open; }
    bool IsOpenRequested() const { return openRequest; }
    bool IsPlateMode() const { return plateMode; }
    float GetFade() const { return controlColor.a; }
    int32_t GetFrameKind() const { return frameKind; }
    const std::u16string& GetTitle() const { return title; }
    GUIControl* GetFrameControl() const { return frameControl; }
    KestrelEngine::GUIWindow* GetFrameWindow() const { return frameWindow; }
    KestrelEngine::GUIWindow* GetFooterWindow() const { return footerWindow; }
    const std::vector<GUIControl*>& GetControls() const { return controls; }

protected:
    KestrelEngine::Engine* engine;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::Config* config;
    KestrelEngine::Controls* controlsInput;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::GUITextManager* textManager;
    GUIBackgroundWindow* background;
    GameFramework::SoundPlayer* soundPlayer;
    GameData* gameData;
    GUIMenuWindowManager* manager;
    int32_t frameKind;
    GUIControl* frameControl = nullptr;
    KestrelEngine::GUIWindow* frameWindow = nullptr;
    KestrelEngine::GUIWindow* footerWindow = nullptr;
    bool openRequest = false;
    // Set by a screen before it asks to open when its title goes on the plate.
    bool plateWanted = false;
    bool open = false;
    // Every control's colour; its alpha is the fade.
    KestrelEngine::Color controlColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::u16string title;
    // The frame control first; the screens append and delete their own.
    std::vector<GUIControl*> controls;
    bool plateMode = false;
    // Set by a screen so the plate closes once the window has vanished.
    bool plateCloseRequest = false;

private:
    bool DecideOpening() const;
    // A window that is not open answers none of its controls.
    void IgnoreControls();
    void UpdateFade(float dt);
    // False when the rest of the frame waits for the caption plate.
    bool UpdatePlate();
    void UpdateFooter();

    // A close while the fade is still 0 plays the disappear clips at once.
    bool disappearAtOnce = false;
    float footerAlpha = 0.0f;
};

} // namespace Vorlane
