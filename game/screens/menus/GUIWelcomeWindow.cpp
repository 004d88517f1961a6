/*
 * Asks for a player's name and turns it into a profile. Show empties the name entry and opens the
 * window; Update then polls the entry each frame and turns its answer into an action: accepting
 * creates the profile and leads to the main menu, leaving exits.
 */
#include "game/screens/menus/GUIWelcomeWindow.h"

#include "engine/gui/GUIWindow.h"
#include "game/logic/ProfileManager.h"

using GameFramework::WindowAction;

namespace Vorlane {

GUIWelcomeWindow::GUIWelcomeWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                   ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                                   KestrelEngine::GUIWindow* parent)
    : GUIWelcomeWindowBase(profileManager),
      GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_SMALL, parent, nullptr)
{
    entry = std::make_unique<GUINameEntry>(engine, gameData, frameWindow, controls);
    SetTitleKey("WELCOME_TITLE");
}

GUIWelcomeWindow::~GUIWelcomeWindow() = default;

void GUIWelcomeWindow::Show()
{
    GUIWelcomeWindowBase::Show();
    entry->Clear();
    SetOpen(true);
}

void GUIWelcomeWindow::Hide()
{
    GUIWelcomeWindowBase::Hide();
    SetOpen(false);
}

void GUIWelcomeWindow::Update()
{
    GUIWelcomeWindowBase::Update();
    GUIMenuWindow::Update();
    // Both base updates have run by now, even for a hidden window. Stopping here keeps a hidden
    // entry from reacting to the accept key and creating a profile.
    if (!frameWindow->IsVisible())
        return;
    const GUINameEntry::Answer answer = entry->Update(IsAcceptKeyPressed(), controlColor, "OK", "EXIT");
    if (answer == GUINameEntry::Answer::Accept) {
        CreateProfile(entry->GetName());
        action = WindowAction::MainMenu;
    } else if (answer == GUINameEntry::Answer::Leave) {
        action = WindowAction::Exit;
    }
}

} // namespace Vorlane
