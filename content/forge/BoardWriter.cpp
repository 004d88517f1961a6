/*
 * Builds the bytes of three level files in memory; writing them to disk is left to the caller. A
 * text grid goes through BoardFromGrid to become a BoardSpec, which BuildBoardFile serialises as
 * binary. The camera and environment files are text instead, assembled as strings and given their
 * byte order mark by Utf8Text.
 */
#include "content/forge/BoardWriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace Forge {

namespace {

std::vector<uint8_t> Utf8Text(const std::string& text)
{
    std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

std::string Number(float value)
{
    // %g keeps six significant digits and drops trailing zeros, so 0.1f prints as 0.1; its longest
    // output is far below 32 characters.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

} // namespace

std::vector<uint8_t> BuildBoardFile(const BoardSpec& spec, const SceneFileOptions& options)
{
    SceneBytes out;
    out.Header(options.magic.empty() ? "VLVLF" : options.magic, spec.version);
    out.U32(spec.width);
    out.U32(spec.height);
    // With overrideCount set the stated count may differ from the records that follow, since the
    // loop still writes every cell.
    out.U32(spec.overrideCount ? spec.count : uint32_t(spec.cells.size()));
    for (const BoardCellSpec& cell : spec.cells) {
        // The field order and widths are the file format: 1 + 4 + 4 bytes, then 3 + 4 + 3 + 3
        // floats of 4 bytes, make 61 per cell.
        out.U8(cell.locked);
        out.U32(cell.column);
        out.U32(cell.row);
        for (float v : cell.position)
            out.F32(v);
        for (float v : cell.rotation)
            out.F32(v);
        for (float v : cell.offset)
            out.F32(v);
        for (float v : cell.extra)
            out.F32(v);
    }
    out.Raw(options.trailing.data(), options.trailing.size());
    return out.Finish(options.lengthDelta);
}

BoardSpec BoardFromGrid(const std::vector<std::string>& rows, float pitch)
{
    // The longest line sets the width; a shorter line simply has holes at its right end.
    size_t width = 0;
    for (const std::string& row : rows)
        width = std::max(width, row.size());
    if (rows.empty() || width == 0)
        throw std::invalid_argument("a board grid needs at least one row and one column");
    BoardSpec spec;
    spec.width = uint32_t(width);
    spec.height = uint32_t(rows.size());
    // Half the span between the outer centres, negated: 3 columns at pitch 2 start at -2 and lie
    // at -2, 0 and 2.
    const float x0 = -0.5f * pitch * float(width - 1);
    const float y0 = -0.5f * pitch * float(rows.size() - 1);
    for (uint32_t r = 0; r < spec.height; ++r) {
        // Rows are counted from the bottom, while the strings come top first.
        const std::string& line = rows[rows.size() - 1 - r];
        for (uint32_t c = 0; c < line.size(); ++c) {
            const char mark = line[c];
            if (mark == '.' || mark == ' ')
                continue;
            if (mark != 'o' && mark != 'x')
                throw std::invalid_argument(std::string("unknown board mark '") + mark + "'");
            BoardCellSpec cell;
            cell.locked = mark == 'x' ? 1 : 0;
            cell.column = c;
            cell.row = r;
            cell.position[0] = x0 + pitch * float(c);
            cell.position[1] = y0 + pitch * float(r);
            cell.rotation[3] = 1.0f; // an identity quaternion, for readers that care
            spec.cells.push_back(cell);
        }
    }
    if (spec.cells.empty())
        throw std::invalid_argument("a board grid needs at least one cell");
    return spec;
}

std::vector<uint8_t> BuildBoardCameraFile(const BoardCameraSpec& spec)
{
    const std::string text = "// h0 s0 h1 s1 r1: top view height and shift, 3D view height, shift, distance\r\n" +
                             Number(spec.topHeight) + " " + Number(spec.topShift) + " " + Number(spec.viewHeight) +
                             " " + Number(spec.viewShift) + " " + Number(spec.viewDistance) + "\r\n";
    return Utf8Text(text);
}

std::vector<uint8_t> BuildEnvironmentFile(const std::vector<EnvironmentRecordSpec>& records)
{
    std::string text = "// model lit layered random_start particles\r\n" + std::to_string(records.size()) + "\r\n";
    for (const EnvironmentRecordSpec& record : records) {
        // Readers split a record at white space, so an empty name or one with a blank would shift
        // the fields after it.
        if (record.model.empty() || record.particles.empty() ||
            record.model.find_first_of(" \t\r\n") != std::string::npos ||
            record.particles.find_first_of(" \t\r\n") != std::string::npos)
            throw std::invalid_argument("environment names must be single words: " + record.model);
        text += record.model + " " + (record.lit ? "1" : "0") + " " + (record.layered ? "1" : "0") + " " +
                (record.randomStart ? "1" : "0") + " " + record.particles + "\r\n";
    }
    return Utf8Text(text);
}

} // namespace Forge
