// Ids of the game's sound table that the board plays.
#pragma once

#include <cstdint>

namespace Vorlane {
namespace BoardSound {
constexpr int32_t BAD_SWAP = 15;
constexpr int32_t BONUS_COLOR_DESTRUCTION = 16;
constexpr int32_t BONUS_COMBINATION_DESTRUCTION = 17;
constexpr int32_t BONUS_ITEM_DESTRUCTION = 18;
constexpr int32_t COMBINATION_0 = 19; // up to 23, "combination_4"
constexpr int32_t DESELECT = 24;
constexpr int32_t LEVEL_BEGIN = 25;
constexpr int32_t LEVEL_END = 26;
constexpr int32_t LEVEL_FAILED = 27;
constexpr int32_t SELECT = 28;
constexpr int32_t SWAP = 29;
} // namespace BoardSound
} // namespace Vorlane
