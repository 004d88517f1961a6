// The framework's work behind the profile screens: creating, renaming and
// deleting profiles through the profile manager.
#include "engine/core/StringUtils.h"
#include "framework/screens/GUIDeleteProfileWindowBase.h"
#include "framework/screens/GUINewProfileWindowBase.h"
#include "framework/screens/GUIRenameProfileWindowBase.h"
#include "framework/screens/GUIWelcomeWindowBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"

namespace GameFramework {

namespace {

void CreateAndSelect(ProfileManagerBase* profileManager, const std::u16string& name)
{
    // The profile the manager hands back is selected, not a second look-up
    // by the typed name: the manager trims the name it stores.
    ProfileBase* profile = profileManager->GetOrCreateProfile(name);
    profileManager->SelectProfile(profile, true);
}

} // namespace

void GUIWelcomeWindowBase::CreateProfile(const std::u16string& name)
{
    CreateAndSelect(profileManager, name);
}

bool GUINewProfileWindowBase::CreateProfile(const std::u16string& name)
{
    if (profileManager->FindProfile(name))
        return false;
    CreateAndSelect(profileManager, name);
    return true;
}

bool GUIRenameProfileWindowBase::RenameProfile(const std::u16string& newName)
{
    // Compared as the manager stores names: trimmed, any case.
    if (KestrelEngine::ToLowerWide(ProfileBase::TrimmedName(newName)) ==
        KestrelEngine::ToLowerWide(ProfileBase::TrimmedName(oldName)))
        return true;
    if (profileManager->FindProfile(newName))
        return false;
    profileManager->RenameProfile(oldName, newName);
    return true;
}

void GUIDeleteProfileWindowBase::DeleteProfile()
{
    profileManager->DeleteProfile(name);
}

} // namespace GameFramework
