/*
 * Holds the edits of the options screen apart from the live settings until they are applied. Show
 * copies the configuration's mode, depth and fullscreen flag into the fields, and Apply writes
 * them back and saves. The volumes take another path: they change in the sound player at once, so
 * Show also remembers them for RevertVolumes. The selected mode is an index into a sorted list
 * that this object owns.
 */
#include "framework/screens/GUIOptionsWindowBase.h"

#include <algorithm>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/core/VideoMode.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/sound/SoundPlayer.h"

using namespace KestrelEngine;

namespace GameFramework {

GUIOptionsWindowBase::GUIOptionsWindowBase(Engine* engine, SoundPlayer* soundPlayer, ProfileManagerBase* profileManager)
    : engine(engine), config(engine->GetConfig()), soundPlayer(soundPlayer), profileManager(profileManager)
{ }

GUIOptionsWindowBase::~GUIOptionsWindowBase()
{
    DeleteVideoModes();
}

void GUIOptionsWindowBase::DeleteVideoModes()
{
    for (VideoModeEntry* entry : videoModes)
        delete entry;
    videoModes.clear();
}

void GUIOptionsWindowBase::AddVideoMode(int32_t width, int32_t height)
{
    if (FindVideoMode(width, height, nullptr))
        return;
    auto* entry = new VideoModeEntry;
    entry->label = IntToString(width) + "x" + IntToString(height);
    entry->width = width;
    entry->height = height;
    videoModes.push_back(entry);
    // Sorting shifts entries, so an index taken earlier can come to mean another size: with
    // 800x600 and 1024x768 listed, index 1 is 1024x768, but after 640x480 is added it is 800x600.
    // Show looks its index up afresh.
    std::stable_sort(videoModes.begin(), videoModes.end(), [](const VideoModeEntry* a, const VideoModeEntry* b) {
        return a->width != b->width ? a->width < b->width : a->height < b->height;
    });
}

bool GUIOptionsWindowBase::FindVideoMode(int32_t width, int32_t height, unsigned* index) const
{
    for (unsigned i = 0; i < videoModes.size(); ++i) {
        if (videoModes[i]->width == width && videoModes[i]->height == height) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

unsigned GUIOptionsWindowBase::GetDefaultVideoModeIndex() const
{
    uint32_t width = 0, height = 0, depth = 0;
    ParseVideoMode(config->GetDefault("v_mode"), &width, &height, &depth);
    unsigned index = 0;
    // 0 is also the answer for an empty list, so the result must be checked against the size
    // before use, as Apply does.
    if (!FindVideoMode(static_cast<int32_t>(width), static_cast<int32_t>(height), &index))
        return 0;
    return index;
}

void GUIOptionsWindowBase::Update()
{
    action = WindowAction::None;
    // Outside a pending window change the field keeps the player's choice that is not applied yet.
    if (!config->IsDone("v_window_change_mode"))
        fullscreen = config->GetEngineVariables().v_fullscreen;
}

void GUIOptionsWindowBase::Show()
{
    uint32_t width = 0, height = 0, depth = 0;
    ParseVideoMode(config->GetEngineVariables().v_mode, &width, &height, &depth);
    if (!FindVideoMode(static_cast<int32_t>(width), static_cast<int32_t>(height), &selectedMode))
        selectedMode = GetDefaultVideoModeIndex();
    colorDepth = static_cast<int32_t>(depth);
    fullscreen = config->GetEngineVariables().v_fullscreen;
    soundVolumeAtShow = soundPlayer->GetSoundVolume();
    musicVolumeAtShow = soundPlayer->GetMusicVolume();
}

void GUIOptionsWindowBase::Apply()
{
    EngineVariables& variables = config->GetEngineVariables();
    bool changed = false;
    // A selection past the end of the list is treated like an empty list.
    if (selectedMode < videoModes.size()) {
        const VideoModeEntry* entry = videoModes[selectedMode];
        const std::string mode = entry->label + "x" + IntToString(colorDepth);
        // The built text has a lower-case x, so the stored one is lowered first; 1024X768X32
        // against 1024x768x32 is no change.
        if (ToLower(variables.v_mode) != mode) {
            variables.v_mode = mode;
            changed = true;
        }
    }
    if (variables.v_fullscreen != fullscreen) {
        variables.v_fullscreen = fullscreen;
        changed = true;
    }
    // Only a real change requests the video mode update; a press that altered just the volumes
    // does not.
    if (changed)
        config->SetDone("g_update_video_mode", false);
    config->Save();
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (profile) {
        profile->SetSoundVolume(soundPlayer->GetSoundVolume());
        profile->SetMusicVolume(soundPlayer->GetMusicVolume());
        profile->Save();
    }
}

void GUIOptionsWindowBase::RestoreDefaults()
{
    // Mode, depth and fullscreen stay in the fields until Apply; RevertVolumes can still undo the
    // volume part.
    selectedMode = GetDefaultVideoModeIndex();
    uint32_t depth = 0;
    ParseVideoMode(config->GetDefault("v_mode"), nullptr, nullptr, &depth);
    colorDepth = static_cast<int32_t>(depth);
    fullscreen = true;
    soundPlayer->SetSoundVolume(soundPlayer->ReadDefaultSoundVolume());
    soundPlayer->SetMusicVolume(soundPlayer->ReadDefaultMusicVolume());
}

void GUIOptionsWindowBase::RevertVolumes()
{
    soundPlayer->SetSoundVolume(soundVolumeAtShow);
    soundPlayer->SetMusicVolume(musicVolumeAtShow);
}

} // namespace GameFramework
