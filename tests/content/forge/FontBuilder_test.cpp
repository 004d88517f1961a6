// The FreeType font builder: a power-of-two white atlas with coverage as
// alpha, every glyph a full line cell on one baseline, v counted from the
// bottom, padding between cells, and the TGA bytes of the atlas.
#include "content/forge/FontBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tests need this font installed at this path; BuildFontAtlas throws when it cannot open the
// file.
const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct PixelRect {
    int x, y, w, h; // bottom-left corner, rows from the bottom
};

// Turns a glyph's atlas fractions back into whole pixels. It rounds because a float product can
// land just under the integer, and truncation would then lose a pixel. One size serves both axes,
// as the atlas is square.
PixelRect ToPixels(const Forge::FontGlyph& g, uint32_t size)
{
    return {int(std::lround(g.u * size)), int(std::lround(g.v * size)), int(std::lround(g.width * size)),
            int(std::lround(g.height * size))};
}

uint8_t Alpha(const Forge::FontAtlas& a, int x, int y)
{
    // Four bytes a pixel with alpha last: in an atlas 256 wide, pixel (2, 1) has its alpha at (256
    // + 2) * 4 + 3 = 1035.
    return a.rgba[(size_t(y) * a.width + size_t(x)) * 4 + 3];
}

// Lowest and highest inked row of a cell, -1 when it has no ink.
std::pair<int, int> InkRows(const Forge::FontAtlas& a, const PixelRect& r)
{
    // Rows are scanned from the bottom up, so the first hit is the lowest inked row and the last
    // hit the highest. Both are relative to the cell's bottom, which lets cells from different
    // parts of the atlas be compared. Alpha of 64 or less is taken as a faint edge, not ink.
    int low = -1, high = -1;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (Alpha(a, x, y) > 64) {
                if (low < 0)
                    low = y - r.y;
                high = y - r.y;
            }
    return {low, high};
}

// The pointer leads into the atlas's own glyph list, so it must not outlive the atlas. Null means
// that the character has no glyph.
const Forge::FontGlyph* Find(const Forge::FontAtlas& a, char16_t c)
{
    for (const Forge::FontGlyph& g : a.glyphs)
        if (g.character == c)
            return &g;
    return nullptr;
}

} // namespace

