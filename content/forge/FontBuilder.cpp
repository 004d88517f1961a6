/*
 * Renders the requested characters of a font with FreeType and lays them out in one square atlas,
 * with helpers to choose the characters and to store the picture as TGA. BuildFontAtlas first
 * rasterises each glyph into a Cell, then lets Pack assign positions at growing sizes, and only
 * then copies the coverage and emits the glyph records. Positions in a Cell therefore mean nothing
 * until Pack has returned true.
 */
#include "content/forge/FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace Forge {

namespace {

// Must be declared before any Face that uses it: locals are destroyed in reverse order, and
// FT_Done_FreeType also frees the faces still open, so a Face released later would be freed twice.
struct Library {
    FT_Library handle = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0)
            throw std::runtime_error("FreeType could not start");
    }
    ~Library() { FT_Done_FreeType(handle); }
};

struct Face {
    FT_Face handle = nullptr;
    ~Face()
    {
        if (handle)
            FT_Done_Face(handle);
    }
};

// One rasterised glyph before packing.
struct Cell {
    char16_t character = 0;
    uint32_t width = 0;  // cell width in pixels (the advance, widened to the ink)
    int32_t inkLeft = 0; // bitmap placement inside the cell
    int32_t inkTop = 0;  // rows from the cell's top
    uint32_t inkWidth = 0;
    uint32_t inkRows = 0;
    std::vector<uint8_t> coverage; // inkWidth x inkRows, top row first
    uint32_t x = 0;                // atlas position of the cell's bottom-left corner
    uint32_t y = 0;
};

// Fills rows from left to right, top row first, and returns false once the cells do not fit. A
// failed try leaves some positions set, but the next try starts over and overwrites them.
bool Pack(std::vector<Cell>& cells, uint32_t size, uint32_t cellHeight)
{
    const uint32_t pad = FONT_ATLAS_PADDING;
    uint32_t x = pad;
    uint32_t top = size - pad; // rows counted from the bottom; fill from the top down
    if (cellHeight + 2 * pad > size)
        return false;
    for (Cell& c : cells) {
        if (c.width + 2 * pad > size)
            return false;
        if (x + c.width + pad > size) {
            x = pad;
            // The next row needs its own height and the bottom padding below the current one. With
            // size 64, height 20 and padding 2, top goes from 62 to 40; a third row would need top
            // to be at least 44, so it is refused.
            if (top < cellHeight + pad + cellHeight + pad)
                return false;
            top -= cellHeight + pad;
        }
        c.x = x;
        c.y = top - cellHeight;
        x += c.width + pad;
    }
    return true;
}

} // namespace

std::u16string UniqueCharacters(const std::u16string& text)
{
    std::u16string out;
    std::set<char16_t> seen;
    for (char16_t c : text)
        if (seen.insert(c).second)
            out.push_back(c);
    return out;
}

std::u16string DefaultFontCharacters()
{
    std::u16string chars;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        chars.push_back(c);
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        chars.push_back(c);
    // The three ranges do not overlap and give 95 + 64 + 96 = 255 characters.
    for (char16_t c = 0x400; c <= 0x45F; ++c)
        chars.push_back(c);
    return chars;
}

