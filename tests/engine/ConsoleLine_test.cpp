/*
 * Tests how ConsoleLines cuts coloured text into rows and places those rows, using a made-up
 * measure instead of a font so that widths can be worked out by hand. Add splits text into pieces;
 * a piece with endsRow closes its row, and without it the next piece continues the same row.
 * Layout goes from the newest row upward and hands the pieces it shows to a callback, which the
 * tests collect with their positions. The scroll offset is passed by reference and cut back when
 * it is too large.
 */
#include "engine/ConsoleLine.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using KestrelEngine::Color;
using KestrelEngine::ConsoleLine;
using KestrelEngine::ConsoleLines;

namespace {

// Every character 10 wide, 'W' 50 wide, a line feed 5 wide (like a font's
// space for a character without a glyph).
float Measure(const std::u16string& text)
{
    float width = 0.0f;
    for (char16_t c : text)
        width += c == u'W' ? 50.0f : c == u'\n' ? 5.0f : 10.0f;
    return width;
}

struct Piece {
    std::u16string text;
    bool endsRow;
};

std::vector<Piece> Pieces(const ConsoleLines& lines)
{
    std::vector<Piece> pieces;
    for (const ConsoleLine& line : lines.GetLines())
        pieces.push_back({line.text, line.endsRow});
    return pieces;
}

void ExpectPieces(const ConsoleLines& lines, const std::vector<Piece>& expected)
{
    const std::vector<Piece> actual = Pieces(lines);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].text, expected[i].text) << "piece " << i;
        EXPECT_EQ(actual[i].endsRow, expected[i].endsRow) << "piece " << i;
    }
}

const Color WHITE(1, 1, 1, 1);

} // namespace

