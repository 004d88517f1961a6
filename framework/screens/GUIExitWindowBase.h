// Base of the exit dialog of the menus; mode 1 from the welcome screen, 2 from
// the main menu, 3 from the new-profile screen.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIExitWindowBase {
public:
    explicit GUIExitWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIExitWindowBase() = default;

    GUIExitWindowBase(const GUIExitWindowBase&) = delete;
    GUIExitWindowBase& operator=(const GUIExitWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show(std::int32_t showMode) { mode = showMode; }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    std::int32_t mode = 0;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
