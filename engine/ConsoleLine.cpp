#include "engine/ConsoleLine.h"

#include <utility>

namespace KestrelEngine {

ConsoleLines::ConsoleLines(MeasureFunction measureFunction) : measure(std::move(measureFunction))
{ }

void ConsoleLines::Add(const Color& color, const std::u16string& text, float rowWidth)
{
    std::u16string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        piece += c;
        if (c != u'\n' && rowX + measure(piece) > rowWidth) {
            if (piece.size() > 1) {
                // The character starts the next row; the piece keeps all it had.
                piece.back() = u'\n';
                Store(color, piece);
                piece.assign(1, c);
            } else if (rowOpen) {
                // Not even one more character fits after the earlier pieces.
                Store(color, u"\n");
            }
            // A lone character wider than a whole row stays on its own: taking
            // it back would only start the same piece again.
        }
        if (piece.back() == u'\n' || i + 1 == text.size()) {
            Store(color, piece);
            piece.clear();
        }
    }
    TrimRows();
}

void ConsoleLines::Store(const Color& color, const std::u16string& piece)
{
    ConsoleLine line;
    line.color = color;
    line.text = piece;
    line.endsRow = !piece.empty() && piece.back() == u'\n';
    line.width = measure(piece);
    if (line.endsRow) {
        ++endedRows;
        rowOpen = false;
        rowX = 0.0f;
    } else {
        rowOpen = true;
        rowX += line.width;
    }
    lines.push_back(std::move(line));
}

void ConsoleLines::TrimRows()
{
    while (GetRowCount() > MAX_ROWS && !lines.empty()) {
        const bool ended = lines.front().endsRow;
        lines.pop_front();
        if (ended)
            --endedRows;
    }
}

} // namespace KestrelEngine
