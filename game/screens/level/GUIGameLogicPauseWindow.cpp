/*
 * Shows the pause dialog on a small frame with a single button that resumes the level. Show and
 * Hide notify the framework base, then open or close the frame and set the matching plate flag.
 * Update lets both bases run first, then turns a click into the Resume action and adds the texts
 * for this frame.
 */
#include "game/screens/level/GUIGameLogicPauseWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameLogicPauseWindow::GUIGameLogicPauseWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                 GameData* gameData, GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIGameLogicPauseWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr)
{
    resumeControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0],
                                      gameData->bigButtonTemplate, frameWindow);
    resumeButton = resumeControl->GetButton();
    controls.push_back(resumeControl);
    SetTitleKey("GAME_LOGIC_PAUSED_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicPauseWindow::~GUIGameLogicPauseWindow()
{
    delete resumeControl;
}

void GUIGameLogicPauseWindow::Show()
{
    GUIGameLogicPauseWindowBase::Show();
    SetOpen(true);
    plateWanted = true;
}

void GUIGameLogicPauseWindow::Hide()
{
    GUIGameLogicPauseWindowBase::Hide();
    SetOpen(false);
    // Requested on every Hide, whatever caused it, so closing the dialog without a click on the
    // button has the same effect.
    plateCloseRequest = true;
}

void GUIGameLogicPauseWindow::Update()
{
    GUIGameLogicPauseWindowBase::Update();
    GUIMenuWindow::Update();
    // A hidden frame takes no clicks and gets no text. The check follows the base updates, so
    // these still run while the dialog is closed.
    if (!frameWindow->IsVisible())
        return;
    if (resumeButton && resumeButton->clicked)
        action = WindowAction::Resume;
    frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 110.0f), controlColor,
                              "GAME_LOGIC_PAUSED_TEXT");
    // The label goes on the button itself, so a zero offset centres it there wherever the button's
    // model places it.
    if (resumeButton)
        resumeButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor,
                                   "GAME_LOGIC_PAUSED_RESUME");
}

} // namespace Vorlane
