/*
 * Joins a framework exit dialog with a small menu frame and puts the shared question on it. Show
 * and Hide pass through the framework base and then open or close the frame. Update answers in the
 * frame of the click, with Quit for OK and Resume for NO, and does not use the question's delayed
 * leaving.
 */
#include "game/screens/level/GUIGameLogicGameExitWindow.h"

#include "engine/gui/GUIWindow.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameLogicGameExitWindow::GUIGameLogicGameExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                       GameData* gameData, GUIMenuWindowManager* manager,
                                                       GUIWindow* parent)
    : GUIGameLogicGameExitWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr),
      question(engine, gameData, frameWindow, controls)
{
    SetTitleKey("GAME_LOGIC_EXIT_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicGameExitWindow::~GUIGameLogicGameExitWindow()
{ }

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
    // Both bases update before the clicks are read, so an action chosen below is written last in
    // this frame.
    GUIGameLogicGameExitWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    if (question.IsOkClicked())
        action = WindowAction::Quit;
    else if (question.IsNoClicked())
        action = WindowAction::Resume;
    question.Draw(controlColor);
}

} // namespace Vorlane
