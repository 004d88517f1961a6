// The GUI's fonts: a glyph file and an atlas per face of
// content/sources/fonts/fonts.txt, holding every character the texts of all
// languages use, and one font list data\ui\fonts\<code>.ini per language.
#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/datagen/TextSources.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/FontWriter.h"

namespace {

// The trailing space belongs to the prefix: section "face title" gives the face name "title".
const char* const FACE_PREFIX = "face ";

// Gathers the characters of a UTF-8 file as they stand, spaces included. A '#' starts a comment
// only as the first character of a line; further in it counts as a character.
std::u16string ExtraCharacters(const std::string& path)
{
    std::istringstream in(Datagen::ReadHostFile(path));
    std::string line;
    std::u16string out;
    while (std::getline(in, line)) {
        // The file is read as binary, so a Windows line end leaves its '\r', which would otherwise
        // be taken for a character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        out += Forge::Utf8ToUtf16(line);
    }
    return out;
}

// Carries neither "data\" nor an extension, because tree entries need the former and font list
// entries go without it.
std::string FacePath(const std::string& face)
{
    return "ui\\fonts\\" + face;
}

// A face with a colour gets its glyphs in that colour, so a state of a list
// row or a button label (current, hovered, pressed) reads apart from the rest.
void Tint(const Datagen::Choices& choices, const std::string& section, std::vector<uint8_t>& rgba)
{
    if (!choices.Has(section, "colour"))
        return;
    const std::vector<std::string> words = choices.Words(section, "colour");
    if (words.size() != 3)
        throw std::runtime_error("fonts.txt: " + section + " needs a colour of three values");
    uint8_t colour[3];
    // Values beyond a byte are limited: 300 becomes 255 and -5 becomes 0. A word that does not
    // begin with a number makes stoi throw.
    for (size_t c = 0; c < 3; ++c)
        colour[c] = uint8_t(std::clamp(std::stoi(words[c]), 0, 255));
    // Steps by whole RGBA pixels and leaves the fourth byte, the alpha, as the atlas has it.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = colour[c];
}

} // namespace

// Works through fonts.txt in two passes. First each "face" section becomes a glyph file and a
// picture, all from one shared character set; then the numbered keys of [list] are turned into the
// font list, which refers to those faces by name.
DATAGEN_GENERATOR(fonts)
{
    const std::string dir = context.sourcesDir + "/fonts/";
    const Datagen::Choices choices(dir + "fonts.txt");
    const std::vector<Datagen::TextLanguage> languages = Datagen::ReadTextSources(context.sourcesDir);
    const std::u16string characters = Forge::UniqueCharacters(
        Forge::DefaultFontCharacters() + ExtraCharacters(dir + "characters.txt") + Datagen::TextCharacters(languages));

    Datagen::ImageEncoder encoder;
    const std::string folder = choices.String("fonts", "folder");
    for (const std::string& section : choices.Sections()) {
        if (section.rfind(FACE_PREFIX, 0) != 0)
            continue;
        const std::string face = section.substr(std::char_traits<char>::length(FACE_PREFIX));
        Forge::FontAtlas atlas = Forge::BuildFontAtlas(folder + "/" + choices.String(section, "file"),
                                                       uint32_t(choices.Int(section, "pixels")), characters);
        // A face that lacks a character the texts need would print a gap.
        for (char16_t c : Datagen::TextCharacters(languages)) {
            bool found = false;
            for (const Forge::FontGlyph& glyph : atlas.glyphs)
                found = found || glyph.character == c;
            if (!found)
                throw std::runtime_error("font face " + face + " has no glyph for U+" + std::to_string(unsigned(c)));
        }
        context.tree.Add("data\\" + FacePath(face) + ".fnt", Forge::BuildFontFile(atlas.glyphs));
        Tint(choices, section, atlas.rgba);
        const Datagen::Canvas picture(atlas.width, atlas.height, atlas.rgba);
        context.tree.Add("data\\" + FacePath(face) + ".tga", encoder.Encode(picture, 32, "atlas.tga"));
    }

    std::vector<Forge::FontListEntry> list;
    // Ids count up from 0 and the first missing one ends the list, so keys 0, 1 and 3 give two
    // entries.
    for (int id = 0; choices.Has("list", std::to_string(id)); ++id) {
        const std::vector<std::string> words = choices.Words("list", std::to_string(id));
        if (words.size() != 6)
            throw std::runtime_error("fonts.txt: list entry " + std::to_string(id) + " needs six values");
        if (!choices.Has(FACE_PREFIX + words[0], "file"))
            throw std::runtime_error("fonts.txt: list entry " + std::to_string(id) + " names an unknown face");
        Forge::FontListEntry entry;
        entry.fontFile = FacePath(words[0]) + ".fnt";
        entry.diffuse = FacePath(words[0]) + ".tga";
        entry.opacity = "32bit";
        entry.size = std::stof(words[1]);
        entry.spaceWidth = std::stof(words[2]);
        entry.spacing = std::stof(words[3]);
        entry.lowerCaseAliases = words[4] == "1";
        entry.monospace = words[5] == "1";
        list.push_back(entry);
    }
    const int console = choices.Int("list", "console");
    // The index counts from 0, so with three entries 0 to 2 pass; an empty list fails for every
    // index.
    if (console < 0 || console >= int(list.size()))
        throw std::runtime_error("fonts.txt: the console font is not in the list");
    const std::string fontList = Forge::BuildFontList(console, list);
    // One text serves every language because each atlas is built from the characters of all of
    // them.
    for (const Datagen::TextLanguage& language : languages)
        context.tree.Add("data\\ui\\fonts\\" + language.code + ".ini", fontList);
}
