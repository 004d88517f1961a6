// The level-complete screen over the still-visible in-game display: counts the
// level's souls into the stage's mana bar, then the energy left into a score
// bonus, and leads on to the upgrade view after a stage's last level or back
// to the campaign map. The display's bars follow through the menu window
// manager's three fields.
#pragma once

#include <cstdint>

#include "framework/screens/GUILevelCompleteWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class GUIButton;
class GUIWindow;
} // namespace KestrelEngine

namespace Vorlane {

class GUIGameLogicProgress;
class LevelManager;
class ProfileManager;

class GUILevelCompleteWindow : public GameFramework::GUILevelCompleteWindowBase, public GUIMenuWindow {
public:
    // Sound ids of the game's sound table.
    static constexpr int32_t SOUND_CHARGE_SCORE = 1;
    static constexpr int32_t SOUND_CHARGE_MANA = 2;
    static constexpr float MANA_SPEED = 0.45f;
    static constexpr float ENERGY_SPEED = 0.35f;
    static constexpr float ENERGY_DELAY = 0.5f;
    // Set on continue so the energy count ends at once.
    static constexpr float ENERGY_TIMER_END = 100000.0f;

    GUILevelCompleteWindow(KestrelEngine::Engine* engine, GameData* gameData, GameFramework::SoundPlayer* soundPlayer,
                           LevelManager* levelManager, ProfileManager* profileManager, GUIMenuWindowManager* manager,
                           KestrelEngine::GUIWindow* parent);
    ~GUILevelCompleteWindow() override;

    void Update() override;
    void Show(const GameFramework::LevelPosition& position, float levelSeconds) override;
    void Hide() override;

    KestrelEngine::GUIButton* GetContinueButton() const { return continueButton; }
    GUIGameLogicProgress* GetManaBar() const { return manaBar; }
    GUIControl* GetLowerPicture() const { return lowerPicture; }
    GUIControl* GetUpperPicture() const { return upperPicture; }
    KestrelEngine::GUIWindow* GetTextLineWindow() const { return textLineWindow; }
    bool IsClosing() const { return closing; }
    // Set while the window fades the background back to the menu look on
    // its way to the map; the game object clears the host meanwhile.
    bool IsHostClearRequested() const { return closing && !closingToLayers; }
    float GetEnergyTimer() const { return energyTimer; }
    uint32_t GetEnergyPointsCounted() const { return energyPointsCounted; }
    uint32_t GetStageSouls() const { return stageSouls; }

    // Written by the game object before Show.
    uint32_t energyBonusMax = 0;
    bool relax = false;

private:
    bool IsLastOfStage() const;
    // The share of the stage's souls; 0 for a stage without souls.
    float StageShare(uint32_t souls) const;
    void Report();
    void CountEnergy(float p);
    void SaveBonus();

    KestrelEngine::TimerManager* timers;
    LevelManager* levels;
    ProfileManager* profiles;
    GUIControl* frameControlOwn = nullptr;
    GUIControl* lowerPicture = nullptr;
    GUIControl* upperPicture = nullptr;
    KestrelEngine::GUIWindow* textLineWindow = nullptr;
    GUIControl* continueControl = nullptr;
    KestrelEngine::GUIButton* continueButton = nullptr;
    GUIGameLogicProgress* manaBar = nullptr;
    bool closing = false;
    // The last level of a stage closes to the reached layers instead.
    bool closingToLayers = false;
    uint32_t stageSouls = 0;
    uint32_t soulsUpTo = 0;
    uint32_t soulsBefore = 0;
    uint32_t levelSouls = 0;
    float energyTimer = 0.0f;
    uint32_t energyPointsCounted = 0;
    // Bonus points in the profile's score not yet written to its file.
    bool bonusUnsaved = false;
};

} // namespace Vorlane
