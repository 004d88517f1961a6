// Base of the in-game dialog that quits the program or resumes the level.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameLogicGameExitWindowBase {
public:
    explicit GUIGameLogicGameExitWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameLogicGameExitWindowBase() = default;

    GUIGameLogicGameExitWindowBase(const GUIGameLogicGameExitWindowBase&) = delete;
    GUIGameLogicGameExitWindowBase& operator=(const GUIGameLogicGameExitWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
