/*
 * Asks a yes or no question under a block of numbered text lines, and on yes switches the current
 * profile to relax mode. Show opens the window and fixes the number of lines, Update handles the
 * answer and draws, and both answers end at the main menu.
 */
#include "game/screens/menus/GUIRelaxWindow.h"

#include <algorithm>

#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
const float LINE_TOP = 247.0f;
const float LINE_STEP = 20.0f;
// More lines would run out of the window; a damaged count must not make
// every frame queue billions of texts.
const uint32_t MAX_LINES = 24;
} // namespace

GUIRelaxWindow::GUIRelaxWindow(Engine* engine, ProfileManager* profileManager, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, GUIWindow* parent)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, nullptr), profileManager(profileManager)
{
    answers =
        std::make_unique<GUIYesNoButtons>(engine, gameData, gameData->bigWindowButtonModels, frameWindow, controls);
    SetTitleKey("RELAX_TITLE");
}

GUIRelaxWindow::~GUIRelaxWindow() = default;

void GUIRelaxWindow::Show()
{
    SetOpen(true);
    // Read once per opening and capped before any drawing: a count of 40 becomes 24, whose last
    // line is at 247 - 23 * 20 = -213.
    lineCount = std::min(ReadLineCount(textManager, "RELAX_TEXT"), MAX_LINES);
}

void GUIRelaxWindow::Hide()
{
    SetOpen(false);
}

void GUIRelaxWindow::Update()
{
    // Cleared before the visibility test, so an answer lasts one Update and a hidden window
    // reports None.
    action = WindowAction::None;
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;

    if (answers->IsYesClicked()) {
        // With no manager or no current profile nothing is stored, yet the player still returns to
        // the main menu.
        if (Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr) {
            profile->SetRelaxMode(true);
            // Saved at once, after the flag is set, so the stored profile includes the choice.
            profile->Save();
        }
        action = WindowAction::MainMenu;
    } else if (answers->IsNoClicked()) {
        action = WindowAction::MainMenu;
    }

    for (uint32_t i = 0; i < lineCount; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)),
                                  controlColor, "RELAX_TEXT_", int32_t(i));
    answers->DrawLabels(controlColor);
}

} // namespace Vorlane
