/*
 * Runs the yes/no question about quitting. NO leads back to the screen given by the show mode,
 * while YES sets quitting and hides the window. Update therefore has to keep running after Hide,
 * because the Quit action is set in a later pass, when the window manager reports ready.
 */
#include "game/screens/menus/GUIExitWindow.h"

#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIExitWindow::GUIExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                             GUIMenuWindowManager* manager, GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIExitWindowBase(engine), GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    answers =
        std::make_unique<GUIYesNoButtons>(engine, gameData, gameData->smallWindowButtonModels, frameWindow, controls);
    SetTitleKey("EXIT_TITLE");
}

GUIExitWindow::~GUIExitWindow() = default;

void GUIExitWindow::Show(std::int32_t showMode)
{
    GUIExitWindowBase::Show(showMode);
    SetOpen(true);
    if (background)
        background->DisableLogoLink();
}

void GUIExitWindow::Hide()
{
    GUIExitWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIExitWindow::Update()
{
    GUIExitWindowBase::Update();
    GUIMenuWindow::Update();
    // Quits only once the closing fade has finished.
    if (quitting && manager->ready)
        action = WindowAction::Quit;
    // The quit test has to stand above this return: by the time the manager is ready the frame may
    // be hidden, and nothing below would run.
    if (!frameWindow->IsVisible())
        return;
    // The flag is set before Hide and bars a second YES while the window fades.
    if (answers->IsYesClicked() && !quitting) {
        quitting = 1;
        Hide();
    } else if (answers->IsNoClicked()) {
        // A mode other than these three leaves action as it was.
        if (mode == MODE_WELCOME)
            action = WindowAction::Welcome;
        else if (mode == MODE_MAIN_MENU)
            action = WindowAction::MainMenu;
        else if (mode == MODE_NEW_PROFILE)
            action = WindowAction::NewProfile;
    }
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 147.0f - 23.0f * float(i)), controlColor,
                                  "EXIT_TEXT_", i);
    answers->DrawLabels(controlColor);
}

} // namespace Vorlane
