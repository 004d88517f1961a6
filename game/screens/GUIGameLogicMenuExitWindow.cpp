/*
 * Asks whether to leave the level for the main menu. Refusing reports GameMenu at once, while
 * confirming takes several frames: the click closes the frame, starts the manager's fade and sets
 * closing, and a later Update reports MainMenu when both are finished. The closing flag links the
 * click, the wait in Update and the final Hide.
 */
#include "game/screens/GUIGameLogicMenuExitWindow.h"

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

GUIGameLogicMenuExitWindow::GUIGameLogicMenuExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                       GameData* gameData, GUIMenuWindowManager* manager,
                                                       GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIGameLogicMenuExitWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    okControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[1], gameData->bigButtonTemplate,
                                  frameWindow);
    noControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    okButton = okControl->GetButton();
    noButton = noControl->GetButton();
    controls.push_back(okControl);
    controls.push_back(noControl);
    SetTitleKey("GAME_LOGIC_EXIT_TITLE");
    // The footer is not used by this window, so it is hidden once at construction.
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIGameLogicMenuExitWindow::~GUIGameLogicMenuExitWindow()
{
    delete noControl;
    delete okControl;
}

void GUIGameLogicMenuExitWindow::Show()
{
    GUIGameLogicMenuExitWindowBase::Show();
    SetOpen(true);
    // A fresh opening must not inherit an earlier confirmation, or Update could report MainMenu
    // before any click.
    closing = false;
}

void GUIGameLogicMenuExitWindow::Hide()
{
    GUIGameLogicMenuExitWindowBase::Hide();
    // A confirmed window has already closed itself.
    if (closing)
        closing = false;
    else
        SetOpen(false);
}

void GUIGameLogicMenuExitWindow::Update()
{
    GUIGameLogicMenuExitWindowBase::Update();
    GUIMenuWindow::Update();
    // Comes after both base updates, which must go on running while the frame closes. An
    // unconfirmed hidden window leaves here without an action.
    if (!frameWindow->IsVisible()) {
        // Reported only once the frame has vanished and the background has faded.
        if (closing && manager->IsBackgroundFadeDone())
            action = WindowAction::MainMenu;
        return;
    }
    if (okButton && okButton->clicked) {
        SetOpen(false);
        // The background may be null, in which case the fade starts without the logo link.
        if (background)
            background->ShowLogoLink();
        manager->FadeToMenu();
        closing = true;
    } else if (noButton && noButton->clicked) {
        // The frame stays open here; Hide closes it, as closing is still false.
        action = WindowAction::GameMenu;
    }
    // Three lines, 23 units apart: y is 148, 125 and 102.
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
