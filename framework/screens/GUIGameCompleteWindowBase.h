// Base of the screen shown when the whole campaign is won.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIGameCompleteWindowBase {
public:
    explicit GUIGameCompleteWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIGameCompleteWindowBase() = default;

    GUIGameCompleteWindowBase(const GUIGameCompleteWindowBase&) = delete;
    GUIGameCompleteWindowBase& operator=(const GUIGameCompleteWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
