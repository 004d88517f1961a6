// The upgrade view: no frame, only the line asking for a key or click while
// the menu background shows the places reached. It waits for the host
// character to finish speaking, then for the player, and fades back to the
// menu look. The game object owns it and calls it directly.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Controls;
class Engine;
class GUIManager;
class GUIWindow;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class Character;
class GUIMenuWindowManager;

class GUIUpgradeWindow {
public:
    // Shown from the main menu's place view, or after a stage's last level.
    static constexpr int32_t MODE_SHOW_PLACE = 2;
    static constexpr int32_t MODE_STAGE = 8;
    static constexpr float PRESS_DELAY = 1.0f;
    static constexpr float TEXT_FADE_START = 2.5f;

    GUIUpgradeWindow(KestrelEngine::Engine* engine, Character* character, GUIMenuWindowManager* manager,
                     KestrelEngine::GUIWindow* parent);
    virtual ~GUIUpgradeWindow();

    GUIUpgradeWindow(const GUIUpgradeWindow&) = delete;
    GUIUpgradeWindow& operator=(const GUIUpgradeWindow&) = delete;

    void Show(int32_t showMode);
    void Hide();
    // Every frame in every screen.
    void Update();

    KestrelEngine::GUIWindow* GetTextWindow() const { return textWindow; }
    bool IsActive() const { return active; }
    float GetTimer() const { return timer; }
    float GetTextAlpha() const { return textAlpha; }
    int32_t GetMode() const { return mode; }

    // Read and cleared by the game object.
    GameFramework::WindowAction action = GameFramework::WindowAction::None;

private:
    KestrelEngine::TimerManager* timers;
    KestrelEngine::Controls* controls;
    KestrelEngine::GUIManager* guiManager;
    Character* character;
    GUIMenuWindowManager* manager;
    KestrelEngine::GUIWindow* textWindow = nullptr;
    bool active = false;
    float timer = 0.0f;
    int32_t mode = 0;
    float textAlpha = 0.0f;
};

} // namespace Vorlane
