/*
 * Runs the in-game menu on a big frame: volume sliders, window mode, relax mode and two buttons.
 * Show copies the current settings and the profile's flag into the controls, and Update carries
 * changes back the other way while the frame is visible. Sound, music and fullscreen go through
 * the shared volume controls, while relax mode is written to the current profile. The exit and
 * return buttons only set an action for the caller to carry out.
 */
#include "game/screens/level/GUIGameLogicMenuWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
constexpr int32_t ALIGN_AT_OFFSET = 0;
} // namespace

GUIGameLogicMenuWindow::GUIGameLogicMenuWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                               ProfileManager* profileManager, GameData* gameData,
                                               GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIGameLogicMenuWindowBase(engine, soundPlayer, profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr),
      volumeControls(engine, gameData, soundPlayer, gameData->gameMenuSoundSliderModel,
                     gameData->gameMenuMusicSliderModel, gameData->gameMenuFullscreenCheckBoxModel, frameWindow,
                     controls)
{
    relaxControl = new GUIControl(engine, gameData, GUIControl::KIND_CHECK_BOX, gameData->gameMenuRelaxCheckBoxModel,
                                  gameData->checkBoxModel, gameData->checkBoxModel, nullptr, frameWindow);
    exitControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                    frameWindow);
    returnControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1], gameData->bigButtonTemplate,
                                      frameWindow);
    relaxCheckBox = relaxControl->GetCheckBox();
    exitButton = exitControl->GetButton();
    returnButton = returnControl->GetButton();
    // The list holds plain pointers to these three controls; they stay owned by this class, whose
    // destructor deletes them.
    for (GUIControl* control : {relaxControl, exitControl, returnControl})
        controls.push_back(control);
    SetTitleKey("GAME_LOGIC_MENU_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicMenuWindow::~GUIGameLogicMenuWindow()
{
    delete returnControl;
    delete exitControl;
    delete relaxControl;
}

void GUIGameLogicMenuWindow::Show()
{
    GUIGameLogicMenuWindowBase::Show();
    SetOpen(true);
    // The controls take the settings as they stand after the base's Show, so that call has to come
    // first.
    volumeControls.SetVolumes(soundVolume, musicVolume);
    volumeControls.SetFullscreen(fullscreen);
    // The cast relies on the profile manager handing out the game's own Profile type.
    auto* profile = static_cast<Profile*>(GUIGameLogicMenuWindowBase::profileManager->GetCurrentProfile());
    // The condition covers both tests, so a missing profile gives 0 and an unticked box, just like
    // a cleared flag.
    if (relaxCheckBox)
        relaxCheckBox->checked = profile && profile->GetFlag(FLAG_RELAX_MODE) ? 1 : 0;
    plateWanted = true;
}

void GUIGameLogicMenuWindow::Hide()
{
    GUIGameLogicMenuWindowBase::Hide();
    SetOpen(false);
}

void GUIGameLogicMenuWindow::Update()
{
    GUIGameLogicMenuWindowBase::Update();
    GUIMenuWindow::Update();
    // Sits before the visibility check, so a pending window mode is followed in frames where the
    // menu is hidden too.
    volumeControls.FollowPendingWindowMode(GUIGameLogicMenuWindowBase::config, fullscreen);
    if (!frameWindow->IsVisible())
        return;
    volumeControls.UpdateVolumes();
    if (volumeControls.IsFullscreenClicked()) {
        // The new mode must be stored first, because ApplyWindowMode takes no argument.
        fullscreen = volumeControls.IsFullscreenTicked();
        ApplyWindowMode();
    }
    if (relaxCheckBox && relaxCheckBox->clicked) {
        auto* profile = static_cast<Profile*>(GUIGameLogicMenuWindowBase::profileManager->GetCurrentProfile());
        if (profile) {
            profile->SetFlag(FLAG_RELAX_MODE, relaxCheckBox->checked != 0);
            // Saved on the click itself, so the choice does not depend on how the menu is left.
            // Without a current profile the click changes nothing but the box.
            profile->Save();
        }
    }
    // Exit is tested first and wins if both buttons report a click in the same frame.
    if (exitButton && exitButton->clicked) {
        action = WindowAction::MenuExit;
    } else if (returnButton && returnButton->clicked) {
        action = WindowAction::Resume;
        // Set here and not in Hide, so going on to the exit question hides this menu without
        // making the request.
        plateCloseRequest = true;
    }
    DrawTexts();
}

// Runs in each update with a visible frame and passes the current controlColor, so the texts
// follow its changes. The check box captions use fixed offsets, while the button labels are
// centred on their buttons.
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
