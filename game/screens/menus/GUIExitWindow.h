// The quit question of the welcome screen, the main menu and the new-profile
// screen. YES closes the dialog first; the game quits once no menu window
// animates any more.
#pragma once

#include <memory>
#include <cstdint>

#include "framework/screens/GUIExitWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIYesNoButtons.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class GUIExitWindow : public GameFramework::GUIExitWindowBase, public GUIMenuWindow {
public:
    // Show modes: where the question was asked from.
    static constexpr int32_t MODE_WELCOME = 1;
    static constexpr int32_t MODE_MAIN_MENU = 2;
    static constexpr int32_t MODE_NEW_PROFILE = 3;
    static constexpr int TEXT_LINES = 2;

    GUIExitWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                  GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIExitWindow() override;

    void Update() override;
    void Show(std::int32_t showMode) override;
    void Hide() override;

    KestrelEngine::GUIButton* GetYesButton() const { return answers->GetYesButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return answers->GetNoButton(); }
    bool IsQuitting() const { return quitting != 0; }

private:
    std::unique_ptr<GUIYesNoButtons> answers;
    uint8_t quitting = 0;
};

} // namespace Vorlane
