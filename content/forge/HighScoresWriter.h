// Bytes of the high-score table "high_scores.hsf" ("GFHSF" 101): the next
// order, the count, then each entry's name, key, score and order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

struct HighScoreRecord {
    std::u16string name;
    int32_t key = 0;
    int32_t score = 0;
    uint32_t order = 0;
};

constexpr const char* HIGH_SCORES_MAGIC = "GFHSF";
constexpr uint32_t HIGH_SCORES_VERSION = 101;

// Entries in the order given (the reader keeps file order).
std::vector<uint8_t> BuildHighScores(uint32_t nextOrder, const std::vector<HighScoreRecord>& entries,
                                     uint32_t version = HIGH_SCORES_VERSION);

} // namespace Forge
