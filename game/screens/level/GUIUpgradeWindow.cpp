/*
 * Shows a line of text over the menu background and waits for the player's key press. Show only
 * arms the view; Update makes the text window visible once the manager is ready, runs the timer
 * and, after the press, starts the fade back. When that fade is done, Update sets the action that
 * matches the mode.
 */
#include "game/screens/level/GUIUpgradeWindow.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "game/logic/Character.h"
#include "game/screens/menus/GUIMenuWindowManager.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
constexpr int32_t ALIGN_CENTRED_X = 1;
constexpr int32_t TEXT_FONT = 1;
const Vector2 TEXT_OFFSET(0.0f, 12.0f);
} // namespace

GUIUpgradeWindow::GUIUpgradeWindow(Engine* engine, Character* character, GUIMenuWindowManager* manager,
                                   GUIWindow* parent)
    : timers(engine->GetTimerManager()), controls(engine->GetControls()), guiManager(engine->GetGUIManager()),
      character(character), manager(manager)
{
    textWindow = guiManager->CreateGUIWindowFromModel(0, Vector2(0.0f, 0.0f), Vector2(800.0f, 0.0f), nullptr, parent);
}

GUIUpgradeWindow::~GUIUpgradeWindow()
{
    guiManager->DestroyGUIWindow(textWindow);
}

void GUIUpgradeWindow::Show(int32_t showMode)
{
    active = true;
    timer = 0.0f;
    action = WindowAction::None;
    mode = showMode;
}

void GUIUpgradeWindow::Hide()
{
    textWindow->ClearFlags(GUI_WINDOW_SHOWN);
    active = false;
    timer = 0.0f;
}

void GUIUpgradeWindow::Update()
{
    // The action is cleared at the start of each update, so the owner must read it before the next
    // one.
    action = WindowAction::None;
    if (!textWindow->IsVisible()) {
        if (active && manager->ready) {
            if (mode == MODE_SHOW_PLACE)
                manager->FadeToLayers();
            textWindow->SetFlags(GUI_WINDOW_SHOWN);
        }
    } else if (!active && manager->IsBackgroundFadeDone()) {
        // Set again in each update until Hide takes the text window away.
        action = mode == MODE_SHOW_PLACE ? WindowAction::MainMenu : WindowAction::StageComplete;
    }
    if (!textWindow->IsVisible())
        return;
    // The view waits for the host's speech to end.
    if (!character || !character->IsVisible())
        timer += timers->GetFrameTime();
    if (active) {
        if (manager->IsBackgroundFadeDone())
            manager->ClearCaption();
        // The text appears between 2.5 and 3.5 seconds: a timer of 3 gives alpha 0.5. Presses
        // already count after PRESS_DELAY, before the text can be seen.
        textAlpha = std::clamp(timer - TEXT_FADE_START, 0.0f, 1.0f);
        if (controls->IsAnyKeyPressed() && timer > PRESS_DELAY) {
            manager->FadeToMenu();
            active = false;
        }
    } else {
        textAlpha = std::clamp(1.0f - 1.5f * timer, 0.0f, 1.0f);
    }
    textWindow->AddTextByKey(ALIGN_CENTRED_X, TEXT_FONT, TEXT_OFFSET, Color(1.0f, 1.0f, 1.0f, textAlpha),
                             "HIT_MOUSE_BUTTON_TO_CONTINUE");
}

} // namespace Vorlane
