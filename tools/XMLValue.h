// The text of an XML element or attribute with its typed readings, and the
// name-value pair of an attribute.
#pragma once

#include <string>
#include <utility>

namespace GameTools {

class XMLValue {
public:
    // Which text is the current one.
    static constexpr int FORM_WIDE = 1;
    static constexpr int FORM_NARROW = 2;

    XMLValue() = default;
    virtual ~XMLValue() = default;
    XMLValue(const XMLValue&) = default;
    XMLValue& operator=(const XMLValue&) = default;

    void SetWide(const std::u16string& text);

    // Converts the wide text once (characters without a narrow form dropped)
    // and keeps the narrow one from then on.
    std::string AsString();
    float AsFloat() const;
    int AsInt() const;
    bool AsBool() const;
    // Up to count integers: runs of letters, digits, '+', '-' and '.' each
    // read as one number; entries past the text's numbers stay as they were.
    void AsIntList(int* values, unsigned count) const;
    std::pair<int, int> AsIntPair() const;

    int GetForm() const { return form; }
    const std::u16string& GetWide() const { return wide; }

private:
    int form = FORM_NARROW;
    std::string narrow;
    std::u16string wide;
};

class XMLAttribute {
public:
    XMLAttribute(const std::string& name, const std::u16string& value);

    const std::string& GetName() const { return name; }
    XMLValue& GetValue() { return value; }

private:
    std::string name;
    XMLValue value;
};

} // namespace GameTools