TEST(FontBuilder, AtlasCellsShareOneLineAndKeepTheirPadding)
{
    // The string repeats A, which must still give one glyph, and holds U+4E00, which this font
    // lacks.
    const Forge::FontAtlas atlas =
        Forge::BuildFontAtlas(SANS, 24, u"AHg_ x\u042f\u0436AA\u4e00" + Forge::DefaultFontCharacters());
    ASSERT_EQ(atlas.width, atlas.height);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 384 & 383 is
    // 256.
    EXPECT_EQ(atlas.width & (atlas.width - 1), 0u) << "power of two";
    EXPECT_EQ(Find(atlas, u'\u4e00'), nullptr) << "a character the font lacks gets no glyph";
    size_t countA = 0;
    for (const auto& g : atlas.glyphs)
        countA += g.character == u'A';
    EXPECT_EQ(countA, 1u);

    // Every pixel names the cell that holds it (0 for none).
    std::vector<size_t> owner(size_t(atlas.width) * atlas.height, 0);
    // Signed, because it is subtracted from pixel coordinates below.
    const int pad = int(Forge::FONT_ATLAS_PADDING);
    for (size_t k = 0; k < atlas.glyphs.size(); ++k) {
        const Forge::FontGlyph& g = atlas.glyphs[k];
        const PixelRect r = ToPixels(g, atlas.width);
        EXPECT_EQ(uint32_t(r.h), atlas.cellHeight) << char32_t(g.character);
        EXPECT_NEAR(g.aspect, float(r.w) / float(r.h), 1e-5f);
        // These four bounds are assertions because the loops index owner without checks: they keep
        // both the cell and the cell grown by pad inside the atlas.
        ASSERT_GE(r.x, pad);
        ASSERT_GE(r.y, pad);
        ASSERT_LE(r.x + r.w + pad, int(atlas.width));
        ASSERT_LE(r.y + r.h + pad, int(atlas.height));
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Cell k is stored as k + 1, since 0 marks a free pixel. A nonzero value here
                // means an earlier cell already took the pixel.
                size_t& o = owner[size_t(y) * atlas.width + size_t(x)];
                ASSERT_EQ(o, 0u) << "cells overlap at " << x << "," << y;
                o = k + 1;
            }
    }
    // A cell grown by the padding meets no other cell.
    for (size_t k = 0; k < atlas.glyphs.size(); ++k) {
        // Growing one cell at a time asks for a gap of at least pad between neighbours, not twice
        // pad: two cells may share the padding between them.
        const PixelRect r = ToPixels(atlas.glyphs[k], atlas.width);
        for (int y = r.y - pad; y < r.y + r.h + pad; ++y)
            for (int x = r.x - pad; x < r.x + r.w + pad; ++x) {
                const size_t o = owner[size_t(y) * atlas.width + size_t(x)];
                ASSERT_TRUE(o == 0 || o == k + 1) << "padding too thin at " << x << "," << y;
            }
    }
    // Colour has to be white even where alpha is 0, because texture filtering blends neighbouring
    // pixels and dark ones would show at the glyph edges.
    for (size_t i = 0; i < owner.size(); ++i) {
        EXPECT_EQ(atlas.rgba[i * 4], 255);
        EXPECT_EQ(atlas.rgba[i * 4 + 1], 255);
        EXPECT_EQ(atlas.rgba[i * 4 + 2], 255);
        if (owner[i] == 0) {
            ASSERT_EQ(atlas.rgba[i * 4 + 3], 0) << "ink outside the cells at pixel " << i;
        }
    }

    const auto a = InkRows(atlas, ToPixels(*Find(atlas, u'A'), atlas.width));
    const auto h = InkRows(atlas, ToPixels(*Find(atlas, u'H'), atlas.width));
    const auto ya = InkRows(atlas, ToPixels(*Find(atlas, u'\u042f'), atlas.width));
    const auto g = InkRows(atlas, ToPixels(*Find(atlas, u'g'), atlas.width));
    const auto x = InkRows(atlas, ToPixels(*Find(atlas, u'x'), atlas.width));
    EXPECT_EQ(a.first, h.first) << "one baseline";
    EXPECT_EQ(a.first, ya.first);
    EXPECT_EQ(a.first, x.first);
    EXPECT_LT(g.first, a.first) << "a descender lies below the baseline, so v grows upward";
    EXPECT_GT(a.second, x.second) << "capitals reach higher than small letters";
    // A space still has a cell, which gives its width, but no ink, so InkRows returns -1.
    EXPECT_EQ(InkRows(atlas, ToPixels(*Find(atlas, u' '), atlas.width)).first, -1);
}

TEST(FontBuilder, BadInputsThrow)
{
    EXPECT_THROW(Forge::BuildFontAtlas("/nonexistent/font.ttf", 16, u"A"), std::runtime_error);
    EXPECT_THROW(Forge::BuildFontAtlas(SANS, 0, u"A"), std::runtime_error);
    // A 2 by 2 image needs 16 bytes; 15 is one short.
    EXPECT_THROW(Forge::BuildTga32(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
}

TEST(FontBuilder, TgaIsBottomUpBgraWithAlpha)
{
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> tga = Forge::BuildTga32(2, 1, rgba);
    ASSERT_EQ(tga.size(), 18u + 8u);
    // Type 2 is an uncompressed true-colour image.
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12] | tga[13] << 8, 2);
    EXPECT_EQ(tga[14] | tga[15] << 8, 1);
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[17], 8) << "eight alpha bits, origin at the bottom";
    // Red and blue change places within each pixel while green and alpha stay: 1 2 3 4 becomes 3 2
    // 1 4.
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.end()), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
}
