// Base of the help screen.
#pragma once

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class GUIHelpWindowBase {
public:
    GUIHelpWindowBase() = default;
    virtual ~GUIHelpWindowBase() = default;

    GUIHelpWindowBase(const GUIHelpWindowBase&) = delete;
    GUIHelpWindowBase& operator=(const GUIHelpWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
