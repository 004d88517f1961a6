// Base of the stage-complete screen, shown for the last won level of a stage.
#pragma once

#include "framework/core/Level.h"
#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class LevelManagerBase;

class GUIStageCompleteWindowBase {
public:
    GUIStageCompleteWindowBase(KestrelEngine::Engine* engine, LevelManagerBase* levelManager)
        : engine(engine), levelManager(levelManager)
    { }
    virtual ~GUIStageCompleteWindowBase() = default;

    GUIStageCompleteWindowBase(const GUIStageCompleteWindowBase&) = delete;
    GUIStageCompleteWindowBase& operator=(const GUIStageCompleteWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show(const LevelPosition& position) { levelPosition = position; }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    LevelManagerBase* levelManager;
    LevelPosition levelPosition{};
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
