/*
 * Draws the score table as three text columns and decides where its button leads. Show passes the
 * mode and the new entry to the base class and opens the frame; Update reads the table afresh in
 * each visible frame, so no rows are stored here. The mode affects both the button's label and its
 * action, and after a game over the current profile's flags can turn that action into the
 * relax-mode offer.
 */
#include "game/screens/menus/GUIHighScoresWindow.h"

#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "framework/players/HighScoresTable.h"
#include "game/data/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
constexpr int32_t SCORE_KEY = 0;
constexpr int32_t ALIGN_LEFT = 4;
constexpr int32_t ALIGN_RIGHT = 8;
const float FIRST_ROW_Y = 358.0f;
const float ROW_STEP = 21.0f;

// Copies each char into one UTF-16 unit without decoding, which is right for ASCII only. The
// callers pass just digits and a full stop.
std::u16string Wide(const std::string& narrow)
{
    return std::u16string(narrow.begin(), narrow.end());
}
} // namespace

GUIHighScoresWindow::GUIHighScoresWindow(Engine* engine, ProfileManager* profileManager,
                                         GameFramework::SoundPlayer* soundPlayer,
                                         GameFramework::HighScoresTable* highScores, GameData* gameData,
                                         GUIMenuWindowManager* manager, GUIWindow* parent,
                                         GUIBackgroundWindow* background)
    : GUIHighScoresWindowBase(highScores),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background),
      profileManager(profileManager)
{
    buttonControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                      frameWindow);
    button = buttonControl->GetButton();
    controls.push_back(buttonControl);
    const Vector2 none(0.0f, 0.0f);
    // The columns have no model and serve as anchors for text: rows are added at x 0 within them,
    // so the horizontal layout is set here alone. Ranks are right-aligned at 296 and names
    // left-aligned at 301, which leaves a gap of 5 between them.
    rankColumn =
        guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(296.0f, 0.0f), none, nullptr, frameWindow);
    nameColumn =
        guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(301.0f, 0.0f), none, nullptr, frameWindow);
    scoreColumn =
        guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(525.0f, 0.0f), none, nullptr, frameWindow);
    SetTitleKey("HIGH_SCORES_TITLE");
}

GUIHighScoresWindow::~GUIHighScoresWindow()
{
    // This body runs before the base class destructors, so the columns go before anything those
    // destructors release.
    guiManager->DestroyGUIWindow(scoreColumn);
    guiManager->DestroyGUIWindow(nameColumn);
    guiManager->DestroyGUIWindow(rankColumn);
    delete buttonControl;
}

void GUIHighScoresWindow::Show(std::int32_t showMode, GameFramework::HighScoreEntry* entry)
{
    GUIHighScoresWindowBase::Show(showMode, entry);
    SetOpen(true);
    if (background)
        background->DisableLogoLink();
}

void GUIHighScoresWindow::Hide()
{
    GUIHighScoresWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIHighScoresWindow::Update()
{
    GUIHighScoresWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    if (button && button->clicked) {
        // The cast is unchecked, so the profile manager must hand out Profile objects. Without a
        // manager or a current profile the button simply leads to the main menu.
        auto* profile = static_cast<Profile*>(profileManager ? profileManager->GetCurrentProfile() : nullptr);
        // All conditions must hold at once. After a completed game, for instance, the mode is 10
        // and not 11, so the offer flag stays set for a later game over.
        if (profile && profile->GetFlag(FLAG_OFFER_RELAX_MODE) && !profile->GetFlag(FLAG_RELAX_MODE) &&
            mode == MODE_GAME_OVER) {
            // The offer is made once: cleared and saved as it is made.
            profile->SetFlag(FLAG_OFFER_RELAX_MODE, false);
            profile->Save();
            action = WindowAction::Relax;
        } else {
            action = WindowAction::MainMenu;
        }
    }
    // A missing table counts as an empty one and shows the "no records" line.
    const uint32_t count = highScores ? highScores->GetCount(SCORE_KEY) : 0;
    if (count == 0)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, ROW_FONT, Vector2(0.0f, 233.0f), controlColor,
                                  "HIGH_SCORES_NO_RECORDS");
    for (uint32_t i = 0; i < count; ++i) {
        const GameFramework::HighScoreEntry* entry = highScores->GetEntry(SCORE_KEY, int32_t(i));
        // Rank and height come from the index, so a skipped entry leaves a gap and does not move
        // the rows below it. Index 2 is always "3." at y 358 - 42 = 316.
        if (!entry)
            continue;
        // Compares addresses, not names or scores, so an older row with the same result is not
        // highlighted too. With no new entry, newEntry being null, no row matches, as null entries
        // were skipped above.
        const int32_t font = entry == newEntry ? NEW_ROW_FONT : ROW_FONT;
        const Vector2 at(0.0f, FIRST_ROW_Y - ROW_STEP * float(i));
        rankColumn->AddText(ALIGN_RIGHT, font, at, controlColor, Wide(std::to_string(i + 1) + "."));
        nameColumn->AddText(ALIGN_LEFT, font, at, controlColor, entry->name);
        scoreColumn->AddText(ALIGN_RIGHT, font, at, controlColor, Wide(std::to_string(uint32_t(entry->score))));
    }
    if (button)
        button->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, Vector2(0.0f, 0.0f), controlColor,
                             mode == MODE_MAIN_MENU ? "BACK" : "OK");
}

} // namespace Vorlane
