/*
 * Holds back the level load until the menu caption has been typed out. Update first waits for the
 * window manager to be ready, then sets the caption until it is done, and loads on a later update.
 * Hide has to follow the Done action, since another Update while still shown would load again.
 */
#include "game/screens/level/GUIGameLogicLoadingWindow.h"

#include "engine/Engine.h"
#include "game/screens/menus/GUIMenuWindowManager.h"

using namespace KestrelEngine;

namespace Vorlane {

GUIGameLogicLoadingWindow::GUIGameLogicLoadingWindow(Engine* engine, GUIMenuWindowManager* menuWindowManager)
    : GUILoadingWindowBase(engine), menuWindowManager(menuWindowManager)
{ }

GUIGameLogicLoadingWindow::~GUIGameLogicLoadingWindow() = default;

void GUIGameLogicLoadingWindow::Show(GameFramework::DataKeeper* keeper)
{
    GUILoadingWindowBase::Show(keeper);
    shown = true;
    captionTyped = false;
}

void GUIGameLogicLoadingWindow::Hide()
{
    GUILoadingWindowBase::Hide();
    shown = false;
}

void GUIGameLogicLoadingWindow::Update()
{
    GUILoadingWindowBase::Update();
    if (!shown)
        return;
    // Tested before the flag is set below, so loading starts one update after the caption is
    // complete.
    if (captionTyped) {
        RunLoading();
        action = GameFramework::WindowAction::Done;
        return;
    }
    // Only once every menu window has vanished may the caption change.
    if (menuWindowManager && menuWindowManager->ready) {
        menuWindowManager->SetCaptionKey(CAPTION_KEY);
        if (menuWindowManager->IsCaptionDone())
            captionTyped = true;
    }
}

} // namespace Vorlane
