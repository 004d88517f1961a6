/*
 * Lets the player set volumes, fullscreen and resolution, with the volumes heard at once and the
 * rest held back until Apply. The constructor builds the controls and keeps pointers to the
 * widgets inside them; Show fills the widgets from the base's values. In each frame Update runs
 * both bases, then copies the sliders to the sound player, handles the clicks and queues the
 * texts. Because the sliders are copied on every visible frame, code that changes a volume by
 * another way must move the sliders too.
 */
#include "game/screens/GUIOptionsWindow.h"

#include <cmath>
#include <string>

#include "engine/core/Config.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUIWindow.h"
#include "engine/sound/Sound.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/GUIBackgroundWindow.h"
#include "game/screens/GUIControl.h"
#include "game/screens/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
// Absorbs the rounding of SliderPosition. A volume of 0.7504 gives position 750, which reads back
// as 0.75; the gap of 0.0004 is below the tolerance, so merely opening the window leaves the
// volume alone.
const float VOLUME_TOLERANCE = 0.001f;
const char* const WINDOW_CHANGE_MODE = "v_window_change_mode";
constexpr int32_t ALIGN_AT_OFFSET = 0;
constexpr int32_t RESOLUTION_FONT = 6;

// Turns a volume into a slider position, the reverse of the division in UpdateVolumes: 0.5 becomes
// 500. The cast cuts off the fraction, and the volume must not be negative because the result is
// unsigned.
uint32_t SliderPosition(float volume)
{
    return uint32_t(volume * 1000.0f);
}
} // namespace

GUIOptionsWindow::GUIOptionsWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                   ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                                   GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIOptionsWindowBase(engine, soundPlayer, profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background)
{
    Model* scrollShape = gameData->horizontalScrollBar.bar;
    soundSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, gameData->optionsSoundSliderModel,
                                        scrollShape, nullptr, nullptr, frameWindow);
    musicSliderControl = new GUIControl(engine, gameData, GUIControl::KIND_SCROLL_H, gameData->optionsMusicSliderModel,
                                        scrollShape, nullptr, nullptr, frameWindow);
    fullscreenControl =
        new GUIControl(engine, gameData, GUIControl::KIND_CHECK_BOX, gameData->optionsFullscreenCheckBoxModel,
                       gameData->checkBoxModel, gameData->checkBoxModel, nullptr, frameWindow);
    Model* text = gameData->optionsResolutionTextModel;
    resolutionControl = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, text, text, nullptr,
                                       gameData->optionsResolutionTextAreaModel, frameWindow);
    Model* left = gameData->arrowLeftButtonModel;
    leftControl = new GUIControl(engine, gameData, GUIControl::KIND_BUTTON, gameData->optionsResolutionButtonLeftModel,
                                 left, left, left, frameWindow);
    Model* right = gameData->arrowRightButtonModel;
    rightControl = new GUIControl(engine, gameData, GUIControl::KIND_BUTTON,
                                  gameData->optionsResolutionButtonRightModel, right, right, right, frameWindow);
    // The index picks a place in the big window's row of button models, not the order of creation:
    // 1 is apply, 2 is defaults and 0 is cancel.
    applyControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1], gameData->bigButtonTemplate,
                                     frameWindow);
    defaultsControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[2],
                                        gameData->bigButtonTemplate, frameWindow);
    cancelControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                      frameWindow);
    // These pointers are borrowed from the controls above and are not deleted on their own. The
    // code below tests them before use, so a control that yields no widget merely drops its
    // function.
    soundSlider = soundSliderControl->GetScroll();
    musicSlider = musicSliderControl->GetScroll();
    fullscreenCheckBox = fullscreenControl->GetCheckBox();
    resolutionWindow = resolutionControl->GetMainWindow();
    leftButton = leftControl->GetButton();
    rightButton = rightControl->GetButton();
    applyButton = applyControl->GetButton();
    defaultsButton = defaultsControl->GetButton();
    cancelButton = cancelControl->GetButton();
    for (GUIScroll* slider : {soundSlider, musicSlider}) {
        if (!slider)
            continue;
        slider->SetPositionCount(SLIDER_POSITIONS);
        slider->step = SLIDER_ARROW_STEP;
    }
    // Being in this list does not hand over ownership: the destructor still deletes each control
    // by name. A new control therefore has to be added in both places.
    for (GUIControl* control : {soundSliderControl, musicSliderControl, fullscreenControl, resolutionControl,
                                leftControl, rightControl, applyControl, defaultsControl, cancelControl})
        controls.push_back(control);
    // Added from the smallest to the largest, since the left arrow lowers selectedMode and the
    // right arrow raises it.
    AddVideoMode(640, 480);
    AddVideoMode(800, 600);
    AddVideoMode(1024, 768);
    SetTitleKey("OPTIONS_TITLE");
}

// Deletes the controls in the reverse order of their creation. The widget pointers taken from them
// are invalid afterwards.
GUIOptionsWindow::~GUIOptionsWindow()
{
    delete cancelControl;
    delete defaultsControl;
    delete applyControl;
    delete rightControl;
    delete leftControl;
    delete resolutionControl;
    delete fullscreenControl;
    delete musicSliderControl;
    delete soundSliderControl;
}

