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
    const std::u16string name = entry->Poll();
    if (entry->IsLeft())
        action = noProfiles ? WindowAction::Exit : WindowAction::Profiles;
    if (entry->IsAccepted(IsAcceptKeyPressed()))
        action = CreateProfile(name) ? WindowAction::Profiles : WindowAction::NameConflict;
    entry->Draw(controlColor, "OK", noProfiles ? "EXIT" : "CANCEL");
}

} // namespace Vorlane
