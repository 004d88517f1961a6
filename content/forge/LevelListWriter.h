// The campaign's level lists as text: "stages_info.ini" with the stage count
// and "stage<j>.ini" with the level count and five words per level (board,
// item-type count, environment, souls target, time limit in seconds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TextEncoding.h"

namespace Forge {

struct LevelListEntry {
    std::string boardName;
    int32_t itemTypeCount = 0;
    std::string environmentName;
    int32_t soulsTarget = 0;
    int32_t timeLimit = 0;
};

std::vector<uint8_t> BuildStagesInfo(uint32_t stageCount,
                                     KestrelEngine::TextEncoding encoding = KestrelEngine::TextEncoding::Utf8);
// The level count, then one level per line.
std::vector<uint8_t> BuildStageList(const std::vector<LevelListEntry>& levels,
                                    KestrelEngine::TextEncoding encoding = KestrelEngine::TextEncoding::Utf8);

// The path of a stage's list inside the data tree: "data\levels\stage<j>.ini".
std::string StageListPath(uint32_t stage);
constexpr const char* STAGES_INFO_PATH = "data\\levels\\stages_info.ini";

} // namespace Forge
