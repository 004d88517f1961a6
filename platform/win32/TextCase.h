// Case folding and white-space tests that do not depend on the process locale:
// wide text per UTF-16 unit (Latin-1, Latin Extended-A, Greek, Cyrillic),
// narrow text per byte through the current code page, and ASCII-only folding
// for file and configuration names.
#pragma once

namespace Platform {

char16_t FoldLowerUnit(char16_t unit);
char16_t FoldUpperUnit(char16_t unit);
// Unicode white space in the basic plane (tab..CR, space, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsSpaceUnit(char16_t unit);
bool IsAlphaUnit(char16_t unit);

// In the current code page; a byte without a case partner there is unchanged.
unsigned char FoldLowerByte(unsigned char byte);
unsigned char FoldUpperByte(unsigned char byte);
// The C white space: space, tab, LF, VT, FF, CR.
bool IsSpaceByte(unsigned char byte);

constexpr unsigned char AsciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
constexpr unsigned char AsciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

} // namespace Platform
