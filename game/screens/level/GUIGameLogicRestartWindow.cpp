/*
 * Puts the restart question to the player through its GUIGameLogicExitQuestion member and passes
 * the answer on as the window's action. Show opens the window and resets the question's closing
 * state. Hide closes the window unless the question reports that it has already closed.
 */
#include "game/screens/level/GUIGameLogicRestartWindow.h"

#include "engine/gui/GUIWindow.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIGameLogicRestartWindow::GUIGameLogicRestartWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                     GameData* gameData, GUIMenuWindowManager* manager,
                                                     GUIWindow* parent)
    : GUIGameLogicRestartWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr),
      question(engine, gameData, frameWindow, controls)
{
    SetTitleKey("GAME_LOGIC_EXIT_TITLE");
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicRestartWindow::~GUIGameLogicRestartWindow()
{ }

void GUIGameLogicRestartWindow::Show()
{
    GUIGameLogicRestartWindowBase::Show();
    SetOpen(true);
    question.ResetClosing();
}

void GUIGameLogicRestartWindow::Hide()
{
    GUIGameLogicRestartWindowBase::Hide();
    // A confirmed window has already closed itself.
    if (!question.TakeClosed())
        SetOpen(false);
}

void GUIGameLogicRestartWindow::Update()
{
    GUIGameLogicRestartWindowBase::Update();
    GUIMenuWindow::Update();
    const WindowAction answer = question.UpdateLeaving(*this, manager, nullptr, WindowAction::Map, controlColor);
    // Only a real answer is stored, because writing None every frame would wipe an action set by
    // the two base updates above.
    if (answer != WindowAction::None)
        action = answer;
}

} // namespace Vorlane
