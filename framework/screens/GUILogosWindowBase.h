// Base of the logos screen, the first screen of the run; it reports Done when
// its pictures have been shown.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
class MessageManager;
class TimerManager;
} // namespace KestrelEngine

namespace GameFramework {

class GUILogosWindowBase {
public:
    explicit GUILogosWindowBase(KestrelEngine::Engine* engine);
    virtual ~GUILogosWindowBase() = default;

    GUILogosWindowBase(const GUILogosWindowBase&) = delete;
    GUILogosWindowBase& operator=(const GUILogosWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::TimerManager* timerManager;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
