/*
 * Lets the player edit volumes, video mode and fullscreen, combining the settings logic of one
 * base class with the animated window of the other. Show loads the controls from the base's
 * values, and Update then moves data the other way, from sliders, arrows and tick to the base.
 * Volumes take effect while the window is visible, whereas the fullscreen tick is copied only on
 * APPLY. Leaving goes through action, which APPLY and CANCEL set to the main menu.
 */
#include "game/screens/menus/GUIOptionsWindow.h"

#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
constexpr int32_t ALIGN_AT_OFFSET = 0;
constexpr int32_t RESOLUTION_FONT = 6;
} // namespace

GUIOptionsWindow::GUIOptionsWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                   ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                                   GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIOptionsWindowBase(engine, soundPlayer, profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background),
      volumeControls(engine, gameData, soundPlayer, gameData->optionsSoundSliderModel,
                     gameData->optionsMusicSliderModel, gameData->optionsFullscreenCheckBoxModel, frameWindow, controls)
{
    // The frame window and the control list used here come from the menu base, which is built
    // before this member and this body.
    volumeControls.SetArrowStep(SLIDER_ARROW_STEP);
    Model* text = gameData->optionsResolutionTextModel;
    resolutionControl = new GUIControl(engine, gameData, GUIControl::KIND_WINDOW, text, text, nullptr,
                                       gameData->optionsResolutionTextAreaModel, frameWindow);
    Model* left = gameData->arrowLeftButtonModel;
    leftControl = new GUIControl(engine, gameData, GUIControl::KIND_BUTTON, gameData->optionsResolutionButtonLeftModel,
                                 left, left, left, frameWindow);
    Model* right = gameData->arrowRightButtonModel;
    rightControl = new GUIControl(engine, gameData, GUIControl::KIND_BUTTON,
                                  gameData->optionsResolutionButtonRightModel, right, right, right, frameWindow);
    // The model slots do not follow the order of creation: APPLY takes slot 1, DEFAULTS slot 2 and
    // CANCEL slot 0.
    applyControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1], gameData->bigButtonTemplate,
                                     frameWindow);
    defaultsControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[2],
                                        gameData->bigButtonTemplate, frameWindow);
    cancelControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                      frameWindow);
    // Shortcuts into the controls just built, not separate objects. Update and DrawTexts test each
    // one for null before using it.
    resolutionWindow = resolutionControl->GetMainWindow();
    leftButton = leftControl->GetButton();
    rightButton = rightControl->GetButton();
    applyButton = applyControl->GetButton();
    defaultsButton = defaultsControl->GetButton();
    cancelButton = cancelControl->GetButton();
    for (GUIControl* control :
         {resolutionControl, leftControl, rightControl, applyControl, defaultsControl, cancelControl})
        controls.push_back(control);
    // The arrows step through the modes by index, so the order of these calls is the order the
    // player sees.
    AddVideoMode(640, 480);
    AddVideoMode(800, 600);
    AddVideoMode(1024, 768);
    SetTitleKey("OPTIONS_TITLE");
}

GUIOptionsWindow::~GUIOptionsWindow()
{
    // The six controls are deleted in reverse order of creation. The button and window shortcuts
    // belong to them and get no delete of their own.
    delete cancelControl;
    delete defaultsControl;
    delete applyControl;
    delete rightControl;
    delete leftControl;
    delete resolutionControl;
}

void GUIOptionsWindow::Show()
{
    GUIOptionsWindowBase::Show();
    SetOpen(true);
    if (GUIMenuWindow::background)
        GUIMenuWindow::background->DisableLogoLink();
    // The base's Show has to run first, since the volumes and the fullscreen flag loaded into the
    // controls here are the base's members.
    volumeControls.SetVolumes(soundVolumeAtShow, musicVolumeAtShow);
    volumeControls.SetFullscreen(fullscreen);
}

void GUIOptionsWindow::Hide()
{
    GUIOptionsWindowBase::Hide();
    SetOpen(false);
    if (GUIMenuWindow::background)
        GUIMenuWindow::background->EnableLogoLink();
}

void GUIOptionsWindow::Update()
{
    GUIOptionsWindowBase::Update();
    GUIMenuWindow::Update();
    // Stands before the visibility test, so it runs in frames where the window is hidden as well.
    volumeControls.FollowPendingWindowMode(GUIOptionsWindowBase::config, fullscreen);
    if (!frameWindow->IsVisible())
        return;
    volumeControls.UpdateVolumes();
    // The selection stops at either end instead of wrapping. With three modes the index stays
    // within 0 to 2: at 2 the right arrow tests 2 + 1 < 3 and does nothing. Adding on the left
    // rather than subtracting from size() also keeps an empty list from underflowing.
    if (leftButton && leftButton->clicked && selectedMode > 0)
        --selectedMode;
    if (rightButton && rightButton->clicked && selectedMode + 1 < videoModes.size())
        ++selectedMode;
    if (applyButton && applyButton->clicked) {
        // Copied before Apply, so the member already holds the player's tick when the settings are
        // applied.
        fullscreen = volumeControls.IsFullscreenTicked();
        Apply();
        action = WindowAction::MainMenu;
    }
    if (defaultsButton && defaultsButton->clicked) {
        // The sliders and the tick keep their own state and must be reloaded after the reset, or
        // the next UpdateVolumes would work from the old slider positions. The resolution needs no
        // such step, as its text is drawn from selectedMode each frame.
        RestoreDefaults();
        volumeControls.SetVolumesFromPlayer();
        volumeControls.SetFullscreen(fullscreen);
    }
    if (cancelButton && cancelButton->clicked) {
        RevertVolumes();
        // The sliders follow, or the live preview would undo the revert while the window fades out.
        volumeControls.SetVolumesFromPlayer();
        action = WindowAction::MainMenu;
    }
    // Drawn last, so a mode changed by an arrow click shows in the same frame.
    DrawTexts();
}

void GUIOptionsWindow::DrawTexts()
{
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 243.0f), controlColor, "OPTIONS_MUSIC_VOLUME");
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 192.0f), controlColor, "OPTIONS_SOUND_VOLUME");
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 142.0f), controlColor, "OPTIONS_RESOLUTION");
    frameWindow->AddTextByKey(ALIGN_AT_OFFSET, BODY_FONT, Vector2(89.0f, 86.0f), controlColor, "OPTIONS_FULLSCREEN");
    const Vector2 none(0.0f, 0.0f);
    if (resolutionWindow && selectedMode < videoModes.size()) {
        const std::string& label = videoModes[selectedMode]->label;
        // Widens the label one char at a time, which gives correct UTF-16 only for plain ASCII
        // labels.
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
