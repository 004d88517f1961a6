/*
 * Draws the shared question and turns its two buttons into window actions. UpdateLeaving works in
 * two phases: while the frame is visible it reads clicks and draws, and once the frame is hidden
 * it reports the leave action if OK was the answer. The closing flag links the phases and also
 * tells the owner's Hide that the window has already closed itself.
 */
#include "game/screens/level/GUIGameLogicExitQuestion.h"

#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float FIRST_LINE_Y = 148.0f;
const float LINE_STEP = 23.0f;
} // namespace

GUIGameLogicExitQuestion::GUIGameLogicExitQuestion(Engine* engine, GameData* gameData, GUIWindow* frameWindow,
                                                   std::vector<GUIControl*>& controls)
    : frameWindow(frameWindow), answers(engine, gameData, gameData->smallWindowButtonModels, frameWindow, controls)
{ }

void GUIGameLogicExitQuestion::Draw(const Color& colour) const
{
    // The lines run downwards from 148 in steps of 23, at 148, 125 and 102; the index completes
    // the text key.
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, FIRST_LINE_Y - LINE_STEP * float(i)),
                                  colour, "GAME_LOGIC_EXIT_TEXT_", i);
    answers.DrawLabels(colour, "GAME_LOGIC_EXIT_OK");
}

WindowAction GUIGameLogicExitQuestion::UpdateLeaving(GUIMenuWindow& window, GUIMenuWindowManager* manager,
                                                     GUIBackgroundWindow* logoLink, WindowAction leave,
                                                     const Color& colour)
{
    if (!frameWindow->IsVisible()) {
        // Reported only once the frame has vanished and the background has faded.
        return closing && manager->IsBackgroundFadeDone() ? leave : WindowAction::None;
    }
    WindowAction answer = WindowAction::None;
    if (IsOkClicked()) {
        window.SetOpen(false);
        if (logoLink)
            logoLink->ShowLogoLink();
        manager->FadeToMenu();
        // Remembers the OK for the hidden frames that follow. Without it they would answer None
        // and the level would not be left.
        closing = true;
    } else if (IsNoClicked()) {
        answer = WindowAction::GameMenu;
    }
    Draw(colour);
    return answer;
}

// Reading the flag also clears it, so a second call returns false and the leave action stops being
// reported.
bool GUIGameLogicExitQuestion::TakeClosed()
{
    const bool closed = closing;
    closing = false;
    return closed;
}

} // namespace Vorlane
