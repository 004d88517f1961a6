// Base of the screen that reports a profile name already taken; mode 3 from the new-profile screen, 4 from rename.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class GUIProfileNameConflictWindowBase {
public:
    GUIProfileNameConflictWindowBase() = default;
    virtual ~GUIProfileNameConflictWindowBase() = default;

    GUIProfileNameConflictWindowBase(const GUIProfileNameConflictWindowBase&) = delete;
    GUIProfileNameConflictWindowBase& operator=(const GUIProfileNameConflictWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    // The mode tells the screen who opened it.
    virtual void Show(std::int32_t showMode) { mode = showMode; }
    virtual void Hide() { }

    std::int32_t mode = 0;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
