// Base of the in-game display: the running level, the current profile for the
// total score, whether its buttons are live, and its copy of the window mode.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Config;
class Engine;
class Window;
} // namespace KestrelEngine

namespace GameFramework {

class GameLogicBase;
class ProfileBase;
class ProfileManagerBase;

class GUIGameLogicWindowBase {
public:
    GUIGameLogicWindowBase(KestrelEngine::Engine* engine, ProfileManagerBase* profileManager);
    virtual ~GUIGameLogicWindowBase() = default;

    GUIGameLogicWindowBase(const GUIGameLogicWindowBase&) = delete;
    GUIGameLogicWindowBase& operator=(const GUIGameLogicWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update();
    virtual void Show(GameLogicBase* logic);
    virtual void Hide();
    // Cleared while a dialog or an end screen is over the level.
    virtual void SetActive(bool isActive) { active = isActive; }

    void MinimizeWindow();
    // The score banked by won levels plus the running level's.
    std::int32_t GetTotalScore() const;

    KestrelEngine::Engine* engine;
    KestrelEngine::Config* config;
    KestrelEngine::Window* window;
    ProfileManagerBase* profileManager;
    ProfileBase* currentProfile = nullptr;
    GameLogicBase* gameLogic = nullptr;
    bool fullscreen = false;
    bool active = false;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
