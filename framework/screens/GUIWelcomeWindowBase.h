// Base of the welcome screen, shown when no profile exists: the player types a
// name and the first profile is created and selected.
#pragma once

#include <string>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class ProfileManagerBase;

class GUIWelcomeWindowBase {
public:
    explicit GUIWelcomeWindowBase(ProfileManagerBase* profileManager) : profileManager(profileManager) { }
    virtual ~GUIWelcomeWindowBase() = default;

    GUIWelcomeWindowBase(const GUIWelcomeWindowBase&) = delete;
    GUIWelcomeWindowBase& operator=(const GUIWelcomeWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    // The profile of that name (made when missing) becomes current; the
    // profile index is saved.
    void CreateProfile(const std::u16string& name);

    ProfileManagerBase* profileManager;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
