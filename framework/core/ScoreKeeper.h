// The score of the level in play and the points each kind of scoring event
// is worth. The game-logic base owns one per level; the board adds to it.
#pragma once

#include <cstdint>
#include <map>

namespace GameFramework {

class ScoreKeeper {
public:
    explicit ScoreKeeper(int32_t score);
    virtual ~ScoreKeeper();

    // An id already in the table keeps its first value.
    void RegisterPoints(int32_t id, int32_t points);
    // The points times the multiplier; 0 for an id never registered.
    int32_t GetPoints(int32_t id) const;
    // Plain 32-bit addition with wrap-around, no limit applied.
    void AddScore(int32_t n);

    int32_t GetScore() const { return score; }
    void SetScore(int32_t value) { score = value; }

private:
    std::map<int32_t, int32_t> points;
    int32_t multiplier = 1;
    int32_t score;
};

} // namespace GameFramework
