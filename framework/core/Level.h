// A place in the campaign and the framework's parts of its stage and level
// records; the game derives the records and adds its own fields.
#pragma once

#include <cstdint>

namespace GameFramework {

struct LevelPosition {
    uint32_t stage = 0; // from 0
    uint32_t level = 0; // from 0, within the stage

    LevelPosition() = default;
    LevelPosition(uint32_t stage, uint32_t level) : stage(stage), level(level) { }
    bool operator==(const LevelPosition& other) const { return stage == other.stage && level == other.level; }
    bool operator!=(const LevelPosition& other) const { return !(*this == other); }
};

struct Stage {
    virtual ~Stage() = default;
    uint32_t stageIndex = 0;
    uint32_t levelCount = 0;
};

struct Level {
    virtual ~Level() = default;
    uint32_t stageIndex = 0;
    uint32_t levelIndex = 0;
};

} // namespace GameFramework
