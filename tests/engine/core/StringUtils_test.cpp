/*
 * Checks the text helpers in narrow and wide form: number formatting and parsing, trimming,
 * replacing, case folding and conversion. Most cases are tables of input and expected text. Narrow
 * case folding and narrow-wide conversion depend on the current code page, which is shared state,
 * so the tests that switch it hold a CodePageGuard. The parsing cases fix what malformed and
 * overflowing input gives, since these functions return a plain value with no error flag.
 */
#include "engine/core/StringUtils.h"

#include <gtest/gtest.h>

#include "platform/win32/CodePage.h"

using namespace KestrelEngine;

namespace {

// Restores the start code page whatever a test chose.
struct CodePageGuard {
    // A destructor also runs when a failed ASSERT returns early, so later tests do not inherit a
    // foreign code page.
    ~CodePageGuard() { Platform::SetCurrentCodePage(1252); }
};

} // namespace

TEST(StringUtils, NumberFormats)
{
    // The width counts digits and not the sign, so -5 with width 3 is "-005". 2.5 with no decimals
    // gives "2" because the tie goes to the even digit. 1e30 with 60 decimals would take 92
    // characters and is cut to 63, so only its size is compared.
    struct Case {
        std::string got, want;
    } cases[] = {
        {UnsignedToString(7, 3), "007"},
        {UnsignedToString(7, 0), "7"},
        {UnsignedToString(4294967295u), "4294967295"},
        {IntToString(-5, 3), "-005"},
        {IntToString(-2147483647 - 1), "-2147483648"},
        {HexToString(255, 4), "00FF"},
        {HexToString(255, 0), "FF"},
        {HexToString(0x0409, 8), "00000409"},
        {FloatToString(1.0f, 6), "1.000000"},
        {FloatToString(3.14159f, 2), "3.14"},
        {FloatToString(2.5f, 0), "2"},
        {FloatToString(-0.25f, 2), "-0.25"},
        {IntToString(5, -2), "5"},                                   // no malformed pattern
        {FloatToString(1e30f, 60).size() == 63 ? "cut" : "", "cut"}, // cut to the buffer
        {BoolToString(true), "1"},
        {BoolToString(false), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(IntToWString(-5, 3), u"-005");
    EXPECT_EQ(IntToWString(42), u"42");
    EXPECT_EQ(UnsignedToWString(7, 2), u"07");
}

TEST(StringUtils, NumberParsing)
{
    // Parsing stops at the first character that does not fit, and text without leading digits
    // gives 0.
    EXPECT_EQ(StringToInt("12abc"), 12);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt("  -7"), -7);
    EXPECT_EQ(StringToInt("ff", 16), 255);
    EXPECT_EQ(StringToInt("99999999999"), 2147483647); // clamps, no wrap
    EXPECT_EQ(StringToUnsigned("FFFFFFFF", 16), 4294967295u);
    // A minus sign wraps round to the top value, which is also what overflow clamps to, so the two
    // cannot be told apart.
    EXPECT_EQ(StringToUnsigned("-1"), 4294967295u);
    EXPECT_EQ(StringToUnsigned("99999999999"), 4294967295u);
    EXPECT_FLOAT_EQ(StringToFloat("0.5x"), 0.5f);
    EXPECT_FLOAT_EQ(StringToFloat(""), 0.0f);
    EXPECT_TRUE(StringToBool("1"));
    EXPECT_TRUE(StringToBool("2"));
    // The text is read as a number and tested for non-zero, so "2" is true while the word "true"
    // has no digits and is false.
    EXPECT_FALSE(StringToBool("true"));
    EXPECT_FALSE(StringToBool(""));
    EXPECT_EQ(WStringToInt(u" 42z"), 42);
    EXPECT_EQ(WStringToInt(u"\u3000"
                           u"5"),
              5);                          // wide white space skipped
    EXPECT_EQ(WStringToInt(u"\u0661"), 0); // only ASCII digits count
    EXPECT_FLOAT_EQ(WStringToFloat(u"1.25"), 1.25f);
    EXPECT_TRUE(WStringToBool(u"3"));
}

TEST(StringUtils, TrimStripReplace)
{
    std::string blank = " \t \t";
    Trim(blank);
    EXPECT_EQ(blank, "");
    std::string high = "\xA0x\xA0"; // not C white space, must stay (and not crash)
    Trim(high);
    EXPECT_EQ(high, "\xA0x\xA0");
    EXPECT_EQ(TrimmedRight(" a b \r\n"), " a b");
    // The wide trim does remove U+00A0, unlike the narrow trim above, which keeps the byte A0.
    EXPECT_EQ(TrimmedWide(u"\u00A0 x y\u3000"), u"x y");
    EXPECT_EQ(TrimmedLeftWide(u"  x "), u"x ");

    // The whole leading run goes, not just one character.
    std::string command = "\\\\\\exit";
    StripLeading(command, '\\');
    EXPECT_EQ(command, "exit");

    // The search resumes behind the inserted text. In the first row two of the three backslashes
    // become one and the third has no partner, which leaves two. An empty search text matches
    // nothing and leaves the input alone.
    struct Case {
        std::string text, search, replacement, want;
    } cases[] = {
        {"a\\\\\\b", "\\\\", "\\", "a\\\\b"},   // three backslashes become two
        {"a\\\\\\\\b", "\\\\", "\\", "a\\\\b"}, // four become two
        {"aaa", "a", "aa", "aaaaaa"},           // no rescan of inserted text
        {"abc", "", "x", "abc"},
        {"a_b_c", "_", " ", "a b c"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.want) << c.text;
    }
    std::string erase = "x--y--";
    EraseAll(erase, "--");
    EXPECT_EQ(erase, "xy");
    EXPECT_EQ(ErasedAllWide(u"a.b.", u"."), u"ab");

    std::u16string mixed = u"Hello WORLD, world and WoRlD";
    ReplaceAllNoCaseWide(mixed, u"world", u"There");
    EXPECT_EQ(mixed, u"Hello There, There and There");
    // Case is ignored outside ASCII too: the first word is in capitals, the second is mixed, and
    // both match.
    std::u16string cyr = u"\u041C\u0418\u0420 \u043C\u0438\u0440";
    ReplaceAllNoCaseWide(cyr, u"\u043C\u0438\u0440", u"x");
    EXPECT_EQ(cyr, u"x x");
}

TEST(StringUtils, CaseInEachCodePage)
{
    CodePageGuard guard;
    std::u16string cyrillic;
    // The 32 Cyrillic capitals from U+0410 pair with the small letters from U+0430 in the same
    // order; digits and punctuation must pass unchanged.
    for (char16_t u = 0x410; u <= 0x42F; ++u)
        cyrillic += u;
    cyrillic += u"09.,!";
    std::u16string lowered;
    for (char16_t u = 0x430; u <= 0x44F; ++u)
        lowered += u;
    lowered += u"09.,!";
    EXPECT_EQ(ToLowerWide(cyrillic), lowered);

    // Narrow folding follows the code page: the same byte is a different letter.
    struct Case {
        unsigned codePage;
        std::string upper, lower;
    } cases[] = {
        {1252, "ABC\xC9\xDE", "abc\xE9\xFE"},         // E acute, thorn
        {1251, "ABC\xC0\xDF\xA8", "abc\xE0\xFF\xB8"}, // A, YA, YO
        {1250, "ABC\x8A\xC8\xA3", "abc\x9A\xE8\xB3"}, // S caron, C caron, L stroke
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Platform::SetCurrentCodePage(c.codePage));
        EXPECT_EQ(ToLower(c.upper), c.lower) << c.codePage;
        EXPECT_EQ(ToUpper(c.lower), c.upper) << c.codePage;
        // File and configuration names fold ASCII only, whatever the language.
        EXPECT_EQ(ToLowerAscii(c.upper), "abc" + c.upper.substr(3)) << c.codePage;
    }
}

