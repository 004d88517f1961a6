// Base of the pause screen shown over a level.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameLogicPauseWindowBase {
public:
    explicit GUIGameLogicPauseWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameLogicPauseWindowBase() = default;

    GUIGameLogicPauseWindowBase(const GUIGameLogicPauseWindowBase&) = delete;
    GUIGameLogicPauseWindowBase& operator=(const GUIGameLogicPauseWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
