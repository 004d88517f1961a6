/*
 * Show arms a pending flag and the first Update after it sets the action, GameComplete for the
 * campaign's last level and Map otherwise, then disarms it. One Show thus gives one answer, and a
 * Hide before that Update cancels it.
 */
#include "game/screens/menus/GUIStageCompleteWindow.h"

#include "game/data/LevelManager.h"

using GameFramework::WindowAction;

namespace Vorlane {

GUIStageCompleteWindow::GUIStageCompleteWindow(KestrelEngine::Engine* engine, LevelManager* levelManager)
    : GUIStageCompleteWindowBase(engine, levelManager)
{ }

void GUIStageCompleteWindow::Show(const GameFramework::LevelPosition& position)
{
    GUIStageCompleteWindowBase::Show(position);
    pending = true;
}

void GUIStageCompleteWindow::Hide()
{
    pending = false;
}

void GUIStageCompleteWindow::Update()
{
    GUIStageCompleteWindowBase::Update();
    if (!pending)
        return;
    action = levelManager->IsLastLevel(levelPosition) ? WindowAction::GameComplete : WindowAction::Map;
    pending = false;
}

} // namespace Vorlane
