/*
 * Asks whether to quit from a running level and turns the answer into an action. Show and Hide
 * call the framework base first and then open or close the menu frame, also setting the flags for
 * the plate. Update runs both bases, then reads the buttons and adds the texts while the frame is
 * visible. A click only sets the action; the frame itself is closed by Hide.
 */
#include "game/screens/GUIGameLogicGameExitWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/logic/GameData.h"
#include "game/screens/GUIBackgroundWindow.h"
#include "game/screens/GUIControl.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/screens/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameLogicGameExitWindow::GUIGameLogicGameExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                       GameData* gameData, GUIMenuWindowManager* manager,
                                                       GUIWindow* parent)
    : GUIGameLogicGameExitWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr)
{
    // The model at index 1 places the OK button and the one at index 0 the No button.
    okControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[1], gameData->bigButtonTemplate,
                                  frameWindow);
    noControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    okButton = okControl->GetButton();
    noButton = noControl->GetButton();
    controls.push_back(okControl);
    controls.push_back(noControl);
    SetTitleKey("GAME_LOGIC_EXIT_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicGameExitWindow::~GUIGameLogicGameExitWindow()
{
    // The controls were made for this window and are deleted here; the button pointers belong to
    // them.
    delete noControl;
    delete okControl;
}

void GUIGameLogicGameExitWindow::Show()
{
    GUIGameLogicGameExitWindowBase::Show();
    SetOpen(true);
    plateWanted = true;
}

void GUIGameLogicGameExitWindow::Hide()
{
    GUIGameLogicGameExitWindowBase::Hide();
    SetOpen(false);
    plateCloseRequest = true;
}

void GUIGameLogicGameExitWindow::Update()
{
    GUIGameLogicGameExitWindowBase::Update();
    GUIMenuWindow::Update();
    // Both bases have been updated by now, so only clicks and texts are skipped while the frame is
    // hidden.
    if (!frameWindow->IsVisible())
        return;
    if (okButton && okButton->clicked)
        action = WindowAction::Quit;
    else if (noButton && noButton->clicked)
        action = WindowAction::Resume;
    // Lines go downwards in steps of 23: y is 148, 125 and 102.
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 148.0f - 23.0f * float(i)), controlColor,
                                  "GAME_LOGIC_EXIT_TEXT_", i);
    const Vector2 none(0.0f, 0.0f);
    if (okButton)
        okButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "GAME_LOGIC_EXIT_OK");
    if (noButton)
        noButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "NO");
}

} // namespace Vorlane
