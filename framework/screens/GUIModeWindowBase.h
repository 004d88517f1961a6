// Base of the screens told by a mode which screen opened them, and its named
// kinds: the flow holds each screen by its kind.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class GUIModeWindowBase {
public:
    GUIModeWindowBase() = default;
    virtual ~GUIModeWindowBase() = default;

    GUIModeWindowBase(const GUIModeWindowBase&) = delete;
    GUIModeWindowBase& operator=(const GUIModeWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    // The mode tells the screen who opened it.
    virtual void Show(std::int32_t showMode) { mode = showMode; }
    virtual void Hide() { }

    std::int32_t mode = 0;
    WindowAction action = WindowAction::None;
};

// The screen that reports a profile name already taken; mode 3 from the
// new-profile screen, 4 from rename.
class GUIProfileNameConflictWindowBase : public GUIModeWindowBase { };

// The campaign map (the start-game screen).
class GUIStartGameLogicWindowBase : public GUIModeWindowBase { };

} // namespace GameFramework
