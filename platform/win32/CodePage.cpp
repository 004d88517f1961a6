/*
 * Converts text by lookup in one of three single-byte code page tables, each built through iconv
 * on first use and only read afterwards. An atomic holds the number of the current page, which the
 * calls without a page argument use. UTF-16 is the middle form: going between narrow text and
 * UTF-8 takes two steps through it. The string helpers for the current page stop at a zero and
 * drop undefined bytes, whereas the two system-style calls carry zeros along and let undefined
 * bytes keep their own value. Byte case folding reads the same tables.
 */
#include "platform/win32/CodePage.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win32/TextCase.h"

namespace Platform {

namespace {

// U+FFFF is a Unicode noncharacter, so it can mark a byte without a mapping and not collide with a
// real character.
constexpr char16_t UNDEFINED = 0xFFFF;

struct CodePageTable {
    std::array<char16_t, 256> toWide{};
    std::unordered_map<char16_t, unsigned char> fromWide;
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

// Fills the table in two passes: first the mapping in both directions, then the case tables, which
// need the finished reverse map. Bytes below 0x80 map to themselves without iconv, so if
// iconv_open fails ASCII still converts and the upper half stays undefined.
void BuildTable(UINT codePage, CodePageTable& table)
{
    std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    for (int b = 0; b < 256; ++b) {
        char16_t unit = b < 0x80 ? static_cast<char16_t>(b) : UNDEFINED;
        if (b >= 0x80 && cd != reinterpret_cast<iconv_t>(-1)) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {0, 0, 0, 0};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = 1;
            size_t outLeft = sizeof(out);
            // Returns the converter to its initial state, so a byte that failed cannot affect the
            // next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Two bytes left of four means exactly one UTF-16 unit came out. In 1252 the byte 0x80
            // gives AC 20, which the next line joins, low byte first, to 0x20AC.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 2) {
                unit = static_cast<char16_t>(out[0] | (out[1] << 8));
            }
        }
        table.toWide[b] = unit;
        if (unit != UNDEFINED)
            table.fromWide.emplace(unit, static_cast<unsigned char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);

