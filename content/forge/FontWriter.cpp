/*
 * Builds a binary glyph file and the text list that names such files, both in memory. The binary
 * side appends little-endian fields to one byte vector and fills in the length last. The text side
 * separates its fields by spaces, so the names pass through Words first.
 */
#include "content/forge/FontWriter.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "engine/gui/GUIFileFormats.h"

namespace Forge {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    Put32(out, bits);
}

std::string Words(const std::string& name)
{
    // A space inside a name would split it into two words and shift the fields after it, so such a
    // name is refused.
    for (char c : name)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            throw std::invalid_argument("font list names hold no white space: " + name);
    return name;
}

} // namespace

std::vector<uint8_t> BuildFontFile(const std::vector<FontGlyph>& glyphs, const FontFileOptions& options)
{
    if (options.magic.size() != 5)
        throw std::invalid_argument("the font magic has five characters");
    std::vector<uint8_t> out;
    Put32(out, 0);
    out.insert(out.end(), options.magic.begin(), options.magic.end());
    Put32(out, options.version ? options.version : KestrelEngine::FONT_FILE_VERSION);
    // Added in 64 bits so that a negative delta works: 2 glyphs with a delta of -1 state 1, though
    // both are still written.
    Put32(out, uint32_t(int64_t(glyphs.size()) + options.countDelta));
    for (const FontGlyph& g : glyphs) {
        Put16(out, g.character);
        PutFloat(out, g.u);
        PutFloat(out, g.v);
        PutFloat(out, g.width);
        PutFloat(out, g.height);
        PutFloat(out, g.aspect);
    }
    // Known only now, so it replaces the four zero bytes put first. It counts the whole file: 17
    // bytes before the glyphs and 22 for each, so 2 glyphs give 61, stored as 3D 00 00 00.
    const uint32_t length = uint32_t(int64_t(out.size()) + options.lengthDelta);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(length >> (8 * i));
    return out;
}

std::string BuildFontList(int32_t consoleFont, const std::vector<FontListEntry>& fonts)
{
    std::ostringstream out;
    // Another global locale could write 0.3 as 0,3 or group the digits of a number.
    out.imbue(std::locale::classic());
    out << fonts.size() << "\r\n" << consoleFont << "\r\n";
    for (const FontListEntry& f : fonts) {
        out << Words(f.fontFile) << ' ' << Words(f.diffuse) << ' ' << Words(f.opacity) << ' ' << f.size << ' '
            << f.spaceWidth << ' ' << f.spacing << ' ' << (f.lowerCaseAliases ? 1 : 0) << ' ' << (f.monospace ? 1 : 0)
            << "\r\n";
    }
    return out.str();
}

} // namespace Forge
