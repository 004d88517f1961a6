// Quitting the program from a running level.
#pragma once

#include "framework/GUIGameLogicGameExitWindowBase.h"
#include "game/screens/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

// Joins the framework's exit window with the game's menu frame. Both bases have their own Update,
// so the override must call each of them.
class GUIGameLogicGameExitWindow : public GameFramework::GUIGameLogicGameExitWindowBase, public GUIMenuWindow {
public:
    // Update numbers the text lines from 0 to 2 when it asks for them by key.
    static constexpr int TEXT_LINES = 3;

    GUIGameLogicGameExitWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                               GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicGameExitWindow() override;

    void Update() override;
    void Show() override;
    void Hide() override;

    KestrelEngine::GUIButton* GetOkButton() const { return okButton; }
    KestrelEngine::GUIButton* GetNoButton() const { return noButton; }

private:
    // Owned and deleted by the destructor; the buttons below are taken from these controls and
    // must not outlive them.
    GUIControl* okControl = nullptr;
    GUIControl* noControl = nullptr;
    KestrelEngine::GUIButton* okButton = nullptr;
    KestrelEngine::GUIButton* noButton = nullptr;
};

} // namespace Vorlane
