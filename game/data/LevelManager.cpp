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

    const std::string where =
        "level " + KestrelEngine::UnsignedToString(level->levelIndex) + " of \"" + GetReadingPath() + "\"";
    // A count past the entries stops at the first level the words run out in.
    if (file->HasRunOutOfWords())
        messageManager->LogFatal("Incorrect \"" + GetReadingPath() + "\" file format: the list ends before level " +
                                 KestrelEngine::UnsignedToString(level->levelIndex));

    // The board cannot fill itself playably with fewer than two item types
    // or more types than it has, a negative target or limit would never end
    // the level, a limit of 0 loses it on its first frame, and a huge target
    // overflows the energy bonus.
    if (level->itemTypeCount < MIN_ITEM_TYPES || level->itemTypeCount > MAX_ITEM_TYPES)
        messageManager->LogFatal("Item-type count " + KestrelEngine::IntToString(level->itemTypeCount) + " of " +
                                 where + " is outside " + KestrelEngine::IntToString(MIN_ITEM_TYPES) + ".." +
                                 KestrelEngine::IntToString(MAX_ITEM_TYPES));
    if (level->soulsTarget < 0)
        messageManager->LogFatal("Negative souls target of " + where);
    if (level->soulsTarget > MAX_SOULS_TARGET)
        messageManager->LogFatal("Souls target " + KestrelEngine::IntToString(level->soulsTarget) + " of " + where +
                                 " is above " + KestrelEngine::IntToString(MAX_SOULS_TARGET));
    if (level->timeLimit < 0)
        messageManager->LogFatal("Negative time limit of " + where);
    if (level->timeLimit == 0)
        messageManager->LogFatal("Time limit 0 of " + where);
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
