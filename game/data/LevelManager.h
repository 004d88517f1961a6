// The game's level lists: "data\levels\stages_info.ini" with the stage count,
// and "data\levels\stage<j>.ini" with each stage's levels (board, item types,
// environment, souls target, time limit).
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/LevelManagerBase.h"

namespace Vorlane {

struct Stage : GameFramework::Stage {
    uint32_t reserved = 0; // never read or written
};

struct Level : GameFramework::Level {
    std::string boardName;
    std::string cameraFileName; // board name + "_camera"
    int32_t itemTypeCount = 0;
    std::string environmentName;
    int32_t soulsTarget = 0;
    int32_t timeLimit = 0; // seconds, when played with the timer
};

class LevelManager : public GameFramework::LevelManagerBase {
public:
    // One item type refills without end and never offers a move.
    static constexpr int32_t MIN_ITEM_TYPES = 2;
    static constexpr int32_t MAX_ITEM_TYPES = 5;
    // The level-won energy bonus pays ten points a soul in a 32-bit sum.
    static constexpr int32_t ENERGY_POINTS_PER_SOUL = 10;
    static constexpr int32_t MAX_SOULS_TARGET = INT32_MAX / ENERGY_POINTS_PER_SOUL;

    // Reads every list at once; a missing or refused list is fatal.
    template <class EngineType>
    explicit LevelManager(EngineType* engine) : LevelManagerBase(engine)
    {
        Load();
    }
    LevelManager(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager);
    ~LevelManager() override;

    std::string GetLevelsInfoPath(int32_t stageIndex) override;

    // Sum of the souls targets of levels 0 .. level of the stage, both included.
    int32_t GetSoulsUpTo(uint32_t stage, uint32_t level) const;
    int32_t GetStageSouls(uint32_t stage) const;

    // The game's records (the base's accessors give the framework's part).
    Vorlane::Stage* GetStage(uint32_t stage) const
    {
        return static_cast<Vorlane::Stage*>(LevelManagerBase::GetStage(stage));
    }
    Vorlane::Level* GetLevel(uint32_t stage, uint32_t level) const
    {
        return static_cast<Vorlane::Level*>(LevelManagerBase::GetLevel(stage, level));
    }

protected:
    GameFramework::Stage* CreateStage() override;
    GameFramework::Level* CreateLevel() override;
    void ReadStage(GameFramework::Stage* stage, KestrelEngine::FileTextual* file) override;
    void ReadLevel(GameFramework::Level* level, KestrelEngine::FileTextual* file) override;
};

} // namespace Vorlane
