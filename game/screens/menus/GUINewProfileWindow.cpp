/*
 * Turns a typed name into a profile and reports the next screen through action. Show prepares the
 * name field and notes whether any profile exists, Update feeds the shared name entry and
 * translates its answer, and Hide closes the window and gives the logo link back. What Show noted
 * decides both the label and the effect of the second button.
 */
#include "game/screens/menus/GUINewProfileWindow.h"

#include "engine/gui/GUIWindow.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"

using GameFramework::WindowAction;

namespace Vorlane {

GUINewProfileWindow::GUINewProfileWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                         ProfileManager* profileManager, GameData* gameData,
                                         GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                                         GUIBackgroundWindow* background)
    : GUINewProfileWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    entry = std::make_unique<GUINameEntry>(engine, gameData, frameWindow, controls);
    SetTitleKey("NEW_PROFILE_TITLE");
}

GUINewProfileWindow::~GUINewProfileWindow() = default;

void GUINewProfileWindow::Show(int32_t mode)
{
    GUINewProfileWindowBase::Show(mode);
    if (mode != 0)
        entry->Clear();
    // Taken once per opening so that label and action agree: with zero profiles the second button
    // reads EXIT and gives Exit, otherwise it reads CANCEL and gives Profiles.
    noProfiles = profileManager->GetProfileCount() == 0;
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUINewProfileWindow::Hide()
{
    GUINewProfileWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUINewProfileWindow::Update()
{
    GUINewProfileWindowBase::Update();
    GUIMenuWindow::Update();
    if (!frameWindow->IsVisible())
        return;
    const GUINameEntry::Answer answer =
        entry->Update(IsAcceptKeyPressed(), controlColor, "OK", noProfiles ? "EXIT" : "CANCEL");
    // The profile is created while the action is being chosen: a false result means nothing but
    // the conflict notice follows.
    if (answer == GUINameEntry::Answer::Accept)
        action = CreateProfile(entry->GetName()) ? WindowAction::Profiles : WindowAction::NameConflict;
    else if (answer == GUINameEntry::Answer::Leave)
        action = noProfiles ? WindowAction::Exit : WindowAction::Profiles;
}

} // namespace Vorlane
