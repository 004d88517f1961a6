// Rasterises a TrueType font with FreeType into a glyph atlas for the GUI: a
// power-of-two picture, white with the coverage as alpha, where every glyph is
// a full line cell (so all glyphs share one height and baseline), with two
// pixels of padding against bleeding; plus the glyph records of its KEFNT file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/forge/FontWriter.h"

namespace Forge {

struct FontAtlas {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t cellHeight = 0;       // pixels of one line
    std::vector<uint8_t> rgba;     // width x height, red first, rows bottom-up
    std::vector<FontGlyph> glyphs; // in the order of the requested characters
};

constexpr uint32_t FONT_ATLAS_PADDING = 2;
constexpr uint32_t FONT_ATLAS_MAX_SIZE = 4096;

// Characters the font lacks get no glyph; a repeated character is taken once.
// Throws std::runtime_error when the font cannot be read or the glyphs do not
// fit the largest atlas.
FontAtlas BuildFontAtlas(const std::string& fontPath, uint32_t pixelHeight, const std::u16string& characters);

// An uncompressed 32-bit TGA (bottom-up rows, 8 alpha bits) of RGBA pixels
// stored bottom-up, as the engine's TGA reader takes it.
std::vector<uint8_t> BuildTga32(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// The characters of a text, each once, in first-seen order; handy for making
// a font hold exactly what a language's texts need.
std::u16string UniqueCharacters(const std::u16string& text);

// The printable ASCII range, Latin-1 letters and the Cyrillic block that the
// game's languages use.
std::u16string DefaultFontCharacters();

} // namespace Forge
