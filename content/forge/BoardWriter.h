// Writes the level files of the game: "VLVLF" board files (a grid size and
// one 61-byte record per cell), the board camera file (five numbers) and the
// environment list (the decorative models and effects around a board).
// Tests build damaged boards through the header options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/forge/ShaderWriter.h"

namespace Forge {

struct BoardCellSpec {
    uint8_t locked = 0;
    uint32_t column = 0;
    uint32_t row = 0;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 0};
    float offset[3] = {0, 0, 0};
    float extra[3] = {0, 0, 0};
};

struct BoardSpec {
    uint32_t version = 100;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<BoardCellSpec> cells; // file order
    // Written instead of cells.size() when set (for damaged fixtures).
    bool overrideCount = false;
    uint32_t count = 0;
};

std::vector<uint8_t> BuildBoardFile(const BoardSpec& spec, const SceneFileOptions& options = {});

// The cells of a text grid, one string per row, top row first: '.' or ' '
// is a hole, 'o' a cell, 'x' a locked cell. The bottom line is row 0 (where
// items fall to) and column 0 is on the left; cell centres lie `pitch`
// apart in x (columns) and y (rows) on z = 0, centred on the origin. Cells
// come in row order from row 0, columns left to right. Throws
// std::invalid_argument on another character or an empty grid.
BoardSpec BoardFromGrid(const std::vector<std::string>& rows, float pitch);

// The board camera file: h0 s0 h1 s1 r1 as text, UTF-8 with a mark.
struct BoardCameraSpec {
    float topHeight = 0;    // h0
    float topShift = 0;     // s0
    float viewHeight = 0;   // h1
    float viewShift = 0;    // s1
    float viewDistance = 0; // r1
};
std::vector<uint8_t> BuildBoardCameraFile(const BoardCameraSpec& spec);

struct EnvironmentRecordSpec {
    std::string model;
    bool lit = true;
    bool layered = false;
    bool randomStart = false;
    std::string particles = "_none_";
};
// The count, then one line of five words per record, UTF-8 with a mark.
std::vector<uint8_t> BuildEnvironmentFile(const std::vector<EnvironmentRecordSpec>& records);

} // namespace Forge
