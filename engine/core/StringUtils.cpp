/*
 * Parses and formats numbers, changes case, trims, replaces and converts text, treating narrow
 * strings as bytes and wide strings as UTF-16 units. Wide numbers are reduced to ASCII and go
 * through the narrow parsers, and wide formatting widens the narrow result, so both kinds follow
 * the same rules. Trimming and plain replacement share templates. Functions with a non-const text
 * reference edit in place, and the copying forms call them on a copy. Code page and wide character
 * questions go to StringPlatform, while the ASCII case functions need no platform table.
 */
#include "engine/core/StringUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/StringPlatform.h"

namespace KestrelEngine {

namespace {

// Out-of-range values stick to the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int32_t ClampToInt32(long long v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The wide parsers only understand ASCII digits and signs: anything else
// stops the parse, white space becomes a blank the narrow parser skips.
std::string WideNumberText(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        if (u == 0)
            break;
        // The byte 0x01 is neither blank, sign nor digit, so the narrow parser stops there: "12"
        // followed by a non-ASCII digit still gives 12.
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (IsWideSpaceUnit(u))
            out += ' ';
        else
            out += '\x01';
    }
    return out;
}

// Two stages into fixed buffers: the digit count, then the pattern, then the value.
template <typename V>
std::string FormatNumber(const char* patternWithN, const char* patternWithoutN, int n, V value)
{
    // A negative count would make a malformed pattern; the 64-byte buffer cuts huge ones.
    if (n < 0)
        n = 0;
    if (n > 99)
        n = 99;
    char count[8];
    // The doubled percent signs survive this first stage: count "3" turns "%%0.%su" into "%0.3u",
    // which prints 7 as "007". At n = 0 the other pattern is used, and one without a %s ignores
    // the count.
    std::snprintf(count, sizeof count, "%i", n);
    char pattern[16];
    if (n != 0)
        std::snprintf(pattern, sizeof pattern, patternWithN, count);
    else
        std::snprintf(pattern, sizeof pattern, patternWithoutN, count);
    char result[64];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    int written = std::snprintf(result, sizeof result, pattern, value);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (written < 0)
        return std::string();
    return std::string(result);
}

// Copies each char's value into a unit, which is right only for ASCII; the number formatters that
// call it produce nothing else.
std::u16string AsciiToWide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The narrow and wide helpers are one template over the character type; each
// type brings its own space test (bytes as the C locale has them, UTF-16 units
// by their own table, whatever the process locale).
bool IsSpaceUnit(char c)
{
    return IsSpaceByte(static_cast<unsigned char>(c));
}

bool IsSpaceUnit(char16_t c)
{
    return IsWideSpaceUnit(c);
}

// Counts the leading blanks first and erases them in one step; text made only of blanks ends up
// empty.
template <typename C>
void TrimLeftOf(std::basic_string<C>& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpaceUnit(text[i]))
        ++i;
    text.erase(0, i);
}

template <typename C>
void TrimRightOf(std::basic_string<C>& text)
{
    size_t n = text.size();
    while (n > 0 && IsSpaceUnit(text[n - 1]))
        --n;
    text.resize(n);
}

template <typename S>
void ReplaceAllImpl(S& text, const S& search, const S& replacement)
{
    // An empty search text matches at every position, so with an empty replacement the loop below
    // would never advance.
    if (search.empty())
        return;
    size_t p = 0;
    while ((p = text.find(search, p)) != S::npos) {
        text.replace(p, search.size(), replacement);
        // Going on behind the inserted text keeps the loop finite when the replacement contains
        // the search text, as in "a" to "aa".
        p += replacement.size();
    }
}

} // namespace

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsSpaceByte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigitByte(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Text without a leading number gives 0 and anything after the number is ignored, so "1.5abc"
// gives 1.5. strtod takes its decimal point from the current C locale.
float StringToFloat(const std::string& text)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Parsing stops at the first character that is no digit of the base, and no digits at all give 0.
// Base 0 reads the prefix: "0x1F" gives 31, while base 10 stops at the x and gives 0.
int32_t StringToInt(const std::string& text, int base)
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, base == 10 ? 10 : base);
    return ClampToInt32(v);
}

