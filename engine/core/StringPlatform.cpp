/*
 * Forwards case, white space and code page questions to the platform layer, and builds the two
 * whole-string conversions from its single-character ones.
 */
#include "engine/core/StringPlatform.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/TextCase.h"

namespace KestrelEngine {

unsigned char UpperByte(unsigned char c)
{
    return Platform::FoldUpperByte(c);
}

unsigned char LowerByte(unsigned char c)
{
    return Platform::FoldLowerByte(c);
}

char16_t LowerWideUnit(char16_t u)
{
    return Platform::FoldLowerUnit(u);
}

bool IsWideSpaceUnit(char16_t u)
{
    return Platform::IsSpaceUnit(u);
}

void NarrowToWideUnits(const std::string& text, std::u16string& out, bool useReplacement, char16_t replacement)
{
    // Each byte adds at most one unit, so this covers the largest growth; text already in out is
    // kept.
    out.reserve(out.size() + text.size());
    for (char c : text) {
        if (c == 0)
            break;
        char16_t unit = 0;
        if (Platform::CodePageCharToWide(static_cast<unsigned char>(c), &unit))
            out += unit;
        else if (useReplacement)
            out += replacement;
    }
}

void WideToNarrowBytes(const std::u16string& text, std::string& out, bool useReplacement, char replacement)
{
    out.reserve(out.size() + text.size());
    for (char16_t u : text) {
        if (u == 0)
            break;
        unsigned char byte = 0;
        // Units are converted one by one, so the halves of a surrogate pair are looked up
        // separately and can add two replacements.
        if (Platform::WideToCodePageChar(u, &byte))
            out += static_cast<char>(byte);
        else if (useReplacement)
            out += replacement;
    }
}

} // namespace KestrelEngine
