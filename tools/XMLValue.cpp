/*
 * Keeps a text in a wide and a narrow form, with a flag for the current one. Setting text fills
 * the wide form; asking for a string converts it and switches the flag, while the numeric readings
 * parse whichever form is current and change nothing.
 */
#include "tools/XMLValue.h"

#include "engine/core/StringUtils.h"

using namespace KestrelEngine;

namespace GameTools {

namespace {

bool IsNumberUnit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' || c == u'-' ||
           c == u'.';
}

// Going through unsigned char keeps bytes from 0x80 up in 128 to 255 where char is signed, instead
// of sign-extending them.
char16_t Unit(char c)
{
    return static_cast<unsigned char>(c);
}
char16_t Unit(char16_t c)
{
    return c;
}

// Walks one text kind; Convert reads a collected run as base-10 integer.
template <typename Text, typename Convert>
void ReadIntList(const Text& text, int* values, unsigned count, Convert convert)
{
    // With count 2, "10, 20;30" stores 10 at the comma and 20 at the semicolon, then returns at
    // the 3.
    unsigned stored = 0;
    Text number;
    for (auto c : text) {
        if (stored >= count)
            return;
        if (IsNumberUnit(Unit(c))) {
            number += c;
        } else if (!number.empty()) {
            values[stored++] = convert(number);
            number.clear();
        }
    }
    // A number that ends the text has no separator after it to trigger the store.
    if (stored < count && !number.empty())
        values[stored] = convert(number);
}

} // namespace

void XMLValue::SetWide(const std::u16string& text)
{
    wide = text;
    form = FORM_WIDE;
}

std::string XMLValue::AsString()
{
    if (form == FORM_WIDE) {
        WideToNarrow(wide, narrow);
        form = FORM_NARROW;
    }
    return narrow;
}

float XMLValue::AsFloat() const
{
    return form == FORM_WIDE ? WStringToFloat(wide) : StringToFloat(narrow);
}

int XMLValue::AsInt() const
{
    return form == FORM_WIDE ? WStringToInt(wide, 10) : StringToInt(narrow, 10);
}

bool XMLValue::AsBool() const
{
    return AsInt() != 0;
}

void XMLValue::AsIntList(int* values, unsigned count) const
{
    if (!values)
        return;
    if (form == FORM_WIDE)
        ReadIntList(wide, values, count, [](const std::u16string& n) { return WStringToInt(n, 10); });
    else
        ReadIntList(narrow, values, count, [](const std::string& n) { return StringToInt(n, 10); });
}

std::pair<int, int> XMLValue::AsIntPair() const
{
    // Zeroed because missing numbers leave their entries untouched: "7" gives (7, 0).
    int values[2] = {0, 0};
    AsIntList(values, 2);
    return {values[0], values[1]};
}

XMLAttribute::XMLAttribute(const std::string& name, const std::u16string& value) : name(name)
{
    this->value.SetWide(value);
}

} // namespace GameTools
