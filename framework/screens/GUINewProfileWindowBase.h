// Base of the new-profile screen: refuses a name that is taken (any letter
// case), else creates and selects the profile.
#pragma once

#include <cstdint>
#include <string>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class ProfileManagerBase;

class GUINewProfileWindowBase {
public:
    explicit GUINewProfileWindowBase(ProfileManagerBase* profileManager) : profileManager(profileManager) { }
    virtual ~GUINewProfileWindowBase() = default;

    GUINewProfileWindowBase(const GUINewProfileWindowBase&) = delete;
    GUINewProfileWindowBase& operator=(const GUINewProfileWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    // Mode 0 from the exit dialog or the name conflict, 1 from the profile
    // list; the base does not keep it.
    virtual void Show(std::int32_t) { }
    virtual void Hide() { }

    // False when a profile of that name exists; nothing is created then.
    bool CreateProfile(const std::u16string& name);

    ProfileManagerBase* profileManager;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
