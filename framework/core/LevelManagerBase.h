// The campaign's structure, read once from the level lists: ordered stages of
// ordered levels, and the rules for which level follows which. The game's
// derived class decides what a record holds and where each stage's list lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/core/Level.h"

namespace KestrelEngine {
class Engine;
class FileManager;
class FileTextual;
class MessageManager;
} // namespace KestrelEngine

namespace GameFramework {

class LevelManagerBase {
public:
    // A template, so only a caller that passes an Engine needs the whole
    // engine linked; tests build these classes over the services alone.
    template <class EngineType>
    explicit LevelManagerBase(EngineType* engine)
        : LevelManagerBase(engine->GetMessageManager(), engine->GetFileManager())
    {
        this->engine = engine;
    }
    LevelManagerBase(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager);
    virtual ~LevelManagerBase();

    LevelManagerBase(const LevelManagerBase&) = delete;
    LevelManagerBase& operator=(const LevelManagerBase&) = delete;

    // Paths of resource-list files a level's data keeper reads; none here.
    virtual void GetLevelResources(const LevelPosition& position, std::vector<std::string>& paths);
    // Reads "data\levels\stages_info.ini" and every stage's list; a missing
    // list, or a stage without levels, is fatal (FatalError). Called once.
    virtual void Load();
    // A stage's list, relative to "data\levels\".
    virtual std::string GetLevelsInfoPath(int32_t stageIndex);

    void GetNextPosition(LevelPosition& result, const LevelPosition& position) const;
    bool IsLastLevel(const LevelPosition& position) const;

    uint32_t GetStageCount() const { return static_cast<uint32_t>(stages.size()); }
    // Null outside the lists.
    Stage* GetStage(uint32_t stage) const { return stage < stages.size() ? stages[stage].get() : nullptr; }
    uint32_t GetLevelCount(uint32_t stage) const
    {
        return stage < levels.size() ? static_cast<uint32_t>(levels[stage].size()) : 0;
    }
    Level* GetLevel(uint32_t stage, uint32_t level) const
    {
        return stage < levels.size() && level < levels[stage].size() ? levels[stage][level].get() : nullptr;
    }
    // Whether a position (say, one read from a profile) names a level of the lists.
    bool HasLevel(const LevelPosition& position) const { return GetLevel(position.stage, position.level) != nullptr; }
    uint32_t GetTotalLevelCount() const;

protected:
    virtual Stage* CreateStage() = 0;
    virtual Level* CreateLevel() = 0;
    // The base reads nothing and sets the level count to 0.
    virtual void ReadStage(Stage* stage, KestrelEngine::FileTextual* file);
    virtual void ReadLevel(Level* level, KestrelEngine::FileTextual* file);

    // The list being read, as opened, for error texts of the readers.
    const std::string& GetReadingPath() const { return readingPath; }

    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::MessageManager* messageManager = nullptr;
    KestrelEngine::FileManager* fileManager = nullptr;
    std::vector<std::unique_ptr<Stage>> stages;
    std::vector<std::vector<std::unique_ptr<Level>>> levels;

private:
    std::string readingPath;
};

} // namespace GameFramework
