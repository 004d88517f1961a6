// The console's stored text: pieces of one colour, wrapped once when they are
// added, kept to a fixed number of rows, and the backward walk that finds the
// rows that fit on screen in every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Color.h"

namespace KestrelEngine {

struct ConsoleLine {
    Color color;
    // Ends in a line feed when it ends its row.
    std::u16string text;
    bool endsRow = false;
    // Measured width in GUI units; places the next piece of the same row.
    float width = 0.0f;
};

class ConsoleLines {
public:
    static constexpr std::size_t MAX_ROWS = 2000;

    using MeasureFunction = std::function<float(const std::u16string&)>;

    explicit ConsoleLines(MeasureFunction measure);
    virtual ~ConsoleLines() = default;

    // Splits the text into pieces no wider than rowWidth, counting the pieces
    // already on the unfinished row. No character is dropped; a single
    // character wider than the row gets a row of its own.
    void Add(const Color& color, const std::u16string& text, float rowWidth);

    const std::deque<ConsoleLine>& GetLines() const { return lines; }
    // Finished rows plus the unfinished one, when it holds anything.
    std::size_t GetRowCount() const { return endedRows + (rowOpen ? 1 : 0); }

    // Places the newest row at startY and older rows above it, row height
    // apart, as long as a row's y stays at or below maxY. scroll rows ending
    // pieces are skipped from the newest back and is cut to the rows there
    // are. While drawing downward, a row whose y - half a row falls below
    // floorY stops the walk. place(line, x, y) is called oldest first.
    template <typename Place>
    void Layout(float startY, float rowHeight, float maxY, float floorY, std::uint32_t& scroll, Place&& place) const;

private:
    void Store(const Color& color, const std::u16string& piece);
    void TrimRows();

    MeasureFunction measure;
    std::deque<ConsoleLine> lines;
    std::size_t endedRows = 0;
    // Pieces after the last row end: their width so far.
    bool rowOpen = false;
    float rowX = 0.0f;
};

template <typename Place>
void ConsoleLines::Layout(float startY, float rowHeight, float maxY, float floorY, std::uint32_t& scroll,
                          Place&& place) const
{
    std::uint32_t skip = scroll;
    std::size_t first = 0;
    float y = startY;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (!lines[i].endsRow)
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        // The row this piece ends would sit one row higher: start with the
        // row after it when that does not fit, so rows never shift.
        if (y + rowHeight > maxY) {
            first = i + 1;
            break;
        }
        y += rowHeight;
    }
    scroll -= skip;

    float x = 0.0f;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const ConsoleLine& line = lines[i];
        place(line, x, y);
        if (line.endsRow) {
            x = 0.0f;
            y -= rowHeight;
            if (y - 0.5f * rowHeight < floorY)
                break;
        } else {
            x += line.width;
        }
    }
}

} // namespace KestrelEngine
