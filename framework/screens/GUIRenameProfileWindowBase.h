// Base of the rename screen: a change of letter case alone is accepted and
// changes nothing; a name another profile has is refused.
#pragma once

#include <string>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class ProfileManagerBase;

class GUIRenameProfileWindowBase {
public:
    explicit GUIRenameProfileWindowBase(ProfileManagerBase* profileManager) : profileManager(profileManager) { }
    virtual ~GUIRenameProfileWindowBase() = default;

    GUIRenameProfileWindowBase(const GUIRenameProfileWindowBase&) = delete;
    GUIRenameProfileWindowBase& operator=(const GUIRenameProfileWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    // Coming back from the name conflict the screen keeps the name it had.
    virtual void Show(bool takeName, const std::u16string& name)
    {
        if (takeName)
            oldName = name;
    }
    virtual void Hide() { }

    // False when another profile has the new name (the screen then reports
    // the conflict).
    bool RenameProfile(const std::u16string& newName);

    ProfileManagerBase* profileManager;
    std::u16string oldName;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
