// Base of the in-game menu: its copy of the window mode and the two volumes
// its sliders show; leaving it keeps the volumes in the profile.
#pragma once

#include "framework/screens/WindowAction.h"

namespace KestrelEngine {
class Config;
class Engine;
} // namespace KestrelEngine

namespace GameFramework {

class ProfileManagerBase;
class SoundPlayer;

class GUIGameLogicMenuWindowBase {
public:
    GUIGameLogicMenuWindowBase(KestrelEngine::Engine* engine, SoundPlayer* soundPlayer,
                               ProfileManagerBase* profileManager);
    virtual ~GUIGameLogicMenuWindowBase() = default;

    GUIGameLogicMenuWindowBase(const GUIGameLogicMenuWindowBase&) = delete;
    GUIGameLogicMenuWindowBase& operator=(const GUIGameLogicMenuWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update();
    virtual void Show();
    // Saves the configuration and the current profile's volumes.
    virtual void Hide();
    // Writes the fullscreen field into "v_fullscreen" and asks for the mode
    // change; nothing when they already agree.
    virtual void ApplyWindowMode();

    KestrelEngine::Engine* engine;
    KestrelEngine::Config* config;
    SoundPlayer* soundPlayer;
    ProfileManagerBase* profileManager;
    bool fullscreen = false;
    float soundVolume = 0.0f;
    float musicVolume = 0.0f;
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
