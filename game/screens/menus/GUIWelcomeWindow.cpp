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
    if (!frameWindow->IsVisible())
        return;
    const std::u16string name = entry->Poll();
    if (entry->IsLeft())
        action = WindowAction::Exit;
    if (entry->IsAccepted(IsAcceptKeyPressed())) {
        CreateProfile(name);
        action = WindowAction::MainMenu;
    }
    entry->Draw(controlColor, "OK", "EXIT");
}

} // namespace Vorlane
