// Base of the in-game dialog that leaves the level for the main menu.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameLogicMenuExitWindowBase {
public:
    explicit GUIGameLogicMenuExitWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameLogicMenuExitWindowBase() = default;

    GUIGameLogicMenuExitWindowBase(const GUIGameLogicMenuExitWindowBase&) = delete;
    GUIGameLogicMenuExitWindowBase& operator=(const GUIGameLogicMenuExitWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
