// The localised texts as a person writes them: content/sources/texts/<code>/
// <group>.txt, UTF-8, one "KEY = text" per line, '#' lines are comments.
// Read by the text generator (the text files) and the font generator (which
// characters the fonts must hold).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/forge/TextFileWriter.h"

namespace Datagen {

struct TextGroup {
    std::string name; // "common"
    std::vector<Forge::TextFileEntry> entries;
};

struct TextLanguage {
    std::string code;              // "en"
    std::vector<TextGroup> groups; // sorted by name
};

// Languages sorted by code. Throws std::runtime_error on a malformed line,
// a key given twice in one group, or a text with a line break.
std::vector<TextLanguage> ReadTextSources(const std::string& sourcesDir);

// Every character of every text of every language, each once.
std::u16string TextCharacters(const std::vector<TextLanguage>& languages);

} // namespace Datagen