uint32_t StringToUnsigned(const std::string& text, int base)
{
    const char* p = text.c_str();
    // Skips the same blanks strtoull would, so that the sign test below sees the first real
    // character.
    while (IsSpaceByte(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = *p == '-';
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // be mistaken for this call's.
    errno = 0;
    unsigned long long v = std::strtoull(p, nullptr, base);
    if (errno == ERANGE)
        return std::numeric_limits<uint32_t>::max();
    // For "-1" strtoull returns 2^64 - 1, the magnitude comes back as 1 and the result is
    // 4294967295. A magnitude beyond 32 bits gives the maximum instead of wrapping.
    if (negative) {
        // strtoull negates the magnitude; keep 32-bit wrap-around semantics.
        unsigned long long magnitude = 0ULL - v;
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
        return static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude));
    }
    if (v > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

// Only the number counts: "2" is true, while the word "true" has no digits, parses as 0 and is
// false.
bool StringToBool(const std::string& text)
{
    return StringToInt(text, 10) != 0;
}

float WStringToFloat(const std::u16string& text)
{
    return StringToFloat(WideNumberText(text));
}

int32_t WStringToInt(const std::u16string& text, int base)
{
    return StringToInt(WideNumberText(text), base);
}

bool WStringToBool(const std::u16string& text)
{
    return WStringToInt(text, 10) != 0;
}

// n is the least number of digits, filled with leading zeros; 0 means no padding.
std::string UnsignedToString(uint32_t value, int n)
{
    return FormatNumber("%%0.%su", "%%u", n, static_cast<unsigned>(value));
}

// The sign is not counted among the n digits: -5 with n = 3 gives "-005".
std::string IntToString(int32_t value, int n)
{
    return FormatNumber("%%0.%si", "%%i", n, static_cast<int>(value));
}

std::string HexToString(uint32_t value, int n)
{
    return FormatNumber("%%0.%sX", "%%X", n, static_cast<unsigned>(value));
}

// Here n is the number of decimals. Both patterns are the same so that n = 0 prints none, where a
// plain %f would print six.
std::string FloatToString(float value, int n)
{
    return FormatNumber("%%0.%sf", "%%0.%sf", n, static_cast<double>(value));
}

std::u16string UnsignedToWString(uint32_t value, int n)
{
    return AsciiToWide(UnsignedToString(value, n));
}

std::u16string IntToWString(int32_t value, int n)
{
    return AsciiToWide(IntToString(value, n));
}

std::u16string IntToWString(int value)
{
    return IntToWString(static_cast<int32_t>(value), 0);
}

std::string BoolToString(bool value)
{
    return value ? "1" : "0";
}

// Works byte by byte through the current code page, so the length stays the same but the result
// can differ between systems. The ASCII variants below do not depend on it.
void MakeUpper(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
}

void MakeLower(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
}

void MakeLowerWide(std::u16string& text)
{
    for (char16_t& u : text)
        u = LowerWideUnit(u);
}

std::string ToUpper(const std::string& text)
{
    std::string copy(text);
    MakeUpper(copy);
    return copy;
}

std::string ToLower(const std::string& text)
{
    std::string copy(text);
    MakeLower(copy);
    return copy;
}

std::u16string ToLowerWide(const std::u16string& text)
{
    std::u16string copy(text);
    MakeLowerWide(copy);
    return copy;
}

// Bytes outside A to Z stay as they are on any system. PackFile lower-cases both its stored keys
// and the names asked for this way, so the two must keep agreeing.
void MakeLowerAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void MakeUpperAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string ToLowerAscii(const std::string& text)
{
    std::string copy(text);
    MakeLowerAscii(copy);
    return copy;
}

std::string ToUpperAscii(const std::string& text)
{
    std::string copy(text);
    MakeUpperAscii(copy);
    return copy;
}

void TrimLeft(std::string& text)
{
    TrimLeftOf(text);
}

void TrimRight(std::string& text)
{
    TrimRightOf(text);
}

void Trim(std::string& text)
{
    TrimLeft(text);
    TrimRight(text);
}

void TrimLeftWide(std::u16string& text)
{
    TrimLeftOf(text);
}

void TrimRightWide(std::u16string& text)
{
    TrimRightOf(text);
}

std::string TrimmedRight(const std::string& text)
{
    std::string copy(text);
    TrimRight(copy);
    return copy;
}

std::u16string TrimmedLeftWide(const std::u16string& text)
{
    std::u16string copy(text);
    TrimLeftWide(copy);
    return copy;
}

std::u16string TrimmedRightWide(const std::u16string& text)
{
    std::u16string copy(text);
    TrimRightWide(copy);
    return copy;
}

std::u16string TrimmedWide(const std::u16string& text)
{
    std::u16string copy(text);
    TrimRightWide(copy);
    TrimLeftWide(copy);
    return copy;
}

// Removes the whole run of c, so "007" without '0' becomes "7" and "000" becomes empty.
void StripLeading(std::string& text, char c)
{
    size_t i = 0;
    while (i < text.size() && text[i] == c)
        ++i;
    text.erase(0, i);
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    ReplaceAllImpl(text, search, replacement);
}

void ReplaceAllWide(std::u16string& text, const std::u16string& search, const std::u16string& replacement)
{
    ReplaceAllImpl(text, search, replacement);
}

std::u16string ReplacedAllWide(const std::u16string& text, const std::u16string& search,
                               const std::u16string& replacement)
{
    std::u16string copy(text);
    ReplaceAllWide(copy, search, replacement);
    return copy;
}

void ReplaceAllNoCaseWide(std::u16string& text, const std::u16string& search, const std::u16string& replacement)
{
    if (search.empty())
        return;
    // The search runs on a lower-cased copy while the edits go to both strings. Lower-casing maps
    // one unit to one unit, so an offset in the copy is the same place in text.
    std::u16string lower = ToLowerWide(text);
    const std::u16string lowerSearch = ToLowerWide(search);
    size_t p = 0;
    while ((p = lower.find(lowerSearch, p)) != std::u16string::npos) {
        text.replace(p, search.size(), replacement);
        // The copy gets the same replacement to keep the offsets aligned. Its case does not
        // matter, as the search goes on behind it: replacing "red" by "blue" in "Red RED" matches
        // at 0, then at 5.
        lower.replace(p, lowerSearch.size(), replacement);
        p += replacement.size();
    }
}

// Makes a single pass, so a match formed by joining the text around an erased piece stays: erasing
// "ab" from "aabb" leaves "ab".
void EraseAll(std::string& text, const std::string& search)
{
    ReplaceAll(text, search, std::string());
}

std::u16string ErasedAllWide(const std::u16string& text, const std::u16string& search)
{
    return ReplacedAllWide(text, search, std::u16string());
}

void NarrowToWide(const std::string& text, std::u16string& result)
{
    // The conversion appends, so the old contents must go first. Bytes that do not convert are
    // dropped, which can make the result shorter than the text.
    result.clear();
    NarrowToWideUnits(text, result, false, 0);
}

std::u16string ToWide(const std::string& text)
{
    std::u16string result;
    NarrowToWide(text, result);
    return result;
}

void WideToNarrow(const std::u16string& text, std::string& result)
{
    result.clear();
    // With replacement switched off the '?' is not written; units the code page lacks simply
    // disappear.
    WideToNarrowBytes(text, result, false, '?');
}

std::string ToNarrow(const std::u16string& text)
{
    std::string result;
    WideToNarrow(text, result);
    return result;
}

} // namespace KestrelEngine
