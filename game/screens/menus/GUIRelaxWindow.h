// The offer, after a game over, to play on without the time limit.
#pragma once

#include <memory>
#include <cstdint>

#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIYesNoButtons.h"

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

    // Holds an answer only until the next Update, which resets it first, so it has to be read in
    // between.
    GameFramework::WindowAction action = GameFramework::WindowAction::None;

    // Needs no null check, since the constructor creates answers and nothing replaces it.
    KestrelEngine::GUIButton* GetYesButton() const { return answers->GetYesButton(); }
    KestrelEngine::GUIButton* GetNoButton() const { return answers->GetNoButton(); }
    uint32_t GetLineCount() const { return lineCount; }

private:
    // Borrowed, and may be null: a yes then changes no profile.
    ProfileManager* profileManager;
    std::unique_ptr<GUIYesNoButtons> answers;
    // Stays 0 until the first Show, which limits it to the maximum the window can hold.
    uint32_t lineCount = 0;
};

} // namespace Vorlane
