/*
 * Ties two volume sliders and a check box to the sound player and the window mode. Values go into
 * the sliders through SetVolumes, and UpdateVolumes carries slider movement back to the player, so
 * the sliders should be set from the player before the first UpdateVolumes, or their positions
 * would replace its volumes. Slider positions and volumes differ by a factor of 1000.
 */
#include "game/screens/menus/GUIVolumeControls.h"

#include <cmath>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "engine/sound/Sound.h"
#include "framework/sound/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {
const float VOLUME_TOLERANCE = 0.001f;

uint32_t SliderPosition(float volume)
{
    // Volumes from 0 to 1 give positions 0 to 1000, which is why the sliders have 1001 of them.
    // The volume must not be negative, as the conversion to unsigned is then undefined.
    return uint32_t(volume * 1000.0f);
}
} // namespace

GUIVolumeControls::GUIVolumeControls(Engine* engine, GameData* gameData, GameFramework::SoundPlayer* soundPlayer,
                                     Model* soundSliderModel, Model* musicSliderModel, Model* checkBoxModel,
                                     GUIWindow* frameWindow, std::vector<GUIControl*>& controls)
    : soundPlayer(soundPlayer)
{
    Model* scrollShape = gameData->horizontalScrollBar.bar;
    soundSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, soundSliderModel, scrollShape,
                                        nullptr, nullptr, frameWindow);
    musicSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, musicSliderModel, scrollShape,
                                        nullptr, nullptr, frameWindow);
    fullscreenControl = new GUIControl(engine, gameData, GUIControl::KIND_CHECK_BOX, checkBoxModel,
                                       gameData->checkBoxModel, gameData->checkBoxModel, nullptr, frameWindow);
    soundSlider = soundSliderControl->GetScroll();
    musicSlider = musicSliderControl->GetScroll();
    fullscreenCheckBox = fullscreenControl->GetCheckBox();
    for (GUIScroll* slider : {soundSlider, musicSlider})
        if (slider)
            slider->SetPositionCount(SLIDER_POSITIONS);
    // The list borrows the controls; this object deletes them, so it must not be walked through
    // them after that.
    for (GUIControl* control : {soundSliderControl, musicSliderControl, fullscreenControl})
        controls.push_back(control);
}

GUIVolumeControls::~GUIVolumeControls()
{
    delete fullscreenControl;
    delete musicSliderControl;
    delete soundSliderControl;
}

void GUIVolumeControls::SetArrowStep(int32_t step)
{
    for (GUIScroll* slider : {soundSlider, musicSlider})
        if (slider)
            slider->step = step;
}

void GUIVolumeControls::SetVolumes(float sound, float music)
{
    // Only the slider moves here; the player's volume is left to the next UpdateVolumes.
    if (soundSlider)
        soundSlider->SetPosition(SliderPosition(sound));
    if (musicSlider)
        musicSlider->SetPosition(SliderPosition(music));
}

void GUIVolumeControls::SetVolumesFromPlayer()
{
    SetVolumes(soundPlayer->GetSoundVolume(), soundPlayer->GetMusicVolume());
}

void GUIVolumeControls::SetFullscreen(bool ticked)
{
    if (fullscreenCheckBox)
        fullscreenCheckBox->checked = ticked ? 1 : 0;
}

bool GUIVolumeControls::IsFullscreenTicked() const
{
    return fullscreenCheckBox && fullscreenCheckBox->checked != 0;
}

bool GUIVolumeControls::IsFullscreenClicked() const
{
    return fullscreenCheckBox && fullscreenCheckBox->clicked;
}

void GUIVolumeControls::FollowPendingWindowMode(Config* config, bool fullscreen)
{
    // While the request is pending the box is set on each call, over the user's tick; once it is
    // done the box is left alone.
    if (!config->IsDone("v_window_change_mode"))
        SetFullscreen(fullscreen);
}

void GUIVolumeControls::UpdateVolumes()
{
    if (soundSlider) {
        const float s = float(soundSlider->position) / 1000.0f;
        // The tolerance also absorbs the truncation in SliderPosition. A volume of 0.7295 sits at
        // position 729 and reads back as 0.729, and the difference of 0.0005 leaves the player's
        // volume as it was.
        if (std::fabs(s - soundPlayer->GetSoundVolume()) > VOLUME_TOLERANCE)
            soundPlayer->SetSoundVolume(s);
    }
    if (musicSlider) {
        const float m = float(musicSlider->position) / 1000.0f;
        if (std::fabs(m - soundPlayer->GetMusicVolume()) > VOLUME_TOLERANCE)
            soundPlayer->SetMusicVolume(m);
    }
    // The player hears the effect volume while dragging.
    const bool playing = soundPlayer->GetSoundState(SOUND_VOLUME_SLIDER) == SoundState::Playing;
    // The effect is started only when it is not playing, so holding the slider repeats it without
    // restarting it each frame, and letting go stops it. The music slider has no part in this.
    if (soundSlider && soundSlider->IsHeld()) {
        if (!playing)
            soundPlayer->PlaySound(SOUND_VOLUME_SLIDER);
    } else if (playing) {
        soundPlayer->StopSound(SOUND_VOLUME_SLIDER);
    }
}

} // namespace Vorlane
