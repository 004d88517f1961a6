// The notice that a typed profile name is taken; it leads back to the
// new-profile or the rename screen with the typed name kept.
#pragma once

#include <cstdint>

#include "framework/screens/GUIProfileNameConflictWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIProfileNameConflictWindow : public GameFramework::GUIProfileNameConflictWindowBase, public GUIMenuWindow {
public:
    // Modes of Show: who reported the conflict.
    static constexpr int32_t MODE_NEW_PROFILE = 3;
    static constexpr int32_t MODE_RENAME = 4;

    GUIProfileNameConflictWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                 GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                                 GUIBackgroundWindow* background);
    ~GUIProfileNameConflictWindow() override;

    void Update() override;
    void Show(int32_t showMode) override;
    void Hide() override;

    KestrelEngine::GUIButton* GetOkButton() const { return okButton; }

private:
    GUIControl* okControl = nullptr;
    KestrelEngine::GUIButton* okButton = nullptr;
};

} // namespace Vorlane
