/*
 * Parses a small sectioned text file once, in the constructor, and afterwards answers lookups from
 * memory. The typed getters build on each other: String finds the raw text, Floats parses it, and
 * Float, Int, Vector and Colour check the count or range of what comes back. Nothing is converted
 * at load, so a badly typed value is reported only when a getter asks for it. Errors are
 * std::runtime_error and carry the file's path.
 */
#include "content/datagen/Choices.h"

#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Datagen {

namespace {

// Strips spaces, tabs and line ends from both ends; text of nothing but those gives an empty
// string. This also removes the '\r' that the binary read leaves on Windows line ends.
std::string Trim(const std::string& text)
{
    const char* const space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

std::string ReadHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + hostPath);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Choices::Choices(const std::string& hostPath) : path(hostPath)
{
    std::istringstream in(ReadHostFile(hostPath));
    std::string line;
    std::string current;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, so a value cannot contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = Trim(line);
        if (line.empty())
            continue;
        const std::string where = path + ":" + std::to_string(number);
        if (line.front() == '[') {
            if (line.back() != ']')
                throw std::runtime_error(where + ": unclosed section header");
            current = Trim(line.substr(1, line.size() - 2));
            if (sections.count(current))
                throw std::runtime_error(where + ": section [" + current + "] given twice");
            // Creates the entry even when no key follows, so an empty section is known to Keys and
            // a repeat of it is caught.
            sections[current];
            sectionOrder.push_back(current);
            continue;
        }
        // Only the first '=' splits, so "a = b=c" stores "b=c" under a.
        const size_t equals = line.find('=');
        if (equals == std::string::npos || current.empty())
            throw std::runtime_error(where + ": expected key = value inside a section");
        const std::string key = Trim(line.substr(0, equals));
        Section& section = sections[current];
        if (section.values.count(key))
            throw std::runtime_error(where + ": key " + key + " given twice");
        section.keys.push_back(key);
        section.values[key] = Trim(line.substr(equals + 1));
    }
}

// A missing section gives false instead of an exception, which lets callers probe for optional
// keys.
bool Choices::Has(const std::string& section, const std::string& key) const
{
    const auto found = sections.find(section);
    return found != sections.end() && found->second.values.count(key) != 0;
}

std::vector<std::string> Choices::Keys(const std::string& section) const
{
    const auto found = sections.find(section);
    if (found == sections.end())
        throw std::runtime_error(path + ": no section [" + section + "]");
    return found->second.keys;
}

const std::string& Choices::String(const std::string& section, const std::string& key) const
{
    const auto found = sections.find(section);
    if (found == sections.end())
        throw std::runtime_error(path + ": no section [" + section + "]");
    const auto value = found->second.values.find(key);
    if (value == found->second.values.end())
        throw std::runtime_error(path + ": no " + key + " in [" + section + "]");
    return value->second;
}

std::vector<float> Choices::Floats(const std::string& section, const std::string& key) const
{
    std::istringstream in(String(section, key));
    // The classic locale keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    std::vector<float> out;
    float value = 0;
    while (in >> value)
        out.push_back(value);
    // The loop stops at the end of the text or at the first thing that is no number, and only the
    // former sets eof. "1 2 x" stops at x and throws, as does an empty value.
    if (!in.eof() || out.empty())
        throw std::runtime_error(path + ": [" + section + "] " + key + " is not a list of numbers");
    return out;
}

float Choices::Float(const std::string& section, const std::string& key) const
{
    const std::vector<float> values = Floats(section, key);
    if (values.size() != 1)
        throw std::runtime_error(path + ": [" + section + "] " + key + " must be one number");
    return values[0];
}

int Choices::Int(const std::string& section, const std::string& key) const
{
    const float value = Float(section, key);
    // A fraction is lost in the round trip: 2.5 becomes 2 and no longer equals the value, so it
    // throws.
    if (value != static_cast<float>(static_cast<int>(value)))
        throw std::runtime_error(path + ": [" + section + "] " + key + " must be a whole number");
    return static_cast<int>(value);
}

KestrelEngine::Vector3 Choices::Vector(const std::string& section, const std::string& key) const
{
    const std::vector<float> v = Floats(section, key);
    if (v.size() != 3)
        throw std::runtime_error(path + ": [" + section + "] " + key + " must be three numbers");
    return KestrelEngine::Vector3(v[0], v[1], v[2]);
}

KestrelEngine::Color Choices::Colour(const std::string& section, const std::string& key) const
{
    const std::vector<float> v = Floats(section, key);
    if (v.size() != 3 && v.size() != 4)
        throw std::runtime_error(path + ": [" + section + "] " + key + " must be three or four numbers");
    for (float c : v)
        if (c < 0 || c > 255)
            throw std::runtime_error(path + ": [" + section + "] " + key + " has a channel outside 0..255");
    // For example "255 51 0" gives (1, 0.2, 0) with alpha 1.
    return KestrelEngine::Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v.size() == 4 ? v[3] / 255.0f : 1.0f);
}

// Unlike in Floats, an empty value is no error here and gives an empty list.
std::vector<std::string> Choices::Words(const std::string& section, const std::string& key) const
{
    std::istringstream in(String(section, key));
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

} // namespace Datagen
