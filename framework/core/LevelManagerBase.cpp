#include "framework/core/LevelManagerBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace GameFramework {

using KestrelEngine::FileError;
using KestrelEngine::FileTextual;

namespace {

const char* const LEVELS_FOLDER = "data\\levels\\";
const char* const STAGES_FILE = "data\\levels\\stages_info.ini";

} // namespace

LevelManagerBase::LevelManagerBase(KestrelEngine::MessageManager* messageManager,
                                   KestrelEngine::FileManager* fileManager)
    : messageManager(messageManager), fileManager(fileManager)
{ }

LevelManagerBase::~LevelManagerBase() = default;

void LevelManagerBase::GetLevelResources(const LevelPosition&, std::vector<std::string>&)
{ }

std::string LevelManagerBase::GetLevelsInfoPath(int32_t stageIndex)
{
    return "stage" + KestrelEngine::UnsignedToString(static_cast<uint32_t>(stageIndex)) + "\\levels_info.ini";
}

void LevelManagerBase::ReadStage(Stage* stage, FileTextual*)
{
    stage->levelCount = 0;
}

void LevelManagerBase::ReadLevel(Level*, FileTextual*)
{ }

void LevelManagerBase::Load()
{
    // Records are made one by one as they are read: a count from the file
    // never sizes anything, so a damaged count runs into a missing list or a
    // refused entry instead of into memory.
    uint32_t stageCount = 0;
    try {
        readingPath = STAGES_FILE;
        std::unique_ptr<FileTextual> file(fileManager->OpenTextual(readingPath, false));
        stageCount = static_cast<uint32_t>(file->ReadInt());
        // No stage means no level to start: as unplayable as a stage without levels.
        if (stageCount == 0)
            messageManager->LogFatal("No stages in \"" + readingPath + "\"");
        for (uint32_t j = 0; j < stageCount; ++j) {
            // A stage is made only once its list is there, so a damaged count
            // stops at the first missing list instead of making stages without end.
            const std::string listPath = LEVELS_FOLDER + GetLevelsInfoPath(static_cast<int32_t>(j));
            if (!fileManager->Exists(listPath))
                delete fileManager->OpenTextual(listPath, false); // throws the FileError naming it
            std::unique_ptr<Stage> stage(CreateStage());
            stage->stageIndex = j;
            stages.push_back(std::move(stage));
            ReadStage(stages.back().get(), file.get());
        }
    } catch (const FileError& error) {
        messageManager->LogFatal(error.GetText());
    }

    for (uint32_t j = 0; j < stageCount; ++j) {
        try {
            readingPath = LEVELS_FOLDER + GetLevelsInfoPath(static_cast<int32_t>(j));
            std::unique_ptr<FileTextual> file(fileManager->OpenTextual(readingPath, false));
            const uint32_t levelCount = static_cast<uint32_t>(file->ReadInt());
            // Every position rule assumes a stage holds a level.
            if (levelCount == 0)
                messageManager->LogFatal("Stage " + KestrelEngine::UnsignedToString(j) + " in \"" + readingPath +
                                         "\" has no levels");
            stages[j]->levelCount = levelCount;
            levels.emplace_back();
            for (uint32_t k = 0; k < levelCount; ++k) {
                std::unique_ptr<Level> level(CreateLevel());
                level->stageIndex = j;
                level->levelIndex = k;
                levels[j].push_back(std::move(level));
                ReadLevel(levels[j].back().get(), file.get());
            }
        } catch (const FileError& error) {
            messageManager->LogFatal(error.GetText());
        }
    }
    readingPath.clear();

    messageManager->LogMessage("\nLevel Manager: Found " + KestrelEngine::UnsignedToString(GetStageCount()) +
                               " stages with " + KestrelEngine::UnsignedToString(GetTotalLevelCount()) + " levels...");
}

uint32_t LevelManagerBase::GetTotalLevelCount() const
{
    uint32_t total = 0;
    for (const auto& stageLevels : levels)
        total += static_cast<uint32_t>(stageLevels.size());
    return total;
}

void LevelManagerBase::GetNextPosition(LevelPosition& result, const LevelPosition& position) const
{
    if (position.level + 1 < GetLevelCount(position.stage)) {
        result = LevelPosition(position.stage, position.level + 1);
        return;
    }
    if (!IsLastLevel(position)) {
        // The next stage that holds a level; the lists refuse empty stages,
        // but a stage is never entered without one.
        for (uint32_t s = position.stage + 1; s < GetStageCount(); ++s) {
            if (GetLevelCount(s) > 0) {
                result = LevelPosition(s, 0);
                return;
            }
        }
    }
    result = position;
}

bool LevelManagerBase::IsLastLevel(const LevelPosition& position) const
{
    return position.stage + 1 == GetStageCount() && position.level + 1 == GetLevelCount(position.stage);
}

} // namespace GameFramework
