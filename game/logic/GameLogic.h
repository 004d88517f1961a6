// One running level: registers the level's score table, builds the level's
// pieces in a fixed order (bonuses, items, floating texts, board,
// environment, camera control, tutorial), steps them every frame while the
// level is played, shows a hint after a quiet spell and reports the outcome
// through the base's state. In cheat mode F1 to F5 are board cheats.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/GameLogicBase.h"
#include "game/logic/LevelTexts.h"

namespace GameFramework {
class SoundPlayer;
}

namespace Vorlane {

class Board;
class BonusManager;
class CameraControl;
class Character;
class Environment;
class GameData;
class GameLogicData;
class ItemManager;
class ProfileManager;
class Tutorial;
struct Level;
struct Stage;

class GameLogic : public GameFramework::GameLogicBase {
public:
    static constexpr float END_DELAY = 1.3f;

    // The lives go to the base unchanged. A missing camera file is fatal
    // before anything of the level is built. Without makeTexts the level
    // shows no floating score texts.
    GameLogic(KestrelEngine::Engine* engine, ProfileManager* profileManager, GameFramework::SoundPlayer* soundPlayer,
              GameData* gameData, GameLogicData* levelData, Stage* stage, Level* level, int32_t lives,
              Character* character, const LevelTextsMaker& makeTexts = {});
    ~GameLogic() override;

    void Update() override;
    void OnCheatKey(bool shift, int32_t n) override;

    Board* GetBoard() const { return board.get(); }
    CameraControl* GetCameraControl() const { return cameraControl.get(); }
    Environment* GetEnvironment() const { return environment.get(); }
    Tutorial* GetTutorial() const { return tutorial.get(); }
    ItemManager* GetItemManager() const { return itemManager.get(); }
    BonusManager* GetBonusManager() const { return bonusManager.get(); }
    Character* GetCharacter() const { return character; }
    float GetIdleTime() const { return idleTime; }
    float GetEndTimer() const { return endTimer; }

    // Copied from the profile at construction; read by the in-game display.
    bool relaxMode = false;

private:
    ProfileManager* profileManager;
    GameData* gameData;
    GameLogicData* levelData;
    Character* character; // may be null
    Level* gameLevel;
    Stage* gameStage;

    // Declared in building order: a failure part way releases what was
    // built, and the destructor's order (tutorial first) is their reverse.
    std::unique_ptr<BonusManager> bonusManager;
    std::unique_ptr<ItemManager> itemManager;
    std::unique_ptr<LevelTexts> textManager; // may be null
    std::unique_ptr<Board> board;
    std::unique_ptr<Environment> environment;
    std::unique_ptr<CameraControl> cameraControl;
    std::unique_ptr<Tutorial> tutorial;

    float idleTime = 0.0f;
    float endTimer = 0.0f;
};

} // namespace Vorlane
