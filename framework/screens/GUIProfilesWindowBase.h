// Base of the profile list; the derived screen keeps the selected profile's
// name here for the rename and delete screens.
#pragma once

#include <string>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class ProfileManagerBase;

class GUIProfilesWindowBase {
public:
    explicit GUIProfilesWindowBase(ProfileManagerBase* profileManager) : profileManager(profileManager) { }
    virtual ~GUIProfilesWindowBase() = default;

    GUIProfilesWindowBase(const GUIProfilesWindowBase&) = delete;
    GUIProfilesWindowBase& operator=(const GUIProfilesWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show() { }
    virtual void Hide() { }

    ProfileManagerBase* profileManager;
    WindowAction action = WindowAction::None;
    std::u16string selectedName;
};

} // namespace GameFramework
