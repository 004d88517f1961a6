// Base of the screens whose whole part in the flow is the choice they
// report, and its named kinds: the flow holds each screen by its kind.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Engine;
}

namespace GameFramework {

class GUIChoiceWindowBase {
public:
    explicit GUIChoiceWindowBase(KestrelEngine::Engine* engine) : engine(engine) { }
    virtual ~GUIChoiceWindowBase() = default;

    GUIChoiceWindowBase(const GUIChoiceWindowBase&) = delete;
    GUIChoiceWindowBase& operator=(const GUIChoiceWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;
};

// The continue-game screen: the player continues the saved game or starts anew.
class GUIContinueGameLogicWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The screen shown when the whole campaign is won.
class GUIGameCompleteWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The in-game dialog that quits the program or resumes the level.
class GUIGameLogicGameExitWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The in-game dialog that leaves the level for the main menu.
class GUIGameLogicMenuExitWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The pause screen shown over a level.
class GUIGameLogicPauseWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The in-game dialog that restarts from the campaign map.
class GUIGameLogicRestartWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

// The screen shown when a level is lost.
class GUIGameOverWindowBase : public GUIChoiceWindowBase {
    using GUIChoiceWindowBase::GUIChoiceWindowBase;
};

} // namespace GameFramework