    for (int b = 0; b < 256; ++b) {
        // Each byte starts as its own lower and upper form and keeps that value when it is
        // undefined or when the folded unit has no byte in this page.
        table.lower[b] = table.upper[b] = static_cast<unsigned char>(b);
        char16_t unit = table.toWide[b];
        if (unit == UNDEFINED)
            continue;
        auto low = table.fromWide.find(FoldLowerUnit(unit));
        if (low != table.fromWide.end())
            table.lower[b] = low->second;
        auto up = table.fromWide.find(FoldUpperUnit(unit));
        if (up != table.fromWide.end())
            table.upper[b] = up->second;
    }
}

// Gives the slot in the table arrays; -1 doubles as the test for an unsupported page. A new page
// needs a case here and larger arrays below.
int IndexOf(UINT codePage)
{
    switch (codePage) {
    case 1250: return 0;
    case 1251: return 1;
    case 1252: return 2;
    default: return -1;
    }
}

CodePageTable tables[3];
std::once_flag tableOnce[3];
std::atomic<UINT> currentCodePage{1252};

// An unsupported number falls back to the current page, which is valid because SetCurrentCodePage
// refuses others. call_once lets several threads ask at the same time while one builds. The
// reference stays good, as tables are static and not rebuilt.
const CodePageTable& TableFor(UINT codePage)
{
    if (IndexOf(codePage) < 0)
        codePage = currentCodePage.load();
    int index = IndexOf(codePage);
    std::call_once(tableOnce[index], [&] { BuildTable(codePage, tables[index]); });
    return tables[index];
}

const CodePageTable& Current()
{
    return TableFor(currentCodePage.load());
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, is split into 4, 6 and 6 bits and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at i (advancing it); false for a bad sequence, which
// is skipped one byte at a time.
bool DecodeUtf8(const unsigned char* s, size_t n, size_t& i, char32_t& cp)
{
    unsigned char c = s[i];
    int extra;
    char32_t minimum;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        // Covers both a sequence cut off by the end of the text and a byte that is no
        // continuation. Only the lead byte is skipped, so a valid character right after it is
        // still decoded.
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and encoded surrogates. C0 80 decodes
    // to 0, below the minimum of 0x80, so it is rejected; the 80 left over then fails as a lead
    // byte.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Sizes count UTF-16 units, not bytes. Size 0 asks for the needed length, and a buffer that is too
// small gets nothing written and yields 0. No terminator is added beyond what the text holds.
int CopyOut(const std::u16string& text, char16_t* destination, int size)
{
    if (size == 0)
        return static_cast<int>(text.size());
    if (static_cast<int>(text.size()) > size)
        return 0;
    std::memcpy(destination, text.data(), text.size() * sizeof(char16_t));
    return static_cast<int>(text.size());
}

} // namespace

bool SetCurrentCodePage(UINT codePage)
{
    if (IndexOf(codePage) < 0)
        return false;
    // Builds the table before the page becomes current, so the cost of iconv falls here and not on
    // the first conversion that follows.
    TableFor(codePage);
    currentCodePage.store(codePage);
    return true;
}

UINT GetCurrentCodePage()
{
    return currentCodePage.load();
}

UINT GetACP()
{
    return currentCodePage.load();
}

UINT GetCodePageForLanguage(const std::string& languageName)
{
    std::string lower;
    for (char c : languageName)
        lower += static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    // Only the start of the name is compared, so a longer name such as "Russian_Russia" matches
    // too.
    if (lower.compare(0, 7, "russian") == 0)
        return 1251;
    if (lower.compare(0, 5, "czech") == 0)
        return 1250;
    return 1252;
}

bool CodePageCharToWide(unsigned char byte, char16_t* unit)
{
    char16_t u = Current().toWide[byte];
    if (u == UNDEFINED)
        return false;
    if (unit)
        *unit = u;
    return true;
}

bool WideToCodePageChar(char16_t unit, unsigned char* byte)
{
    const CodePageTable& table = Current();
    auto it = table.fromWide.find(unit);
    if (it == table.fromWide.end())
        return false;
    if (byte)
        *byte = it->second;
    return true;
}

std::u16string CodePageToWide(const std::string& text)
{
    // Fetched once for the whole string, so a page change on another thread cannot mix two
    // mappings in one result.
    const CodePageTable& table = Current();
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            break;
        char16_t u = table.toWide[static_cast<unsigned char>(c)];
        if (u != UNDEFINED)
            out += u;
    }
    return out;
}

std::string WideToCodePage(const std::u16string& text, char replacement)
{
    const CodePageTable& table = Current();
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        if (u == 0)
            break;
        auto it = table.fromWide.find(u);
        if (it != table.fromWide.end()) {
            out += static_cast<char>(it->second);
        } else if (replacement != 0) {
            out += replacement;
        }
    }
    return out;
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        if (DecodeUtf8(s, text.size(), i, cp))
            AppendUtf16(out, cp);
    }
    return out;
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split made by AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
            // which is 0x1F600. The extra increment steps over the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string CodePageToUtf8(const std::string& text)
{
    return WideToUtf8(CodePageToWide(text));
}

// Bad UTF-8 vanishes in the first step, so the replacement stands only for valid characters the
// page lacks. One above U+FFFF arrives as two units and yields two replacements.
std::string Utf8ToCodePage(const std::string& text, char replacement)
{
    return WideToCodePage(Utf8ToWide(text), replacement);
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, char16_t* destination,
                        int destinationSize)
{
    if (!source || destinationSize < 0 || (destinationSize > 0 && !destination))
        return 0;
    // A negative length counts the terminator, so "abc" converts to 4 units; with an explicit
    // length the result ends in a zero only if the source range does.
    size_t length = sourceLength < 0 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
    std::u16string out;
    if (codePage == CP_UTF8) {
        out = Utf8ToWide(std::string(source, length));
    } else {
        // Checked here because TableFor would quietly use the current page for an unsupported
        // number.
        if (codePage != CP_ACP && IndexOf(codePage) < 0)
            return 0;
        const CodePageTable& table = TableFor(codePage == CP_ACP ? currentCodePage.load() : codePage);
        for (size_t i = 0; i < length; ++i) {
            unsigned char b = static_cast<unsigned char>(source[i]);
            char16_t u = table.toWide[b];
            // The system hands out the byte's own value for the few undefined
            // bytes, so a round trip keeps them.
            out += u == UNDEFINED ? static_cast<char16_t>(b) : u;
        }
    }
    return CopyOut(out, destination, destinationSize);
}

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* source, int sourceLength, char* destination,
                        int destinationSize, const char* defaultChar, BOOL* usedDefaultChar)
{
    if (!source || destinationSize < 0 || (destinationSize > 0 && !destination))
        return 0;
    size_t length = 0;
    if (sourceLength < 0) {
        while (source[length])
            ++length;
        ++length;
    } else {
        length = static_cast<size_t>(sourceLength);
    }
    std::u16string text(source, length);
    std::string out;
    // Cleared up front and set only in the code page branch; in UTF-8 a lone surrogate becomes
    // U+FFFD without setting it.
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (codePage == CP_UTF8) {
        out = WideToUtf8(text);
    } else {
        if (codePage != CP_ACP && IndexOf(codePage) < 0)
            return 0;
        const CodePageTable& table = TableFor(codePage == CP_ACP ? currentCodePage.load() : codePage);
        char fallback = defaultChar ? *defaultChar : '?';
        for (char16_t u : text) {
            auto it = table.fromWide.find(u);
            if (it != table.fromWide.end()) {
                // A mapped unit wins. Otherwise a unit from 0x80 to 0xFF whose byte is undefined
                // goes out as that byte, the counterpart of MultiByteToWideChar: 0x81 in 1252
                // survives the round trip and does not count as a default.
                out += static_cast<char>(it->second);
            } else if (u >= 0x80 && u < 0x100 && table.toWide[u] == UNDEFINED) {
                out += static_cast<char>(u);
            } else {
                out += fallback;
                if (usedDefaultChar)
                    *usedDefaultChar = TRUE;
            }
        }
    }
    if (destinationSize == 0)
        return static_cast<int>(out.size());
    if (static_cast<int>(out.size()) > destinationSize)
        return 0;
    std::memcpy(destination, out.data(), out.size());
    return static_cast<int>(out.size());
}

unsigned char FoldLowerByte(unsigned char byte)
{
    return Current().lower[byte];
}

unsigned char FoldUpperByte(unsigned char byte)
{
    return Current().upper[byte];
}

} // namespace Platform
