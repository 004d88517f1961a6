#include "framework/core/ScoreKeeper.h"

namespace GameFramework {

ScoreKeeper::ScoreKeeper(int32_t score) : score(score)
{ }

ScoreKeeper::~ScoreKeeper() = default;

void ScoreKeeper::RegisterPoints(int32_t id, int32_t value)
{
    points.emplace(id, value);
}

int32_t ScoreKeeper::GetPoints(int32_t id) const
{
    auto it = points.find(id);
    if (it == points.end())
        return 0;
    // Wrapping arithmetic, as 32-bit signed sums are on the target machine.
    return static_cast<int32_t>(static_cast<uint32_t>(it->second) * static_cast<uint32_t>(multiplier));
}

void ScoreKeeper::AddScore(int32_t n)
{
    score = static_cast<int32_t>(static_cast<uint32_t>(score) + static_cast<uint32_t>(n));
}

} // namespace GameFramework
