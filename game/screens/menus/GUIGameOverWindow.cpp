/*
 * Runs a dialog whose closing is spread over several frames. A click on the button closes the
 * frame and starts the manager's fade; Update then polls until the frame is invisible and the fade
 * is done, and only then reports Done. The closing flag carries that wait from frame to frame, and
 * Show and Hide both reset it.
 */
#include "game/screens/menus/GUIGameOverWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameOverWindow::GUIGameOverWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                                     GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIGameOverWindowBase(engine), GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr)
{
    continueControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0],
                                        gameData->bigButtonTemplate, frameWindow);
    continueButton = continueControl->GetButton();
    controls.push_back(continueControl);
    SetTitleKey("GAME_OVER_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameOverWindow::~GUIGameOverWindow()
{
    delete continueControl;
}

void GUIGameOverWindow::Show()
{
    GUIGameOverWindowBase::Show();
    SetOpen(true);
    plateWanted = true;
    closing = false;
}

void GUIGameOverWindow::Hide()
{
    // The window has already closed itself.
    GUIGameOverWindowBase::Hide();
    closing = false;
}

void GUIGameOverWindow::Update()
{
    GUIGameOverWindowBase::Update();
    GUIMenuWindow::Update();
    // An invisible frame is part of normal closing, so the end of the wait is detected here,
    // before the early return. Clearing the flag makes the report happen once per closing.
    if (!frameWindow->IsVisible()) {
        if (closing && manager->IsBackgroundFadeDone()) {
            action = WindowAction::Done;
            closing = false;
        }
        return;
    }
    // The closing test keeps further clicks from starting the fade again while the frame is still
    // visible.
    if (continueButton && continueButton->clicked && !closing) {
        SetOpen(false);
        manager->FadeToMenu();
        closing = true;
    }
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 134.0f - 23.0f * float(i)), controlColor,
                                  "GAME_OVER_TEXT_", i);
    if (continueButton)
        continueButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, "CONTINUE");
}

} // namespace Vorlane
