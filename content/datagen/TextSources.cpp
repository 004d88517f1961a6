/*
 * Turns a folder tree of "KEY = text" files into sorted languages, groups and entries, and
 * collects the characters those texts use. ReadTextSources walks one folder per language and hands
 * its .txt files to ReadGroup, which stops at the first bad line with an exception naming the file
 * and line. TextCharacters then works on that result without touching the disk.
 */
#include "content/datagen/TextSources.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "content/datagen/Choices.h"
#include "content/forge/FontBuilder.h"

namespace Datagen {

namespace {

std::string Trim(const std::string& text)
{
    // The carriage return is in the set because std::getline cuts only at the line feed and leaves
    // it on lines ending in CRLF.
    const char* const space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool IsKey(const std::string& key)
{
    // The loop below would let an empty key through, which is what a line such as "= text" yields.
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

TextGroup ReadGroup(const std::filesystem::path& path)
{
    TextGroup group;
    group.name = path.stem().string();
    std::istringstream in(ReadHostFile(path.string()));
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = path.string() + ":" + std::to_string(number);
        // Only the first equals sign separates, so the text itself may contain more of them.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            throw std::runtime_error(where + ": expected KEY = text");
        Forge::TextFileEntry entry;
        entry.key = Trim(line.substr(0, equals));
        if (!IsKey(entry.key))
            throw std::runtime_error(where + ": keys are upper case letters, digits and underscores");
        if (!seen.insert(entry.key).second)
            throw std::runtime_error(where + ": key " + entry.key + " given twice");
        const std::string text = Trim(line.substr(equals + 1));
        if (text.empty())
            throw std::runtime_error(where + ": key " + entry.key + " has no text");
        entry.text = Forge::Utf8ToUtf16(text);
        // U+FFFD in the converted text is taken as the sign of bad input, so a text cannot use
        // that character itself.
        if (entry.text.find(u'\uFFFD') != std::u16string::npos)
            throw std::runtime_error(where + ": the text is not UTF-8");
        group.entries.push_back(std::move(entry));
    }
    return group;
}

} // namespace

std::vector<TextLanguage> ReadTextSources(const std::string& sourcesDir)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(sourcesDir) / "texts";
    std::vector<TextLanguage> languages;
    // A missing texts folder is not an error; it gives no languages.
    if (!fs::is_directory(root))
        return languages;
    for (const auto& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory())
            continue;
        TextLanguage language;
        language.code = folder.path().filename().string();
        for (const auto& file : fs::directory_iterator(folder.path()))
            if (file.is_regular_file() && file.path().extension() == ".txt")
                language.groups.push_back(ReadGroup(file.path()));
        // The walk order is the file system's.
        std::sort(language.groups.begin(), language.groups.end(),
                  [](const TextGroup& a, const TextGroup& b) { return a.name < b.name; });
        // A folder without .txt files is still kept, as a language with no groups.
        languages.push_back(std::move(language));
    }
    std::sort(languages.begin(), languages.end(),
              [](const TextLanguage& a, const TextLanguage& b) { return a.code < b.code; });
    return languages;
}

// Joins the texts in language, group and entry order, so sorted input gives a repeatable result.
// It works on UTF-16 units: a character above U+FFFF counts as two separate halves.
std::u16string TextCharacters(const std::vector<TextLanguage>& languages)
{
    std::u16string all;
    for (const TextLanguage& language : languages)
        for (const TextGroup& group : language.groups)
            for (const Forge::TextFileEntry& entry : group.entries)
                all += entry.text;
    return Forge::UniqueCharacters(all);
}

} // namespace Datagen
