// The welcome screen, shown at the first start: the player types the first profile's name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/screens/GUIWelcomeWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIScreenParts.h"

namespace Vorlane {

class ProfileManager;

class GUIWelcomeWindow : public GameFramework::GUIWelcomeWindowBase, public GUIMenuWindow {
public:
    GUIWelcomeWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                     ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                     KestrelEngine::GUIWindow* parent);
    ~GUIWelcomeWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    GUINameEntry* GetNameEntry() const { return entry.get(); }

private:
    std::unique_ptr<GUINameEntry> entry;
};

} // namespace Vorlane
