/*
 * Gives an existing profile the name typed by the player and reports the next screen through
 * action. Show passes the name to the base and, when asked to, into the text field; Update runs
 * the shared name entry and acts on its answer. Hide closes the window and restores the logo link
 * that Show switched off.
 */
#include "game/screens/menus/GUIRenameProfileWindow.h"

#include "engine/gui/GUIWindow.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"

using GameFramework::WindowAction;

namespace Vorlane {

GUIRenameProfileWindow::GUIRenameProfileWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                               ProfileManager* profileManager, GameData* gameData,
                                               GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                                               GUIBackgroundWindow* background)
    : GUIRenameProfileWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, background)
{
    entry = std::make_unique<GUINameEntry>(engine, gameData, frameWindow, controls);
    SetTitleKey("RENAME_PROFILE_TITLE");
}

GUIRenameProfileWindow::~GUIRenameProfileWindow() = default;

void GUIRenameProfileWindow::Show(bool takeName, const std::u16string& name)
{
    GUIRenameProfileWindowBase::Show(takeName, name);
    // When takeName is false the field keeps its earlier text, so a name that was refused can be
    // corrected instead of typed again.
    if (takeName)
        entry->SetText(name);
    if (background)
        background->DisableLogoLink();
    SetOpen(true);
}

void GUIRenameProfileWindow::Hide()
{
    GUIRenameProfileWindowBase::Hide();
    SetOpen(false);
    if (background)
        background->EnableLogoLink();
}

void GUIRenameProfileWindow::Update()
{
    GUIRenameProfileWindowBase::Update();
    GUIMenuWindow::Update();
    // Leaves before the entry is updated, so a hidden window cannot accept a name.
    if (!frameWindow->IsVisible())
        return;
    const GUINameEntry::Answer answer = entry->Update(IsAcceptKeyPressed(), controlColor, "OK", "CANCEL");
    // The rename is tried right here, and a false result leads to the conflict notice. Leaving
    // goes to the profile list without trying it.
    if (answer == GUINameEntry::Answer::Accept)
        action = RenameProfile(entry->GetName()) ? WindowAction::Profiles : WindowAction::NameConflict;
    else if (answer == GUINameEntry::Answer::Leave)
        action = WindowAction::Profiles;
}

} // namespace Vorlane
