// The game-over dialog after a lost level: two lines and a continue button;
// it fades back to the menu look before it reports done.
#pragma once

#include "framework/screens/GUIGameOverWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIGameOverWindow : public GameFramework::GUIGameOverWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = 2;

    GUIGameOverWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                      GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameOverWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetContinueButton() const { return continueButton; }
    bool IsClosing() const { return closing; }

private:
    GUIControl* continueControl = nullptr;
    KestrelEngine::GUIButton* continueButton = nullptr;
    bool closing = false;
};

} // namespace Vorlane
