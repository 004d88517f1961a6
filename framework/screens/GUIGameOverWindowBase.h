// Base of the screen shown when a level is lost.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameOverWindowBase {
public:
    explicit GUIGameOverWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameOverWindowBase() = default;

    GUIGameOverWindowBase(const GUIGameOverWindowBase&) = delete;
    GUIGameOverWindowBase& operator=(const GUIGameOverWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
