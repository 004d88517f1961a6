// The rename screen: the chosen profile gets the typed name, or the name conflict when another has it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/screens/GUIRenameProfileWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIScreenParts.h"

namespace Vorlane {

class ProfileManager;

class GUIRenameProfileWindow : public GameFramework::GUIRenameProfileWindowBase, public GUIMenuWindow {
public:
    GUIRenameProfileWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                           ProfileManager* profileManager, GameData* gameData, GUIMenuWindowManager* manager,
                           KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIRenameProfileWindow() override;

    void Update() override;
    // take: a fresh rename of that profile, its name in the field; else the typed name stays.
    void Show(bool takeName, const std::u16string& name) override;
    void Hide() override;

    GUINameEntry* GetNameEntry() const { return entry.get(); }

private:
    std::unique_ptr<GUINameEntry> entry;
};

} // namespace Vorlane
