/*
 * Show copies the window mode and volumes into the fields, and ApplyWindowMode sends an edited
 * mode back to the engine variable. Hide saves the configuration first, so that happens even
 * without a current profile.
 */
#include "framework/screens/GUIGameLogicMenuWindowBase.h"

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/sound/SoundPlayer.h"

namespace GameFramework {

GUIGameLogicMenuWindowBase::GUIGameLogicMenuWindowBase(KestrelEngine::Engine* engine, SoundPlayer* soundPlayer,
                                                       ProfileManagerBase* profileManager)
    : engine(engine), config(engine->GetConfig()), soundPlayer(soundPlayer), profileManager(profileManager)
{ }

void GUIGameLogicMenuWindowBase::Update()
{
    action = WindowAction::None;
    // With no mode change pending the field is left alone, so a choice made on the screen lasts
    // until ApplyWindowMode.
    if (!config->IsDone("v_window_change_mode"))
        fullscreen = config->GetEngineVariables().v_fullscreen;
}

void GUIGameLogicMenuWindowBase::Show()
{
    fullscreen = config->GetEngineVariables().v_fullscreen;
    soundVolume = soundPlayer->GetSoundVolume();
    musicVolume = soundPlayer->GetMusicVolume();
}

void GUIGameLogicMenuWindowBase::Hide()
{
    config->Save();
    // The sliders changed the player's volumes live; the profile keeps them.
    ProfileBase* profile = profileManager->GetCurrentProfile();
    if (!profile)
        return;
    profile->SetSoundVolume(soundPlayer->GetSoundVolume());
    profile->SetMusicVolume(soundPlayer->GetMusicVolume());
    profile->Save();
}

void GUIGameLogicMenuWindowBase::ApplyWindowMode()
{
    bool& current = config->GetEngineVariables().v_fullscreen;
    if (fullscreen == current)
        return;
    current = fullscreen;
    config->Save();
    // Raised after the variable is written, so Update copies the new mode while the request is
    // pending. A second call then finds both equal and returns early.
    config->SetDone("v_window_change_mode", false);
}

} // namespace GameFramework
