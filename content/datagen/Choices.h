// The hand-edited choices of the sample data (names, colours, sizes, texts)
// read from a small text file of "[section]" headers and "key = value" lines;
// '#' starts a comment. A missing file, section or key is an error, so a
// mistake in the sources stops the build instead of making odd data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace Datagen {

class Choices {
public:
    // Throws std::runtime_error when the file cannot be read or a line is malformed.
    explicit Choices(const std::string& hostPath);

    bool Has(const std::string& section, const std::string& key) const;
    // Sections in file order; keys of one section in file order.
    const std::vector<std::string>& Sections() const { return sectionOrder; }
    std::vector<std::string> Keys(const std::string& section) const;

    const std::string& String(const std::string& section, const std::string& key) const;
    float Float(const std::string& section, const std::string& key) const;
    int Int(const std::string& section, const std::string& key) const;
    std::vector<float> Floats(const std::string& section, const std::string& key) const;
    // Three numbers.
    KestrelEngine::Vector3 Vector(const std::string& section, const std::string& key) const;
    // Three or four numbers 0..255 (alpha 255 when left out), as 0..1.
    KestrelEngine::Color Colour(const std::string& section, const std::string& key) const;
    // The value split at white space.
    std::vector<std::string> Words(const std::string& section, const std::string& key) const;

private:
    struct Section {
        std::vector<std::string> keys;
        std::map<std::string, std::string> values;
    };
    std::string path;
    std::vector<std::string> sectionOrder;
    std::map<std::string, Section> sections;
};

// Reads a whole host file as bytes; throws std::runtime_error when it cannot.
std::string ReadHostFile(const std::string& hostPath);

} // namespace Datagen
