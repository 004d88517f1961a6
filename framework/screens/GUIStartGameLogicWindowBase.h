// Base of the campaign map (the start-game screen); the mode says which screen opened it.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class GUIStartGameLogicWindowBase {
public:
    GUIStartGameLogicWindowBase() = default;
    virtual ~GUIStartGameLogicWindowBase() = default;

    GUIStartGameLogicWindowBase(const GUIStartGameLogicWindowBase&) = delete;
    GUIStartGameLogicWindowBase& operator=(const GUIStartGameLogicWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    // The mode tells the screen who opened it.
    virtual void Show(std::int32_t showMode) { mode = showMode; }
    virtual void Hide() { }

    std::int32_t mode = 0;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
