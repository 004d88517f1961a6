// Base of the continue-game screen: the player continues the saved game or starts anew.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIContinueGameLogicWindowBase {
public:
    explicit GUIContinueGameLogicWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIContinueGameLogicWindowBase() = default;

    GUIContinueGameLogicWindowBase(const GUIContinueGameLogicWindowBase&) = delete;
    GUIContinueGameLogicWindowBase& operator=(const GUIContinueGameLogicWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
