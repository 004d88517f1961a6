// Base of the level-complete screen: the won level's position and its time.
#pragma once

#include "framework/core/Level.h"
#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class LevelManagerBase;

class GUILevelCompleteWindowBase {
public:
    GUILevelCompleteWindowBase(KestrelEngine::Engine* engine, LevelManagerBase* levelManager)
        : engine(engine), levelManager(levelManager)
    { }
    virtual ~GUILevelCompleteWindowBase() = default;

    GUILevelCompleteWindowBase(const GUILevelCompleteWindowBase&) = delete;
    GUILevelCompleteWindowBase& operator=(const GUILevelCompleteWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show(const LevelPosition& position, float levelSeconds)
    {
        levelPosition = position;
        seconds = levelSeconds;
    }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    LevelManagerBase* levelManager;
    LevelPosition levelPosition{};
    float seconds = 0.0f;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
