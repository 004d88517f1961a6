/*
 * Builds six animated buttons in the main-menu frame and turns their clicks into the inherited
 * action. Show only sets the title and asks to open. Update runs both bases first, and the menu
 * base step opens or fades the window and drops clicks while it is closed. Only after that are
 * labels drawn and clicks read here. One index ties together the spec row, the control, the button
 * and the Button enumerator.
 */
#include "game/screens/menus/GUIMainMenuWindow.h"

#include <algorithm>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextManager.h"
#include "game/data/GameData.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {

// Row i must describe Button enumerator i, because labels and models are taken by row while clicks
// are tested by enumerator. Row 1, for example, carries model 5 and has to be HIGH_SCORES.
struct ButtonSpec {
    int model; // index of the main-menu button model
    const char* label;
};

// Screen order; model 1 (help) is not used.
const ButtonSpec BUTTONS[GUIMainMenuWindow::BUTTON_COUNT] = {
    {6, "MAIN_MENU_START"},          {5, "MAIN_MENU_HIGH_SCORES"}, {4, "MAIN_MENU_OPTIONS"},
    {3, "MAIN_MENU_CHANGE_PROFILE"}, {2, "MAIN_MENU_SHOW_PLACE"},  {0, "MAIN_MENU_EXIT"},
};

} // namespace

GUIMainMenuWindow::GUIMainMenuWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                                     ProfileManager* profileManager, GUIMenuWindowManager* manager, GUIWindow* parent,
                                     GUIBackgroundWindow* background)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_MAIN_MENU, parent, background),
      profileManager(profileManager)
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        buttonControls[i] = MakeButtonControl(engine, gameData, gameData->mainMenuButtonModels[BUTTONS[i].model],
                                              gameData->mainMenuButtonTemplate, frameWindow);
        buttonControls[i]->SetAnimationSpeed(BUTTON_SPEED);
        // The pointer may be null, so every later use of a button in this class checks it first.
        buttons[i] = buttonControls[i]->GetButton();
        if (buttons[i])
            buttons[i]->SetDepth(i + 1); // a step per button from the top
        // Being in the list gives the button the base's colour fade, update and animation check,
        // but not its ownership.
        controls.push_back(buttonControls[i]);
    }
}

GUIMainMenuWindow::~GUIMainMenuWindow()
{
    // The base destructor runs after this body and deletes just the frame control, so the buttons
    // must be freed here, ahead of the frame they were made in.
    for (GUIControl*& control : buttonControls) {
        delete control;
        control = nullptr;
    }
}

void GUIMainMenuWindow::Show()
{
    // This leaves a request that a later Update grants, so the title set below is in place before
    // it becomes the caption. With no current profile the name is empty and the greeting ends in
    // ", !".
    SetOpen(true);
    const Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
    SetTitle(textManager->GetText("MAIN_MENU_WELCOME") + u", " + (profile ? profile->GetName() : std::u16string()) +
             u"!");
}

void GUIMainMenuWindow::Hide()
{
    SetOpen(false);
}

void GUIMainMenuWindow::Update()
{
    GUIMainMenuWindowBase::Update();
    GUIMenuWindow::Update();
    // With the frame hidden the label fade stands still, and the next opening continues from the
    // alpha that was left.
    if (!frameWindow->IsVisible())
        return;

    // Labels need 2 seconds to fade in and 1 second to fade out; a frame of 0.1 s adds 0.05 or
    // takes 0.1.
    const float dt = timerManager->GetFrameTime();
    if (open)
        labelAlpha = std::min(1.0f, labelAlpha + LABEL_FADE_IN * dt);
    else
        labelAlpha = std::max(0.0f, labelAlpha - LABEL_FADE_OUT * dt);

    // Buttons stay disabled until every appear clip has ended, and again as soon as the window is
    // closed.
    const bool usable = open && !IsAnyControlAnimating();
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        GUIButton* button = buttons[i];
        if (!button)
            continue;
        int32_t font = FONT_NORMAL;
        if (button->GetState() == GUI_BUTTON_HOVERED)
            font = FONT_HOVERED;
        else if (button->GetState() == GUI_BUTTON_PRESSED)
            font = FONT_PRESSED;
        button->AddTextByKey(ALIGN_CENTRED, font, Vector2(0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, labelAlpha),
                             BUTTONS[i].label);
        button->SetEnabled(usable);
    }

    if (buttons[START] && buttons[START]->clicked) {
        // Without a profile the game goes straight to Play.
        const Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
        action = profile && profile->IsShowIntroduction() ? WindowAction::Introduction : WindowAction::Play;
    }
    // These tests are independent, so if two buttons were clicked in one frame the later test
    // wins.
    if (buttons[HIGH_SCORES] && buttons[HIGH_SCORES]->clicked)
        action = WindowAction::HighScores;
    if (buttons[OPTIONS] && buttons[OPTIONS]->clicked)
        action = WindowAction::Options;
    if (buttons[CHANGE_PROFILE] && buttons[CHANGE_PROFILE]->clicked)
        action = WindowAction::Profiles;
    if (buttons[SHOW_PLACE] && buttons[SHOW_PLACE]->clicked)
        action = WindowAction::Upgrade;
    if (buttons[EXIT] && buttons[EXIT]->clicked)
        action = WindowAction::Exit;
}

} // namespace Vorlane
