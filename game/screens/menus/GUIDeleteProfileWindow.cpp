/*
 * Runs the yes/no question that deletes a profile. Show receives the profile's name, opens the
 * window and switches off the background's logo link, which Hide switches on again. While the
 * frame is visible, Update turns a click into the next action and adds the text and labels anew on
 * each call. The window changes no screen itself; it only leaves its answer in action.
 */
#include "game/screens/menus/GUIDeleteProfileWindow.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/data/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {
// The three lines of the question get the y values 152, 129 and 106.
const float LINE_TOP = 152.0f;
const float LINE_STEP = 23.0f;
} // namespace

GUIDeleteProfileWindow::GUIDeleteProfileWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                               ProfileManager* profileManager, GameData* gameData,
                                               GUIMenuWindowManager* manager, GUIWindow* parent,
                                               GUIBackgroundWindow* background)
    : GUIDeleteProfileWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    // Built in the constructor's body because it needs frameWindow and controls, which exist only
    // after the base classes are constructed.
    answers =
        std::make_unique<GUIYesNoButtons>(engine, gameData, gameData->smallWindowButtonModels, frameWindow, controls);
    SetTitleKey("DELETE_PROFILE_TITLE");
}

GUIDeleteProfileWindow::~GUIDeleteProfileWindow() = default;

void GUIDeleteProfileWindow::Show(const std::u16string& profileName)
{
    GUIDeleteProfileWindowBase::Show(profileName);
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUIDeleteProfileWindow::Hide()
{
    GUIDeleteProfileWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

std::u16string GUIDeleteProfileWindow::GetLine(int index) const
{
    std::u16string line = textManager->GetText("DELETE_PROFILE_TEXT_", index);
    ReplaceAllNoCaseWide(line, u"%PROFILE_NAME%", u"\"" + name + u"\"");
    return line;
}

void GUIDeleteProfileWindow::Update()
{
    GUIDeleteProfileWindowBase::Update();
    GUIMenuWindow::Update();
    // Clicks are read only past this point, so a hidden window can delete nothing.
    if (!frameWindow->IsVisible())
        return;
    if (answers->IsNoClicked()) {
        action = WindowAction::Profiles;
    } else if (answers->IsYesClicked()) {
        DeleteProfile();
        // The count is asked for after the deletion: with no profile left the player must create
        // one, otherwise the list is shown again.
        action = profileManager->GetProfileCount() == 0 ? WindowAction::NewProfile : WindowAction::Profiles;
    }
    for (int i = 0; i < TEXT_LINES; ++i)
        frameWindow->AddText(ALIGN_CENTRED_X, BODY_FONT, Vector2(0.0f, LINE_TOP - LINE_STEP * float(i)), controlColor,
                             GetLine(i));
    answers->DrawLabels(controlColor);
}

} // namespace Vorlane
