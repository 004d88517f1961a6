/*
 * Owns the loaded profiles as a list sorted by name, and keeps an index file with the current
 * profile's name and some extra records. LoadAll fills the list first and reads the index second,
 * because the index names a profile that must already be found. Creating, renaming and deleting go
 * through FindProfile and finish by saving the index. The current profile is only a pointer into
 * the owned list, so it has to be moved before its target is deleted.
 */
#include "framework/players/ProfileManagerBase.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "framework/players/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"

namespace GameFramework {

using KestrelEngine::FileBinary;
using KestrelEngine::FileError;

// Loads nothing; the list stays empty until LoadAll is called.
ProfileManagerBase::ProfileManagerBase(KestrelEngine::MessageManager* messageManager,
                                       KestrelEngine::FileManager* fileManager, SoundPlayer* soundPlayer,
                                       const std::string& baseFolder, const std::string& magic, int32_t version)
    : messageManager(messageManager), fileManager(fileManager), soundPlayer(soundPlayer),
      indexFile(std::make_unique<HeadedFile>(fileManager, magic, version)), baseFolder(baseFolder)
{ }

ProfileManagerBase::~ProfileManagerBase()
{
    // The list holds owning raw pointers, so pointers handed out by FindProfile or
    // GetOrCreateProfile end here. Nothing is saved.
    for (ProfileBase* profile : profiles)
        delete profile;
}

// Pushes the stored volumes to the player, the reverse of StoreSettings. SelectProfile does not
// call it, so a change of profile is heard only after a separate call.
void ProfileManagerBase::ApplyCurrentSettings()
{
    if (!currentProfile || !soundPlayer)
        return;
    soundPlayer->SetMusicVolume(currentProfile->GetMusicVolume());
    soundPlayer->SetSoundVolume(currentProfile->GetSoundVolume());
}

// Meant for an empty list: earlier profiles are not removed, so a second call would add them
// again.
void ProfileManagerBase::LoadAll()
{
    // Only the folder's own files: a profile's companion folder, or anything
    // else below, is not a profile of this user folder.
    const std::string folder = baseFolder + "\\" + ProfileBase::PROFILES_FOLDER;
    const std::string prefix = KestrelEngine::ToLowerAscii(folder + "\\");
    std::vector<std::string> paths;
    fileManager->FindFiles(folder, "*.prf", paths);
    for (const std::string& path : paths) {
        // The length test comes first, so the name cut off below is never empty. The match ignores
        // ASCII case, but the name keeps the case of the path found.
        if (path.size() <= prefix.size() || KestrelEngine::ToLowerAscii(path.substr(0, prefix.size())) != prefix)
            continue;
        const std::string name = path.substr(prefix.size());
        // With the prefix removed, "anna_1.prf" is taken, while "anna_1\x.prf" lies in a subfolder
        // and is skipped.
        if (name.find('\\') != std::string::npos)
            continue;
        try {
            // Held by a smart pointer until it joins the list; a null result is passed over.
            std::unique_ptr<ProfileBase> profile(LoadProfile(name));
            if (profile)
                profiles.push_back(profile.release());
        } catch (const KestrelEngine::Error&) {
            // The profile has logged why; its file stays on disk.
        }
    }
    // Must precede the index: FindProfile takes the first loose match in list order, and the
    // fallback below takes the first profile by name.
    SortProfiles();

    try {
        indexFile->Open(GetIndexPath(), HeadedFile::MODE_READ);
        ReadIndex(indexFile->GetFile());
        indexFile->Close();
    } catch (const FileError&) {
        indexFile->Abandon();
        // ReadIndex may have selected a profile and added records before it failed, so both are
        // undone.
        currentProfile = nullptr;
        indexRecords.clear();
        const std::string refusal = fileManager->GetReadRefusal(GetIndexPath());
        if (!refusal.empty()) {
            // It still names the player's current profile: left for a later start.
            indexKept = true;
            if (messageManager)
                messageManager->LogError("Profiles: \"" + GetIndexPath() + "\" cannot be read (" + refusal +
                                         "); it is left as it is and not written this run");
        }
        // Writes a fresh index in place of a missing or damaged one; with indexKept set, this
        // returns without doing anything.
        Save();
    }

    // Also covers an index that was read well but names no loaded profile, since FindProfile then
    // returned null.
    if (!currentProfile && !profiles.empty())
        SelectProfile(profiles.front(), true);
}

void ProfileManagerBase::ReadIndex(FileBinary* in)
{
    std::u16string name;
    in->ReadWString(name);
    // Must not save here: the same HeadedFile is still open for reading, and Save would open it
    // for writing halfway through.
    if (!name.empty())
        SelectProfile(FindProfile(name), false);
    // One by one: a damaged count runs into the end of the file, never into memory.
    const uint32_t count = ReadUInt32(in);
    for (uint32_t i = 0; i < count; ++i) {
        // Appended before it is filled; if the file ends inside a record, LoadAll discards the
        // whole list.
        indexRecords.push_back(std::make_unique<ProfileIndexRecord>());
        ProfileIndexRecord* record = indexRecords.back().get();
        record->number1 = ReadInt32(in);
        record->number2 = ReadInt32(in);
        in->ReadWString(record->text);
        record->number3 = ReadInt32(in);
    }
}

void ProfileManagerBase::WriteIndex(FileBinary* out)
{
    // An empty name stands for no current profile, and ReadIndex skips the lookup for it. The
    // fields below must keep ReadIndex's order.
    out->WriteWString(currentProfile ? currentProfile->GetName() : std::u16string());
    WriteUInt32(out, static_cast<uint32_t>(indexRecords.size()));
    for (const auto& record : indexRecords) {
        WriteInt32(out, record->number1);
        WriteInt32(out, record->number2);
        out->WriteWString(record->text);
        WriteInt32(out, record->number3);
    }
}

void ProfileManagerBase::StoreSettings(ProfileBase* profile)
{
    if (!profile)
        return;
    // Without a sound player the profile keeps its own volumes but is still saved.
    if (soundPlayer) {
        profile->SetMusicVolume(soundPlayer->GetMusicVolume());
        profile->SetSoundVolume(soundPlayer->GetSoundVolume());
    }
    profile->Save();
}

ProfileBase* ProfileManagerBase::FindProfile(const std::u16string& name) const
{
    // Names that differ only in case (files copied in from elsewhere) each
    // find their own profile; the game itself never makes such a pair.
    for (ProfileBase* profile : profiles)
        if (profile->GetName() == name)
            return profile;
    // Reached only when no name matches exactly. With "Anna" and "anna" both loaded, "anna" finds
    // its own profile above, while " ANNA " gets whichever comes first in the list.
    const std::u16string wanted = KestrelEngine::ToLowerWide(ProfileBase::TrimmedName(name));
    for (ProfileBase* profile : profiles)
        if (KestrelEngine::ToLowerWide(ProfileBase::TrimmedName(profile->GetName())) == wanted)
            return profile;
    return nullptr;
}

bool ProfileManagerBase::CompareProfiles(const ProfileBase* a, const ProfileBase* b)
{
    // A strict less-than, as the sort requires. Names equal but for case count as equivalent, and
    // the stable sort keeps their present order.
    return KestrelEngine::ToLowerWide(a->GetName()) < KestrelEngine::ToLowerWide(b->GetName());
}

void ProfileManagerBase::SortProfiles()
{
    std::stable_sort(profiles.begin(), profiles.end(), CompareProfiles);
}

void ProfileManagerBase::Save()
{
    // The selection still works in memory, but it is not recorded for the next start.
    if (indexKept)
        return;
    try {
        indexFile->Open(GetIndexPath(), HeadedFile::MODE_WRITE);
        WriteIndex(indexFile->GetFile());
        indexFile->Close();
    } catch (const FileError& error) {
        // The old index stays whole and the next change writes it again.
        indexFile->Abandon();
        if (messageManager && !saveFailureLogged)
            messageManager->LogError(KestrelEngine::WithPlatformCause("Profiles: index not saved: " + error.GetText()));
        saveFailureLogged = true;
    }
}

void ProfileManagerBase::SelectProfile(ProfileBase* profile, bool save)
{
    // Takes no ownership and accepts null, which means that no profile is current.
    currentProfile = profile;
    if (save)
        Save();
}

ProfileBase* ProfileManagerBase::GetOrCreateProfile(const std::u16string& name)
{
    const std::u16string trimmed = ProfileBase::TrimmedName(name);
    // An existing profile is returned as it is, with nothing saved and its settings untouched.
    if (ProfileBase* found = FindProfile(trimmed))
        return found;
    std::unique_ptr<ProfileBase> created(NewProfile(trimmed));
    if (!created)
        return nullptr;
    // The new profile takes over the volumes now in use instead of the defaults Create gave it,
    // and its file is written again with them.
    StoreSettings(created.get());
    profiles.push_back(created.release());
    // Taken before sorting, after which the last element may be another profile. The new one does
    // not become current here.
    ProfileBase* result = profiles.back();
    SortProfiles();
    Save();
    return result;
}

void ProfileManagerBase::RenameProfile(const std::u16string& oldName, const std::u16string& newName)
{
    const std::u16string trimmed = ProfileBase::TrimmedName(newName);
    // A name already taken, even in different case, ends the call with nothing changed, which
    // keeps lookups by name unambiguous.
    if (FindProfile(trimmed))
        return;
    ProfileBase* profile = FindProfile(oldName);
    if (!profile)
        return;
    profile->Rename(trimmed);
    // The new name may belong elsewhere in the list, and the index must follow if this profile is
    // the current one.
    SortProfiles();
    Save();
}

void ProfileManagerBase::DeleteProfile(const std::u16string& name)
{
    ProfileBase* profile = FindProfile(name);
    if (!profile)
        return;
    // Needs the live object, which holds the file name and the companion path.
    profile->DeleteFiles();
    profiles.erase(std::find(profiles.begin(), profiles.end(), profile));
    // Runs after the erase, so the front is a remaining profile, and before the delete, so the
    // pointer never dangles. Save then records the new choice, or an empty name if none is left.
    if (currentProfile == profile)
        currentProfile = profiles.empty() ? nullptr : profiles.front();
    delete profile;
    Save();
}

} // namespace GameFramework
