// The offer, after a game over, to play on without the level timer.
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIRelaxWindow : public GUIMenuWindow {
public:
    GUIRelaxWindow(KestrelEngine::Engine* engine, ProfileManager* profileManager,
                   GameFramework::SoundPlayer* soundPlayer, GameData* gameData, GUIMenuWindowManager* manager,
                   KestrelEngine::GUIWindow* parent);
    ~GUIRelaxWindow() override;

    void Update() override;
    virtual void Show();
    virtual void Hide();

    GameFramework::WindowAction action = GameFramework::WindowAction::None;

    KestrelEngine::GUIButton* GetYesButton() const { return yesButton; }
    KestrelEngine::GUIButton* GetNoButton() const { return noButton; }
    uint32_t GetLineCount() const { return lineCount; }

private:
    ProfileManager* profileManager;
    GUIControl* yesControl = nullptr;
    GUIControl* noControl = nullptr;
    KestrelEngine::GUIButton* yesButton = nullptr;
    KestrelEngine::GUIButton* noButton = nullptr;
    uint32_t lineCount = 0;
};

} // namespace Vorlane
