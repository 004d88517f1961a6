// Base of the main menu.
#pragma once

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class GUIMainMenuWindowBase {
public:
    GUIMainMenuWindowBase() = default;
    virtual ~GUIMainMenuWindowBase() = default;

    GUIMainMenuWindowBase(const GUIMainMenuWindowBase&) = delete;
    GUIMainMenuWindowBase& operator=(const GUIMainMenuWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
