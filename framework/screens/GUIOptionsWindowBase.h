// The framework part of the options screen: the offered video modes, the
// settings the screen edits (mode, colour depth, fullscreen, volumes) and
// the three button actions apply, restore defaults and revert the volumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Config;
class Engine;
} // namespace KestrelEngine

namespace GameFramework {

class ProfileManagerBase;
class SoundPlayer;

struct VideoModeEntry {
    std::string label; // width + "x" + height, e.g. "1024x768"
    int32_t width = 0;
    int32_t height = 0;
};

class GUIOptionsWindowBase {
public:
    GUIOptionsWindowBase(KestrelEngine::Engine* engine, SoundPlayer* soundPlayer, ProfileManagerBase* profileManager);
    virtual ~GUIOptionsWindowBase();

    GUIOptionsWindowBase(const GUIOptionsWindowBase&) = delete;
    GUIOptionsWindowBase& operator=(const GUIOptionsWindowBase&) = delete;

    // Action 0; follows "v_fullscreen" while "v_window_change_mode" is pending.
    virtual void Update();
    // Reads the current mode, depth, fullscreen flag and both volumes.
    virtual void Show();
    virtual void Hide() { }
    // Writes mode and fullscreen, saves the configuration and the profile's volumes.
    virtual void Apply();
    // The registered defaults into the fields; the volumes change at once.
    virtual void RestoreDefaults();
    // The volumes of the moment Show ran.
    virtual void RevertVolumes();

    // Kept sorted by width, then height; a size already listed is ignored.
    void AddVideoMode(int32_t width, int32_t height);
    bool FindVideoMode(int32_t width, int32_t height, unsigned* index) const;
    unsigned GetDefaultVideoModeIndex() const;
    void DeleteVideoModes();

    const std::vector<VideoModeEntry*>& GetVideoModes() const { return videoModes; }

    KestrelEngine::Engine* engine;
    KestrelEngine::Config* config;
    SoundPlayer* soundPlayer;
    ProfileManagerBase* profileManager;
    WindowAction action = WindowAction::None;
    unsigned selectedMode = 0;
    std::vector<VideoModeEntry*> videoModes;
    bool fullscreen = false;
    int32_t colorDepth = 16;
    float soundVolumeAtShow = 0.0f;
    float musicVolumeAtShow = 0.0f;
};

} // namespace GameFramework
