#include "game/data/LevelManager.h"

#include <cstdint>

#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace Vorlane {

using KestrelEngine::FileTextual;

LevelManager::LevelManager(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager)
    : LevelManagerBase(messageManager, fileManager)
{
    Load();
}

LevelManager::~LevelManager() = default;

std::string LevelManager::GetLevelsInfoPath(int32_t stageIndex)
{
    return "stage" + KestrelEngine::UnsignedToString(static_cast<uint32_t>(stageIndex)) + ".ini";
}

GameFramework::Stage* LevelManager::CreateStage()
{
    return new Stage();
}

GameFramework::Level* LevelManager::CreateLevel()
{
    return new Level();
}

void LevelManager::ReadStage(GameFramework::Stage* stage, FileTextual* file)
{
    LevelManagerBase::ReadStage(stage, file);
}

void LevelManager::ReadLevel(GameFramework::Level* base, FileTextual* file)
{
    LevelManagerBase::ReadLevel(base, file);
    Level* level = static_cast<Level*>(base);
    file->ReadWord(level->boardName, false);
    level->itemTypeCount = file->ReadInt();
    level->cameraFileName = level->boardName + "_camera";
    file->ReadWord(level->environmentName, false);
    level->soulsTarget = file->ReadInt();
    level->timeLimit = file->ReadInt();

    // The board cannot fill itself with no item type or more types than it
    // has, and a negative target or limit would never end the level.
    const std::string where =
        "level " + KestrelEngine::UnsignedToString(level->levelIndex) + " of \"" + GetReadingPath() + "\"";
    if (level->itemTypeCount < MIN_ITEM_TYPES || level->itemTypeCount > MAX_ITEM_TYPES)
        messageManager->LogFatal("Item-type count " + KestrelEngine::IntToString(level->itemTypeCount) + " of " +
                                 where + " is outside 1..5");
    if (level->soulsTarget < 0)
        messageManager->LogFatal("Negative souls target of " + where);
    if (level->timeLimit < 0)
        messageManager->LogFatal("Negative time limit of " + where);
}

int32_t LevelManager::GetSoulsUpTo(uint32_t stage, uint32_t level) const
{
    // Targets are never negative; the sum saturates instead of wrapping.
    int64_t sum = 0;
    for (uint32_t k = 0; k <= level && k < GetLevelCount(stage); ++k)
        sum += GetLevel(stage, k)->soulsTarget;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t LevelManager::GetStageSouls(uint32_t stage) const
{
    return GetLevelCount(stage) == 0 ? 0 : GetSoulsUpTo(stage, GetLevelCount(stage) - 1);
}

} // namespace Vorlane
