#include "game/screens/menus/GUIExitWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

GUIExitWindow::GUIExitWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                             GUIMenuWindowManager* manager, GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIExitWindowBase(engine), GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    yesControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[1], gameData->bigButtonTemplate,
                                   frameWindow);
    noControl = MakeButtonControl(engine, gameData, gameData->smallWindowButtonModels[0], gameData->bigButtonTemplate,
                                  frameWindow);
    yesButton = yesControl->GetButton();
    noButton = noControl->GetButton();
    controls.push_back(yesControl);
    controls.push_back(noControl);
    SetTitleKey("EXIT_TITLE");
}

GUIExitWindow::~GUIExitWindow()
{
    delete noControl;
    delete yesControl;
}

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
    if (!frameWindow->IsVisible())
        return;
    if (yesButton && yesButton->clicked && !quitting) {
        quitting = 1;
        Hide();
    } else if (noButton && noButton->clicked) {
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
    const Vector2 none(0.0f, 0.0f);
    if (yesButton)
        yesButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "YES");
    if (noButton)
        noButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "NO");
}

} // namespace Vorlane
