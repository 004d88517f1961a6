// Writes "KEFNT" font files as the GUI's font reader expects them, with knobs
// for the damaged files the reader's tests need; and the per-language font
// list that names each font's file, textures and metrics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

struct FontGlyph {
    char16_t character = 0;
    // The glyph's rectangle in texture coordinates; (u, v) is its corner with
    // the smallest coordinates, v counted upward from the picture's bottom.
    float u = 0.0f;
    float v = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float aspect = 1.0f; // on-screen width / height
};

struct FontFileOptions {
    std::string magic = "KEFNT";
    uint32_t version = 0;    // 0: the reader's version
    int64_t lengthDelta = 0; // added to the stored total length
    int64_t countDelta = 0;  // added to the stored glyph count
};

std::vector<uint8_t> BuildFontFile(const std::vector<FontGlyph>& glyphs,
                                   const FontFileOptions& options = FontFileOptions());

struct FontListEntry {
    std::string fontFile; // as the font loader is given it ("ui\fonts\x.fnt")
    std::string diffuse;  // texture names; "32bit" opacity = the diffuse alpha
    std::string opacity = "32bit";
    float size = 16.0f;
    float spaceWidth = 0.3f; // a character without a glyph, as a fraction of the size
    float spacing = 1.0f;
    bool lowerCaseAliases = false;
    bool monospace = false;
};

// The list as the game reads it word by word: the count, the console font id,
// then one line per font. Names must hold no white space.
std::string BuildFontList(int32_t consoleFont, const std::vector<FontListEntry>& fonts);

} // namespace Forge
