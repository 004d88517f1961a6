#include "game/screens/menus/GUIGameLoadingWindow.h"

#include "engine/Engine.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIGameCursor.h"

using namespace KestrelEngine;

namespace Vorlane {

GUIGameLoadingWindow::GUIGameLoadingWindow(Engine* engine, GUIGameCursor* cursor, GUIBackgroundWindow* background)
    : GUILoadingWindowBase(engine), guiManager(engine->GetGUIManager()), cursor(cursor), background(background)
{ }

GUIGameLoadingWindow::~GUIGameLoadingWindow() = default;

void GUIGameLoadingWindow::Update()
{
    GUILoadingWindowBase::Update();
    // The background's opening decides the moment; it runs before this screen
    // in every frame, so the load starts in the frame it reaches its step.
    if (!dataKeeper || !background || !background->IsReadyForLoading())
        return;
    RunLoading();
    auto* gameData = dynamic_cast<GameData*>(dataKeeper);
    if (cursor)
        cursor->AttachParticles(gameData);
    background->SetGameData(gameData);
    action = GameFramework::WindowAction::Done;
}

} // namespace Vorlane
