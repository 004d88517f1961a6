/*
 * Runs the in-game menu with its two volume sliders, two check boxes and two buttons. Show copies
 * the current volumes, window mode and relax flag into the controls, and Update carries the
 * player's changes back: volumes to the sound player, fullscreen to the framework base, the relax
 * flag to the profile. Changes take effect at once, with no confirming step, and the exit and
 * return buttons only set the action.
 */
#include "game/screens/GUIGameLogicMenuWindow.h"

#include <cmath>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUIWindow.h"
#include "engine/sound/Sound.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/GUIControl.h"
#include "game/screens/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float VOLUME_TOLERANCE = 0.001f;
const char* const WINDOW_CHANGE_MODE = "v_window_change_mode";
constexpr int32_t ALIGN_AT_OFFSET = 0;

// Turns a volume into a slider position, cutting off the fraction: 0.5 gives 500. The volume must
// not be negative, as the result is unsigned.
uint32_t SliderPosition(float volume)
{
    return uint32_t(volume * 1000.0f);
}
} // namespace

GUIGameLogicMenuWindow::GUIGameLogicMenuWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                               ProfileManager* profileManager, GameData* gameData,
                                               GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIGameLogicMenuWindowBase(engine, soundPlayer, profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr)
{
    Model* scrollShape = gameData->horizontalScrollBar.bar;
    soundSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, gameData->gameMenuSoundSliderModel,
                                        scrollShape, nullptr, nullptr, frameWindow);
    musicSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, gameData->gameMenuMusicSliderModel,
                                        scrollShape, nullptr, nullptr, frameWindow);
    fullscreenControl =
        new GUIControl(engine, gameData, GUIControl::KIND_CHECK_BOX, gameData->gameMenuFullscreenCheckBoxModel,
                       gameData->checkBoxModel, gameData->checkBoxModel, nullptr, frameWindow);
    relaxControl = new GUIControl(engine, gameData, GUIControl::KIND_CHECK_BOX, gameData->gameMenuRelaxCheckBoxModel,
                                  gameData->checkBoxModel, gameData->checkBoxModel, nullptr, frameWindow);
    exitControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                    frameWindow);
    returnControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1], gameData->bigButtonTemplate,
                                      frameWindow);
    // Taken once from the controls, which keep ownership; the later code tests these pointers
    // before use.
    soundSlider = soundSliderControl->GetScroll();
    musicSlider = musicSliderControl->GetScroll();
    fullscreenCheckBox = fullscreenControl->GetCheckBox();
    relaxCheckBox = relaxControl->GetCheckBox();
    exitButton = exitControl->GetButton();
    returnButton = returnControl->GetButton();
    // Both sliders get the same number of positions, since both are converted with the same factor
    // of 1000.
    for (GUIScroll* slider : {soundSlider, musicSlider})
        if (slider)
            slider->SetPositionCount(SLIDER_POSITIONS);
    for (GUIControl* control :
         {soundSliderControl, musicSliderControl, fullscreenControl, relaxControl, exitControl, returnControl})
        controls.push_back(control);
    SetTitleKey("GAME_LOGIC_MENU_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicMenuWindow::~GUIGameLogicMenuWindow()
{
    // Deleted in the reverse order of their creation.
    delete returnControl;
    delete exitControl;
    delete relaxControl;
    delete fullscreenControl;
    delete musicSliderControl;
    delete soundSliderControl;
}

void GUIGameLogicMenuWindow::Show()
{
    GUIGameLogicMenuWindowBase::Show();
    SetOpen(true);
    if (soundSlider)
        soundSlider->SetPosition(SliderPosition(soundVolume));
    if (musicSlider)
        musicSlider->SetPosition(SliderPosition(musicVolume));
    if (fullscreenCheckBox)
        fullscreenCheckBox->checked = fullscreen ? 1 : 0;
    // The base's profileManager yields the framework type; the cast relies on ProfileManager
    // making only the game's own Profile objects.
    auto* profile = static_cast<Profile*>(GUIGameLogicMenuWindowBase::profileManager->GetCurrentProfile());
    // Without a current profile the box is shown unchecked.
    if (relaxCheckBox)
        relaxCheckBox->checked = profile && profile->GetFlag(FLAG_RELAX_MODE) ? 1 : 0;
    plateWanted = true;
}

void GUIGameLogicMenuWindow::Hide()
{
    GUIGameLogicMenuWindowBase::Hide();
    SetOpen(false);
}

// Compares the slider positions with the sound player's volumes and sets those that differ. Runs
// on each Update with a visible frame, so a drag is heard as it happens.
void GUIGameLogicMenuWindow::UpdateVolumes()
{
    GameFramework::SoundPlayer* sounds = GUIGameLogicMenuWindowBase::soundPlayer;
    if (soundSlider) {
        const float s = float(soundSlider->position) / 1000.0f;
        if (std::fabs(s - sounds->GetSoundVolume()) > VOLUME_TOLERANCE)
            sounds->SetSoundVolume(s);
    }
    if (musicSlider) {
        const float m = float(musicSlider->position) / 1000.0f;
        if (std::fabs(m - sounds->GetMusicVolume()) > VOLUME_TOLERANCE)
            sounds->SetMusicVolume(m);
    }
    // The player hears the effect volume while dragging.
    const bool playing = sounds->GetSoundState(SOUND_VOLUME_SLIDER) == SoundState::Playing;
    // Started only when not already playing, so holding the slider does not restart the sound on
    // each frame. Releasing it stops the sound; the music slider does not trigger it.
    if (soundSlider && soundSlider->IsHeld()) {
        if (!playing)
            sounds->PlaySound(SOUND_VOLUME_SLIDER);
    } else if (playing) {
        sounds->StopSound(SOUND_VOLUME_SLIDER);
    }
}

void GUIGameLogicMenuWindow::Update()
{
    GUIGameLogicMenuWindowBase::Update();
    GUIMenuWindow::Update();
    // While the mode change is not done, the box is set back to the fullscreen member on each
    // frame. This stands before the visibility test, so it also happens while the frame is hidden.
    if (!GUIGameLogicMenuWindowBase::config->IsDone(WINDOW_CHANGE_MODE) && fullscreenCheckBox)
        fullscreenCheckBox->checked = fullscreen ? 1 : 0;
    if (!frameWindow->IsVisible())
        return;
    UpdateVolumes();
    if (fullscreenCheckBox && fullscreenCheckBox->clicked) {
        // Set before ApplyWindowMode, which takes no argument and so has to find the wanted mode
        // in the member.
        fullscreen = fullscreenCheckBox->checked != 0;
        ApplyWindowMode();
    }
    if (relaxCheckBox && relaxCheckBox->clicked) {
        auto* profile = static_cast<Profile*>(GUIGameLogicMenuWindowBase::profileManager->GetCurrentProfile());
        if (profile) {
            profile->SetFlag(FLAG_RELAX_MODE, relaxCheckBox->checked != 0);
            // Saved with the click itself, so the choice does not depend on how the menu is left.
            profile->Save();
        }
    }
    // Exit is tested first and wins if both buttons report a click. Only returning asks for the
    // plate to close; the way through exit leaves that request unset.
    if (exitButton && exitButton->clicked) {
        action = WindowAction::MenuExit;
    } else if (returnButton && returnButton->clicked) {
        action = WindowAction::Resume;
        plateCloseRequest = true;
    }
    DrawTexts();
}

// Adds the labels for the current frame, so it must be called on each Update that shows the
// window. The volume labels are centred across the frame, while the check box labels start at a
// fixed offset of 88.
void GUIGameLogicMenuWindow::DrawTexts()
{
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 172.0f), controlColor, "OPTIONS_SOUND_VOLUME");
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 234.0f), controlColor, "OPTIONS_MUSIC_VOLUME");
    frameWindow->AddTextByKey(ALIGN_AT_OFFSET, BODY_FONT, Vector2(88.0f, 98.0f), controlColor, "OPTIONS_FULLSCREEN");
    frameWindow->AddTextByKey(ALIGN_AT_OFFSET, BODY_FONT, Vector2(88.0f, 59.0f), controlColor, "OPTIONS_RELAX_MODE");
    const Vector2 none(0.0f, 0.0f);
    if (exitButton)
        exitButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "GAME_LOGIC_MENU_EXIT");
    if (returnButton)
        returnButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "GAME_LOGIC_MENU_RETURN");
}

} // namespace Vorlane
