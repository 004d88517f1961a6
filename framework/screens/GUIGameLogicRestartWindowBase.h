// Base of the in-game dialog that restarts from the campaign map.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameLogicRestartWindowBase {
public:
    explicit GUIGameLogicRestartWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameLogicRestartWindowBase() = default;

    GUIGameLogicRestartWindowBase(const GUIGameLogicRestartWindowBase&) = delete;
    GUIGameLogicRestartWindowBase& operator=(const GUIGameLogicRestartWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
