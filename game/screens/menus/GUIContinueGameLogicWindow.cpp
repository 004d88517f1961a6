/*
 * Asks the player whether to resume the saved game, start a new one or cancel, and shows the level
 * and score of the current profile. Show opens the window and takes a copy of the score, and
 * Update turns button clicks into an action and queues the texts again in each frame. While the
 * window is open the background's logo link is switched off; Hide switches it back on, so the two
 * calls belong together.
 */
#include "game/screens/menus/GUIContinueGameLogicWindow.h"

#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
constexpr int32_t ALIGN_LEFT = 4;
constexpr int32_t ALIGN_RIGHT = 8;
const Vector2 LEVEL_ROW(0.0f, 276.0f);
const Vector2 SCORE_ROW(0.0f, 253.0f);

// Widens one char at a time, which is right only for ASCII. The callers here pass digits and a
// hyphen; translated text comes from the text manager instead.
std::u16string Wide(const std::string& narrow)
{
    return std::u16string(narrow.begin(), narrow.end());
}
} // namespace

GUIContinueGameLogicWindow::GUIContinueGameLogicWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                       GameData* gameData, ProfileManager* profileManager,
                                                       GUIMenuWindowManager* manager, GUIWindow* parent,
                                                       GUIBackgroundWindow* background)
    : GUIContinueGameLogicWindowBase(engine),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_BIG, parent, background),
      profileManager(profileManager)
{
    // The models are used from the highest index down: continue takes 2, new game 1 and cancel 0.
    // Swapping indices changes a button's model, not its action.
    continueControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[2],
                                        gameData->bigButtonTemplate, frameWindow);
    newGameControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[1],
                                       gameData->bigButtonTemplate, frameWindow);
    cancelControl = MakeButtonControl(engine, gameData, gameData->bigWindowButtonModels[0], gameData->bigButtonTemplate,
                                      frameWindow);
    continueButton = continueControl->GetButton();
    newGameButton = newGameControl->GetButton();
    cancelButton = cancelControl->GetButton();
    controls.push_back(continueControl);
    controls.push_back(newGameControl);
    controls.push_back(cancelControl);
    const Vector2 none(0.0f, 0.0f);
    // Both columns have zero size and serve as anchors for text. Labels are left-aligned at x 294
    // and values right-aligned at x 505, so numbers of different lengths end at the same edge.
    labelColumn =
        guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(294.0f, 0.0f), none, nullptr, frameWindow);
    valueColumn =
        guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(505.0f, 0.0f), none, nullptr, frameWindow);
    SetTitleKey("CONTINUE_GAME_LOGIC_TITLE");
}

// Frees the parts in reverse order of creation, before the base class that holds frameWindow is
// destroyed.
GUIContinueGameLogicWindow::~GUIContinueGameLogicWindow()
{
    guiManager->DestroyGUIWindow(valueColumn);
    guiManager->DestroyGUIWindow(labelColumn);
    delete cancelControl;
    delete newGameControl;
    delete continueControl;
}

void GUIContinueGameLogicWindow::Show()
{
    GUIContinueGameLogicWindowBase::Show();
    SetOpen(true);
    if (background)
        background->DisableLogoLink();
    const GameFramework::ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    // Read once per Show, so a score that changes while the window is open is not displayed.
    // Without a profile it is 0. The unsigned reading matches the unsigned sum with which the
    // level-complete window adds its bonus.
    shownScore = profile ? uint32_t(profile->GetScore()) : 0;
}

void GUIContinueGameLogicWindow::Hide()
{
    GUIContinueGameLogicWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

// Returns an empty text without a profile, so the value column stays blank beside its label.
std::u16string GUIContinueGameLogicWindow::GetLevelText() const
{
    const GameFramework::ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!profile)
        return u"";
    const GameFramework::LevelPosition& at = profile->GetCurrentPosition();
    // Stage and level are stored from 0 but shown from 1: stage 0, level 4 reads "1-5". Widening
    // to 64 bits first keeps the + 1 from wrapping.
    return Wide(std::to_string(uint64_t(at.stage) + 1) + "-" + std::to_string(uint64_t(at.level) + 1));
}

void GUIContinueGameLogicWindow::Update()
{
    GUIContinueGameLogicWindowBase::Update();
    GUIMenuWindow::Update();
    // With the frame invisible, neither clicks nor texts are handled, so no action can come from a
    // closed window.
    if (!frameWindow->IsVisible())
        return;
    // The three tests are not exclusive, and a later one overwrites an earlier one. If several
    // buttons report a click in the same frame, cancel wins over new game, and new game over
    // continue.
    if (continueButton && continueButton->clicked)
        action = WindowAction::ContinueMap;
    if (newGameButton && newGameButton->clicked)
        action = WindowAction::Map;
    if (cancelButton && cancelButton->clicked)
        action = WindowAction::MainMenu;
    // Lines are 23 units apart, at y 238, 215, 192 and so on. The score and level rows, at 253 and
    // 276, keep the same spacing. The loop index goes along with the key to select the line's
    // text.
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddTextByKey(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, 238.0f - 23.0f * float(i)), controlColor,
                                  "CONTINUE_GAME_LOGIC_TEXT_", i);
    // The colon is added here, so the translated labels should not contain one.
    labelColumn->AddText(ALIGN_LEFT, BODY_FONT, LEVEL_ROW, controlColor,
                         textManager->GetText("CONTINUE_GAME_LOGIC_LEVEL") + u":");
    labelColumn->AddText(ALIGN_LEFT, BODY_FONT, SCORE_ROW, controlColor,
                         textManager->GetText("CONTINUE_GAME_LOGIC_SCORE") + u":");
    valueColumn->AddText(ALIGN_RIGHT, VALUE_FONT, LEVEL_ROW, controlColor, GetLevelText());
    valueColumn->AddText(ALIGN_RIGHT, VALUE_FONT, SCORE_ROW, controlColor, Wide(std::to_string(shownScore)));
    const Vector2 none(0.0f, 0.0f);
    if (continueButton)
        continueButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor,
                                     "CONTINUE_GAME_LOGIC_CONTINUE_GAME");
    if (newGameButton)
        newGameButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "CONTINUE_GAME_LOGIC_NEW_GAME");
    if (cancelButton)
        cancelButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, none, controlColor, "CANCEL");
}

} // namespace Vorlane
