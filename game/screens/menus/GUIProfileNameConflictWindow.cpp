/*
 * Tells the player that a name is taken and waits for one confirmation, by the OK button or the
 * accept key. The mode handed to Show is the only thing that decides where Update sends the player
 * afterwards. Show and Hide also switch the background's logo link off and on, so they should be
 * called in pairs.
 */
#include "game/screens/menus/GUIProfileNameConflictWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
// The first line sits at y 134 and the second at 134 - 23 = 111; y grows upwards.
const float LINE_TOP = 134.0f;
const float LINE_STEP = 23.0f;
const int TEXT_LINES = 2;
} // namespace

GUIProfileNameConflictWindow::GUIProfileNameConflictWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                           GameData* gameData, GUIMenuWindowManager* manager,
                                                           GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    okControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    okButton = okControl->GetButton();
    controls.push_back(okControl);
    SetTitleKey("PROFILE_NAME_CONFLICT_TITLE");
}

GUIProfileNameConflictWindow::~GUIProfileNameConflictWindow()
{
    // Deletes the control alone; okButton points into it and ends with it.
    delete okControl;
}

void GUIProfileNameConflictWindow::Show(int32_t showMode)
{
    GUIProfileNameConflictWindowBase::Show(showMode);
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUIProfileNameConflictWindow::Hide()
{
    GUIProfileNameConflictWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIProfileNameConflictWindow::Update()
{
    GUIProfileNameConflictWindowBase::Update();
    GUIMenuWindow::Update();
    // A hidden window takes no input and queues no text, so the accept key cannot confirm a notice
    // nobody sees.
    if (!frameWindow->IsVisible())
        return;
    // Any mode other than MODE_NEW_PROFILE leads to the rename screen, so a new caller with its
    // own mode needs a case here.
    if ((okButton && okButton->clicked) || IsAcceptKeyPressed())
        action = mode == MODE_NEW_PROFILE ? WindowAction::NewProfile : WindowAction::RenameProfile;
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)),
                                  controlColor, "PROFILE_NAME_CONFLICT_TEXT_", i);
    if (okButton)
        okButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, "OK");
}

} // namespace Vorlane
