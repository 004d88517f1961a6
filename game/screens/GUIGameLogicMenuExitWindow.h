// Leaving the level for the main menu, asked from the in-game menu.
#pragma once

#include "framework/GUIGameLogicMenuExitWindowBase.h"
#include "game/screens/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

// Combines the framework's menu exit window with the game's menu frame, and delays the confirmed
// action until the way out has been played.
class GUIGameLogicMenuExitWindow : public GameFramework::GUIGameLogicMenuExitWindowBase, public GUIMenuWindow {
public:
    static constexpr int TEXT_LINES = 3;

    GUIGameLogicMenuExitWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                               GUIBackgroundWindow* background);
    ~GUIGameLogicMenuExitWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetOkButton() const { return okButton; }
    KestrelEngine::GUIButton* GetNoButton() const { return noButton; }
    // True from the confirming click until the next Hide or Show.
    bool IsClosing() const { return closing; }

private:
    // Owned here and deleted by the destructor; the two buttons are borrowed from them.
    GUIControl* okControl = nullptr;
    GUIControl* noControl = nullptr;
    KestrelEngine::GUIButton* okButton = nullptr;
    KestrelEngine::GUIButton* noButton = nullptr;
    // Tells Update to wait for the fade, and Hide that the frame has already been closed.
    bool closing = false;
};

} // namespace Vorlane