TEST(ConsoleLines, WrapsByMeasuredWidthWithoutLosingCharacters)
{
    struct Case {
        const char* name;
        std::u16string text;
        float rowWidth;
        std::vector<Piece> expected;
    };
    // With a row of 35, "abc" takes 30 and a fourth character would make 40, so the row is closed
    // with an added line feed. "abc\n" measures exactly 35 and still fits. A 'W' of 50 never fits,
    // so it gets a row to itself; otherwise the split could not move on.
    const std::vector<Case> cases = {
        {"fits", u"abc", 35, {{u"abc", false}}},
        {"exact fit", u"abc\n", 35, {{u"abc\n", true}}},
        {"split at the last fitting character", u"abcdefg", 35, {{u"abc\n", true}, {u"def\n", true}, {u"g", false}}},
        {"embedded line feed", u"ab\ncd\n", 100, {{u"ab\n", true}, {u"cd\n", true}}},
        {"empty rows", u"\n\n", 100, {{u"\n", true}, {u"\n", true}}},
        {"glyph wider than the row", u"aWb", 35, {{u"a\n", true}, {u"W\n", true}, {u"b", false}}},
        {"only a wide glyph", u"WW", 35, {{u"W\n", true}, {u"W", false}}},
        {"empty text", u"", 35, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleLines lines(Measure);
        lines.Add(WHITE, c.text, c.rowWidth);
        ExpectPieces(lines, c.expected);
        std::u16string joined;
        for (const Piece& piece : Pieces(lines))
            joined += piece.text;
        size_t letters = 0;
        for (char16_t ch : c.text)
            letters += ch != u'\n';
        // Line feeds are left out of both counts because wrapping adds its own.
        size_t kept = 0;
        for (char16_t ch : joined)
            kept += ch != u'\n';
        EXPECT_EQ(kept, letters);
    }
}

TEST(ConsoleLines, PiecesOfOneRowShareItsWidth)
{
    ConsoleLines lines(Measure);
    const Color green(0, 1, 0, 1);
    lines.Add(WHITE, u"ab", 55);
    lines.Add(green, u"cde", 55); // 20 + 30 = 50 fits after "ab"
    lines.Add(WHITE, u"f\n", 55); // 50 + 10 > 55: the row ends before "f"
    // The row is closed by a piece holding only a line feed, since the pieces already stored are
    // not changed.
    ExpectPieces(lines, {{u"ab", false}, {u"cde", false}, {u"\n", true}, {u"f\n", true}});
    EXPECT_FLOAT_EQ(lines.GetLines()[0].width, 20.0f);
    EXPECT_FLOAT_EQ(lines.GetLines()[1].width, 30.0f);
    EXPECT_EQ(lines.GetLines()[1].color.g, 1.0f);
    EXPECT_EQ(lines.GetRowCount(), 2u);
}

TEST(ConsoleLines, KeepsAtMostTwoThousandRows)
{
    ConsoleLines lines(Measure);
    for (int i = 0; i < 2005; ++i)
        lines.Add(WHITE, u"row" + std::u16string(1, char16_t(u'0' + i % 10)) + u"\n", 1000);
    // 2005 rows less the 2000 kept drops row 0 to row 4, so the oldest left is the one ending in
    // 5.
    EXPECT_EQ(lines.GetRowCount(), ConsoleLines::MAX_ROWS);
    EXPECT_EQ(lines.GetLines().size(), ConsoleLines::MAX_ROWS);
    EXPECT_EQ(lines.GetLines().front().text, u"row5\n");

    // A row of several pieces goes as a whole; the unfinished row counts.
    lines.Add(WHITE, u"a", 1000);
    // "a" opened a new row and pushed out "row5"; "b" joins that row, so nothing more is dropped.
    lines.Add(WHITE, u"b", 1000);
    EXPECT_EQ(lines.GetRowCount(), ConsoleLines::MAX_ROWS);
    EXPECT_EQ(lines.GetLines().front().text, u"row6\n");
    EXPECT_EQ(lines.GetLines().back().text, u"b");
}

namespace {

using Placed = std::tuple<std::u16string, float, float>;

// Rows are 10 high here. The scroll argument is both input and output: Layout writes the corrected
// offset back to it.
std::vector<Placed> Layout(const ConsoleLines& lines, float startY, float maxY, float floorY, std::uint32_t& scroll)
{
    std::vector<Placed> placed;
    lines.Layout(startY, 10.0f, maxY, floorY, scroll,
                 [&](const ConsoleLine& line, float x, float y) { placed.emplace_back(line.text, x, y); });
    return placed;
}

ConsoleLines ThreeRows()
{
    ConsoleLines lines(Measure);
    lines.Add(WHITE, u"A\n", 1000);
    lines.Add(WHITE, u"B\n", 1000);
    lines.Add(WHITE, u"C\n", 1000);
    return lines;
}

// Far below any row, so that nothing is cut at the bottom.
const float NO_FLOOR = -1e30f;

} // namespace

TEST(ConsoleLines, LayoutPlacesRowsUpwardFromTheNewest)
{
    const ConsoleLines lines = ThreeRows();
    std::uint32_t scroll = 0;
    // The unfinished (empty) row sits at the start; finished rows above it.
    EXPECT_EQ(Layout(lines, 10, 100, NO_FLOOR, scroll),
              (std::vector<Placed>{{u"A\n", 0, 40}, {u"B\n", 0, 30}, {u"C\n", 0, 20}}));
    // Cutting the top keeps every shown row where it was.
    EXPECT_EQ(Layout(lines, 10, 30, NO_FLOOR, scroll), (std::vector<Placed>{{u"B\n", 0, 30}, {u"C\n", 0, 20}}));
    EXPECT_EQ(scroll, 0u);
}

TEST(ConsoleLines, LayoutPlacesPiecesOfARowSideBySide)
{
    ConsoleLines lines(Measure);
    lines.Add(WHITE, u"ab", 1000);
    lines.Add(WHITE, u"cd\n", 1000);
    lines.Add(WHITE, u"e", 1000);
    std::uint32_t scroll = 0;
    // "cd\n" starts at x 20, the width of "ab". The unfinished "e" takes the start row at 10,
    // which puts the finished row at 20.
    EXPECT_EQ(Layout(lines, 10, 100, NO_FLOOR, scroll),
              (std::vector<Placed>{{u"ab", 0, 20}, {u"cd\n", 20, 20}, {u"e", 0, 10}}));
}

TEST(ConsoleLines, ScrollingSkipsNewRowsAndStopsAboveTheMarker)
{
    // Banner at 0, prompt at 10, scroll marker at 20, first free row at 30.
    const ConsoleLines lines = ThreeRows();
    struct Case {
        std::uint32_t scroll;
        std::uint32_t kept;
        std::vector<Placed> expected;
    };
    // Each step moves the rows down by 10, and a row at or below the floor of 20 is hidden. With
    // an offset of 2, C would land on 20 and is left out, while B lands on 30. The largest offset
    // is 3, the number of rows, which leaves the oldest one still visible at the start.
    const std::vector<Case> cases = {
        {1, 1, {{u"A\n", 0, 50}, {u"B\n", 0, 40}, {u"C\n", 0, 30}}},
        {2, 2, {{u"A\n", 0, 40}, {u"B\n", 0, 30}}},
        {3, 3, {{u"A\n", 0, 30}}},
        // Beyond the oldest row the offset is cut back.
        {9, 3, {{u"A\n", 0, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        std::uint32_t scroll = c.scroll;
        EXPECT_EQ(Layout(lines, 30, 100, 20, scroll), c.expected);
        EXPECT_EQ(scroll, c.kept);
    }
}