// Moves the sliders to the volumes the player has now. It is needed after any change that did not
// come from the sliders, or UpdateVolumes would write the old positions back.
void GUIOptionsWindow::SetSlidersFromPlayer()
{
    // Both bases were given the sound player, so the name is qualified to say which base's member
    // is meant.
    GameFramework::SoundPlayer* sounds = GUIOptionsWindowBase::soundPlayer;
    if (soundSlider)
        soundSlider->SetPosition(SliderPosition(sounds->GetSoundVolume()));
    if (musicSlider)
        musicSlider->SetPosition(SliderPosition(sounds->GetMusicVolume()));
}

void GUIOptionsWindow::Show()
{
    // The base goes first, so the widgets below are filled from its values as they stand after its
    // own Show.
    GUIOptionsWindowBase::Show();
    SetOpen(true);
    // The background is optional. Its logo link is switched off while this window is open, and
    // Hide switches it on again, so the two calls have to stay paired.
    if (GUIMenuWindow::background)
        GUIMenuWindow::background->DisableLogoLink();
    if (soundSlider)
        soundSlider->SetPosition(SliderPosition(soundVolumeAtShow));
    if (musicSlider)
        musicSlider->SetPosition(SliderPosition(musicVolumeAtShow));
    if (fullscreenCheckBox)
        fullscreenCheckBox->checked = fullscreen ? 1 : 0;
}

void GUIOptionsWindow::Hide()
{
    GUIOptionsWindowBase::Hide();
    SetOpen(false);
    if (GUIMenuWindow::background)
        GUIMenuWindow::background->EnableLogoLink();
}

// Carries the slider positions to the player, position 750 as volume 0.75, and writes only when
// the difference exceeds the tolerance.
void GUIOptionsWindow::UpdateVolumes()
{
    GameFramework::SoundPlayer* sounds = GUIOptionsWindowBase::soundPlayer;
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
    // The sample sound gives the player something to judge the volume by. While the sound slider
    // is held it is started again whenever it has ended; once the slider is released it is
    // stopped.
    const bool playing = sounds->GetSoundState(SOUND_VOLUME_SLIDER) == SoundState::Playing;
    if (soundSlider && soundSlider->IsHeld()) {
        if (!playing)
            sounds->PlaySound(SOUND_VOLUME_SLIDER);
    } else if (playing) {
        sounds->StopSound(SOUND_VOLUME_SLIDER);
    }
}

void GUIOptionsWindow::Update()
{
    GUIOptionsWindowBase::Update();
    GUIMenuWindow::Update();
    // Until the config reports the window mode change as done, the box is set back to the stored
    // mode in each frame, so a click made in that time does not stick.
    if (!GUIOptionsWindowBase::config->IsDone(WINDOW_CHANGE_MODE) && fullscreenCheckBox)
        fullscreenCheckBox->checked = fullscreen ? 1 : 0;
    // Clicks and sliders count only while the frame is visible, which includes the time it takes
    // to fade out.
    if (!frameWindow->IsVisible())
        return;
    UpdateVolumes();
    // The test for 0 comes before the decrement so that the index never drops below the first
    // mode.
    if (leftButton && leftButton->clicked && selectedMode > 0)
        --selectedMode;
    // Adding 1 to the index, instead of taking 1 from the size, also holds for an empty list,
    // where the size would wrap round. With three modes the index stops at 2, as 2 + 1 is not
    // below 3.
    if (rightButton && rightButton->clicked && selectedMode + 1 < videoModes.size())
        ++selectedMode;
    if (applyButton && applyButton->clicked) {
        // The box is read before Apply, which is to work with the new value. Without a check box
        // the result is windowed mode.
        fullscreen = fullscreenCheckBox && fullscreenCheckBox->checked != 0;
        Apply();
        action = WindowAction::MainMenu;
    }
    // Restoring the defaults leaves the window open, so the widgets must follow the new values.
    // Sliders left behind would put the old volumes back on the next frame.
    if (defaultsButton && defaultsButton->clicked) {
        RestoreDefaults();
        SetSlidersFromPlayer();
        if (fullscreenCheckBox)
            fullscreenCheckBox->checked = fullscreen ? 1 : 0;
    }
    if (cancelButton && cancelButton->clicked) {
        RevertVolumes();
        // The sliders follow, or the live preview would undo the revert while the window fades out.
        SetSlidersFromPlayer();
        action = WindowAction::MainMenu;
    }
    DrawTexts();
}

// Queues the texts anew in each visible frame. Update calls it last, so a click on an arrow shows
// the new resolution in the same frame.
void GUIOptionsWindow::DrawTexts()
{
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 243.0f), controlColor, "OPTIONS_MUSIC_VOLUME");
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 192.0f), controlColor, "OPTIONS_SOUND_VOLUME");
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 142.0f), controlColor, "OPTIONS_RESOLUTION");
    frameWindow->AddTextByKey(ALIGN_AT_OFFSET, BODY_FONT, Vector2(89.0f, 86.0f), controlColor, "OPTIONS_FULLSCREEN");
    const Vector2 none(0.0f, 0.0f);
    // The bounds test also covers an empty list of modes, where index 0 is already out of range.
    if (resolutionWindow && selectedMode < videoModes.size()) {
        // Each char is widened to one UTF-16 unit without any decoding, which is right for labels
        // in plain ASCII.
        const std::string& label = videoModes[selectedMode]->label;
        resolutionWindow->AddText(ALIGN_CENTRED, RESOLUTION_FONT, none, controlColor,
                                  std::u16string(label.begin(), label.end()));
    }
    if (applyButton)
        applyButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "OPTIONS_APPLY");
    if (defaultsButton)
        defaultsButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "OPTIONS_DEFAULTS");
    if (cancelButton)
        cancelButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "CANCEL");
}

} // namespace Vorlane
