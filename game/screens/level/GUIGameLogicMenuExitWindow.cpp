/*
 * Asks whether to leave the level and reports MainMenu only after the window has gone and the
 * background has faded. The shared question does the waiting, so Update has to keep running while
 * the frame is hidden. On OK the question closes the window itself, and Hide then skips its own
 * close.
 */
#include "game/screens/level/GUIGameLogicMenuExitWindow.h"

#include "engine/gui/GUIWindow.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameLogicMenuExitWindow::GUIGameLogicMenuExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                       GameData* gameData, GUIMenuWindowManager* manager,
                                                       GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIGameLogicMenuExitWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background),
      question(engine, gameData, frameWindow, controls)
{
    SetTitleKey("GAME_LOGIC_EXIT_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicMenuExitWindow::~GUIGameLogicMenuExitWindow()
{ }

void GUIGameLogicMenuExitWindow::Show()
{
    GUIGameLogicMenuExitWindowBase::Show();
    SetOpen(true);
    // Drops a confirmation left from an earlier visit, which could otherwise report MainMenu
    // without a new OK and make Hide skip its close.
    question.ResetClosing();
}

void GUIGameLogicMenuExitWindow::Hide()
{
    GUIGameLogicMenuExitWindowBase::Hide();
    // A confirmed window has already closed itself.
    if (!question.TakeClosed())
        SetOpen(false);
}

void GUIGameLogicMenuExitWindow::Update()
{
    GUIGameLogicMenuExitWindowBase::Update();
    GUIMenuWindow::Update();
    const WindowAction answer =
        question.UpdateLeaving(*this, manager, background, WindowAction::MainMenu, controlColor);
    // None leaves action untouched, so a value set by the base updates is kept.
    if (answer != WindowAction::None)
        action = answer;
}

} // namespace Vorlane
