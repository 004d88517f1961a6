// The high-score list of the ten best results; after a game over it may lead
// on to the relax-mode offer, once per profile.
#pragma once

#include "framework/screens/GUIHighScoresWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
} // namespace KestrelEngine

namespace Vorlane {

class ProfileManager;

class GUIHighScoresWindow : public GameFramework::GUIHighScoresWindowBase, public GUIMenuWindow {
public:
    // Show modes: from the main menu, after the game was completed, after a game
    // over.
    static constexpr int32_t MODE_MAIN_MENU = 2;
    static constexpr int32_t MODE_GAME_COMPLETE = 10;
    static constexpr int32_t MODE_GAME_OVER = 11;
    static constexpr int32_t ROW_FONT = 3;
    static constexpr int32_t NEW_ROW_FONT = 4;

    GUIHighScoresWindow(KestrelEngine::Engine* engine, ProfileManager* profileManager,
                        GameFramework::SoundPlayer* soundPlayer, GameFramework::HighScoresTable* highScores,
                        GameData* gameData, GUIMenuWindowManager* manager, KestrelEngine::GUIWindow* parent,
                        GUIBackgroundWindow* background);
    ~GUIHighScoresWindow() override;

    void Update() override;
    void Show(std::int32_t showMode, GameFramework::HighScoreEntry* entry) override;
    void Hide() override;

    KestrelEngine::GUIButton* GetButton() const { return button; }
    KestrelEngine::GUIWindow* GetRankColumn() const { return rankColumn; }
    KestrelEngine::GUIWindow* GetNameColumn() const { return nameColumn; }
    KestrelEngine::GUIWindow* GetScoreColumn() const { return scoreColumn; }

private:
    ProfileManager* profileManager;
    GUIControl* buttonControl = nullptr;
    KestrelEngine::GUIButton* button = nullptr;
    KestrelEngine::GUIWindow* rankColumn = nullptr;
    KestrelEngine::GUIWindow* nameColumn = nullptr;
    KestrelEngine::GUIWindow* scoreColumn = nullptr;
};

} // namespace Vorlane
