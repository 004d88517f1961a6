// Base of the delete-profile dialog for the profile chosen in the list.
#pragma once

#include <string>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class ProfileManagerBase;

class GUIDeleteProfileWindowBase {
public:
    explicit GUIDeleteProfileWindowBase(ProfileManagerBase* profileManager) : profileManager(profileManager) { }
    virtual ~GUIDeleteProfileWindowBase() = default;

    GUIDeleteProfileWindowBase(const GUIDeleteProfileWindowBase&) = delete;
    GUIDeleteProfileWindowBase& operator=(const GUIDeleteProfileWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show(const std::u16string& profileName) { name = profileName; }
    virtual void Hide() { }

    // Removes the stored profile with its files.
    void DeleteProfile();

    ProfileManagerBase* profileManager;
    std::u16string name;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