TEST(StringUtils, NarrowWideRoundTrip)
{
    CodePageGuard guard;
    for (unsigned codePage : {1250u, 1251u, 1252u}) {
        ASSERT_TRUE(Platform::SetCurrentCodePage(codePage));
        std::string all;
        // Zero is left out because it would end the text early in ToWide.
        for (int b = 1; b < 256; ++b) {
            char16_t unit;
            // Bytes with no character in this code page are left out too, since ToWide drops them
            // and the round trip would come back shorter.
            if (Platform::CodePageCharToWide(static_cast<unsigned char>(b), &unit))
                all += static_cast<char>(b);
        }
        EXPECT_EQ(ToNarrow(ToWide(all)), all) << codePage;
    }
    ASSERT_TRUE(Platform::SetCurrentCodePage(1251));
    // Each byte becomes one wide unit; under 1252 the same three bytes would be accented Latin
    // letters.
    EXPECT_EQ(ToWide("\xCC\xE8\xF0"), u"\u041C\u0438\u0440");
    // Characters without a byte are dropped and not replaced, so the result can be shorter than
    // the input.
    EXPECT_EQ(ToNarrow(u"a\u00E9b"), "ab");          // no e acute in 1251: skipped
    EXPECT_EQ(ToWide(std::string("a\0b", 3)), u"a"); // a zero ends the text
    ASSERT_TRUE(Platform::SetCurrentCodePage(1252));
    EXPECT_EQ(ToWide("x\x81y"), u"xy"); // undefined byte skipped
}
