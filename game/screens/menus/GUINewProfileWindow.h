// The new-profile screen: a typed name becomes a new profile, or the name conflict when it is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/screens/GUINewProfileWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIScreenParts.h"

namespace Vorlane {

class ProfileManager;

class GUINewProfileWindow : public GameFramework::GUINewProfileWindowBase, public GUIMenuWindow {
public:
    GUINewProfileWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                        ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                        KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUINewProfileWindow() override;

    void Update() override;
    // A mode other than 0 empties the name (0: back from the conflict, the name stays).
    void Show(int32_t mode) override;
    void Hide() override;

    GUINameEntry* GetNameEntry() const { return entry.get(); }
    bool HasNoProfiles() const { return noProfiles; }

private:
    std::unique_ptr<GUINameEntry> entry;
    bool noProfiles = true;
};

} // namespace Vorlane