FontAtlas BuildFontAtlas(const std::string& fontPath, uint32_t pixelHeight, const std::u16string& characters)
{
    if (pixelHeight == 0 || pixelHeight > 1024)
        throw std::runtime_error("font pixel height out of range");
    Library library;
    Face face;
    if (FT_New_Face(library.handle, fontPath.c_str(), 0, &face.handle) != 0)
        throw std::runtime_error("cannot read font " + fontPath);
    if (FT_Set_Pixel_Sizes(face.handle, 0, pixelHeight) != 0)
        throw std::runtime_error("font " + fontPath + " has no size " + std::to_string(pixelHeight));

    // FreeType gives these in 1/64 pixel. Both are rounded away from the baseline so the line is
    // not cut: an ascender of 912 (14.25) becomes 15, a descender of -224 (-3.5) becomes -4, and
    // the cell is 19 high.
    const FT_Size_Metrics& metrics = face.handle->size->metrics;
    const int32_t ascender = int32_t((metrics.ascender + 63) >> 6);
    const int32_t descender = int32_t(metrics.descender >> 6); // negative or 0
    const uint32_t cellHeight = uint32_t(std::max<int32_t>(1, ascender - descender));

    std::vector<Cell> cells;
    for (char16_t ch : UniqueCharacters(characters)) {
        // Surrogates are not characters of their own; the reader keys by unit.
        if (ch >= 0xD800 && ch <= 0xDFFF)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face.handle, ch);
        // Index 0 is the font's missing-glyph box, so the character is left out rather than drawn
        // as a box.
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face.handle, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face.handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Cell cell;
        cell.character = ch;
        // Ink that starts left of the pen is moved right to the cell's edge, because a cell cannot
        // reach into its neighbour.
        cell.inkLeft = std::max<int32_t>(0, slot->bitmap_left);
        // Negative when the glyph rises above the ascender; those rows are dropped when the ink is
        // copied.
        cell.inkTop = ascender - slot->bitmap_top;
        cell.inkWidth = bitmap.width;
        cell.inkRows = bitmap.rows;
        const uint32_t advance = uint32_t(std::max<FT_Pos>(0, (slot->advance.x + 32) >> 6));
        cell.width = std::max<uint32_t>({1u, advance, uint32_t(cell.inkLeft) + cell.inkWidth});
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
            cell.coverage.resize(size_t(bitmap.width) * bitmap.rows);
            // Copied row by row because the bitmap's pitch may be larger than its width, while
            // coverage is stored without gaps.
            for (uint32_t r = 0; r < bitmap.rows; ++r)
                std::copy_n(bitmap.buffer + ptrdiff_t(r) * bitmap.pitch, bitmap.width,
                            cell.coverage.begin() + ptrdiff_t(r) * bitmap.width);
        } else {
            // A glyph without a grey bitmap, such as a space, keeps its cell width but draws
            // nothing.
            cell.inkWidth = cell.inkRows = 0;
        }
        cells.push_back(std::move(cell));
    }

    uint32_t size = 64;
    // Tries 64, 128 and so on, up to and including FONT_ATLAS_MAX_SIZE.
    while (!Pack(cells, size, cellHeight)) {
        size *= 2;
        if (size > FONT_ATLAS_MAX_SIZE)
            throw std::runtime_error("glyphs of " + fontPath + " do not fit a font atlas");
    }

    FontAtlas atlas;
    atlas.width = atlas.height = size;
    atlas.cellHeight = cellHeight;
    atlas.rgba.assign(size_t(size) * size * 4, 0);
    // Transparent pixels are white too, so filtering at a glyph's edge does not mix in a dark
    // colour.
    for (size_t i = 0; i < atlas.rgba.size(); i += 4)
        atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
    for (const Cell& c : cells) {
        for (uint32_t r = 0; r < c.inkRows; ++r) {
            const int32_t rowFromTop = c.inkTop + int32_t(r);
            if (rowFromTop < 0 || rowFromTop >= int32_t(cellHeight))
                continue; // ink beyond the line is clipped to the cell
            // Turns a row counted from the cell's top into one counted from the atlas bottom: with
            // y 42 and height 20, row 0 lands on 61 and row 19 on 42.
            const uint32_t y = c.y + cellHeight - 1 - uint32_t(rowFromTop);
            for (uint32_t k = 0; k < c.inkWidth; ++k) {
                const uint32_t x = c.x + uint32_t(c.inkLeft) + k;
                atlas.rgba[(size_t(y) * size + x) * 4 + 3] = c.coverage[size_t(r) * c.inkWidth + k];
            }
        }
        FontGlyph g;
        g.character = c.character;
        // u and v mark the cell's bottom-left corner, as fractions of the atlas size.
        g.u = float(c.x) / float(size);
        g.v = float(c.y) / float(size);
        g.width = float(c.width) / float(size);
        g.height = float(cellHeight) / float(size);
        g.aspect = float(c.width) / float(cellHeight);
        atlas.glyphs.push_back(g);
    }
    return atlas;
}

std::vector<uint8_t> BuildTga32(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    // The header holds each dimension in 16 bits, hence the 0xFFFF limit.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || rgba.size() != size_t(width) * height * 4)
        throw std::invalid_argument("TGA pixels do not match the size");
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // true colour, uncompressed
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = 32;
    out[17] = 8; // alpha bits; origin bottom-left
    out.reserve(out.size() + rgba.size());
    // TGA stores blue first, so red and blue change places; the rows already run bottom-up and
    // keep their order.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

} // namespace Forge
