/*
 * Shows a fixed page of text whose layout depends only on the line index. Update queues the text
 * again in every frame in which the window is visible, asking IsHeading for the font and LineY for
 * the height. Show and Hide work as a pair: one turns the background's logo link off, the other
 * turns it back on.
 */
#include "game/screens/menus/GUIHelpWindow.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float FIRST_LINE_Y = 250.0f;
const float AFTER_HEADING = 19.0f;
const float AFTER_SECTION = 24.0f;
const float AFTER_BODY = 18.0f;
} // namespace

GUIHelpWindow::GUIHelpWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                             GUIMenuWindowManager* manager, GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background)
{
    backControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                    frameWindow);
    backButton = backControl->GetButton();
    controls.push_back(backControl);
    SetTitleKey("HELP_TITLE");
}

GUIHelpWindow::~GUIHelpWindow()
{
    delete backControl;
}

bool GUIHelpWindow::IsHeading(int index)
{
    return index == 0 || index == 4 || index == 6 || index == 8 || index == 10;
}

float GUIHelpWindow::LineY(int index)
{
    float y = FIRST_LINE_Y;
    for (int i = 0; i < index; ++i) {
        if (IsHeading(i))
            y -= AFTER_HEADING;
        else if (i == 1 || i == 2)
            y -= AFTER_BODY;
        else
            y -= AFTER_SECTION;
    }
    return y;
}

void GUIHelpWindow::Show()
{
    GUIHelpWindowBase::Show();
    SetOpen(true);
    // The background may be null. Hide has to follow, or the link stays disabled.
    if (background)
        background->DisableLogoLink();
}

void GUIHelpWindow::Hide()
{
    GUIHelpWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIHelpWindow::Update()
{
    GUIHelpWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    if (backButton && backButton->clicked)
        action = WindowAction::MainMenu;
    for (int i = 0; i < LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, IsHeading(i) ? HEADING_FONT : BODY_FONT, Vector2(0.0f, LineY(i)),
                                  controlColor, "HELP_TEXT_", i);
    if (backButton)
        backButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor, "BACK");
}

} // namespace Vorlane
