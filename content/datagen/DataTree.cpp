/*
 * Collects generated files in a sorted map and writes them out as one pack or as loose files. Add
 * stores each name through Normalise with its letter case kept, and Contains compares case-folded
 * names to refuse duplicates. IsDataFile then splits the tree: BuildPack takes the names it
 * accepts, WriteOutsideData the rest, and WriteLoose takes both.
 */
#include "content/datagen/DataTree.h"

#include <filesystem>
#include <stdexcept>

#include "content/forge/PackWriter.h"

namespace Datagen {

namespace {

std::string FoldAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::string DataTree::Normalise(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '/')
            c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += c;
    }
    return out;
}

void DataTree::Add(const std::string& name, std::vector<uint8_t> bytes)
{
    const std::string key = Normalise(name);
    if (key.empty() || key.back() == '\\')
        throw std::invalid_argument("bad data file name: " + name);
    if (Contains(key))
        throw std::invalid_argument("data file made twice: " + key);
    files.emplace(key, std::move(bytes));
}

void DataTree::Add(const std::string& name, const std::string& text)
{
    Add(name, std::vector<uint8_t>(text.begin(), text.end()));
}

bool DataTree::Contains(const std::string& name) const
{
    const std::string folded = FoldAscii(Normalise(name));
    // The map's keys keep their case, so a plain find would miss "Data\X" against "data\x"; hence
    // the scan over the files.
    for (const auto& file : files)
        if (FoldAscii(file.first) == folded)
            return true;
    return false;
}

std::vector<uint8_t> DataTree::BuildPack() const
{
    std::vector<Forge::PackEntry> entries;
    entries.reserve(files.size());
    for (const auto& file : files) {
        if (!IsDataFile(file.first))
            continue;
        Forge::PackEntry entry;
        entry.name = file.first;
        entry.data = file.second;
        entries.push_back(std::move(entry));
    }
    return Forge::BuildPack(entries);
}

bool DataTree::IsDataFile(const std::string& name)
{
    // rfind at position 0 is a starts-with test; the separator in the prefix keeps "database\x"
    // out.
    return FoldAscii(Normalise(name)).rfind("data\\", 0) == 0;
}

bool DataTree::WriteFile(const std::string& hostFolder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    const fs::path path = fs::path(hostFolder) / relative;
    std::error_code error;
    // The error code form does not throw when a folder cannot be made; the result of WriteBytes
    // decides.
    fs::create_directories(path.parent_path(), error);
    return Forge::WriteBytes(path.string(), bytes);
}

bool DataTree::WriteLoose(const std::string& hostFolder) const
{
    for (const auto& file : files)
        if (!WriteFile(hostFolder, file.first, file.second))
            return false;
    return true;
}

bool DataTree::WriteOutsideData(const std::string& installFolder) const
{
    for (const auto& file : files)
        if (!IsDataFile(file.first) && !WriteFile(installFolder, file.first, file.second))
            return false;
    return true;
}

} // namespace Datagen
