/*
 * Checks conversion between single-byte code pages, UTF-16 and UTF-8, and the case and white-space
 * tests built beside it. Most conversions depend on one current code page shared by the whole
 * process, so tests select it first and the CodePages fixture sets it back to 1252. The TextCase
 * tests work on units and bytes whose meaning does not depend on that setting.
 */
#include "platform/win32/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/win32/TextCase.h"

namespace {

using namespace Platform;

class CodePages : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentCodePage(1252); }
};

TEST_F(CodePages, EveryDefinedByteRoundTripsInEachCodePage)
{
    for (UINT cp : {1250u, 1251u, 1252u}) {
        ASSERT_TRUE(SetCurrentCodePage(cp));
        int defined = 0;
        // Starts at 1 because the string conversions stop at a zero byte.
        for (int b = 1; b < 256; ++b) {
            char16_t unit = 0;
            // Bytes without a character in this code page are skipped here and in the string
            // below.
            if (!CodePageCharToWide(static_cast<unsigned char>(b), &unit))
                continue;
            ++defined;
            unsigned char back = 0;
            ASSERT_TRUE(WideToCodePageChar(unit, &back)) << cp << " " << b;
            EXPECT_EQ(back, b) << cp;
        }
        EXPECT_GE(defined, 250) << cp; // only a handful of bytes are undefined
        std::string all;
        for (int b = 1; b < 256; ++b) {
            if (CodePageCharToWide(static_cast<unsigned char>(b), nullptr))
                all += static_cast<char>(b);
        }
        // The same bytes again as one string, so the string functions have to agree with the
        // single-character ones.
        EXPECT_EQ(WideToCodePage(CodePageToWide(all)), all) << cp;
    }
}

TEST_F(CodePages, KnownCharactersOfEachCodePage)
{
    struct Case {
        UINT cp;
        unsigned char byte;
        char16_t unit;
    };
    // The same byte can differ between pages: 0xC0 to 0xFF are Cyrillic letters in 1251. It can
    // also agree, as 0x8A is 0x0160 in both 1250 and 1252.
    const Case cases[] = {
        {1252, 0xE9, 0x00E9}, {1252, 0x80, 0x20AC}, {1252, 0x8A, 0x0160}, {1252, 0x9F, 0x0178},
        {1251, 0xC0, 0x0410}, {1251, 0xFF, 0x044F}, {1251, 0xA8, 0x0401}, {1251, 0xB8, 0x0451},
        {1250, 0x8A, 0x0160}, {1250, 0xC8, 0x010C}, {1250, 0xF8, 0x0159}, {1250, 0xD9, 0x016E},
    };
    for (const Case& c : cases) {
        SetCurrentCodePage(c.cp);
        char16_t unit = 0;
        ASSERT_TRUE(CodePageCharToWide(c.byte, &unit)) << c.cp << " " << int(c.byte);
        EXPECT_EQ(unit, c.unit) << c.cp << " " << int(c.byte);
    }
}

TEST_F(CodePages, UnrepresentableAndUndefinedCharacters)
{
    SetCurrentCodePage(1252);
    // A null output is allowed and just asks whether the byte is defined.
    EXPECT_FALSE(CodePageCharToWide(0x81, nullptr));
    // The literal is split because 'b' is a hex digit and would otherwise join the \x81 escape.
    EXPECT_EQ(CodePageToWide(std::string("a\x81"
                                         "b")),
              u"ab");
    // The explicit length keeps the zero byte in the string, and the conversion must then stop at
    // it.
    EXPECT_EQ(CodePageToWide(std::string("a\0b", 3)), u"a");
    // Without a replacement character the Cyrillic letter is dropped; with one it is replaced.
    EXPECT_EQ(WideToCodePage(u"x\u044Fy"), "xy");
    EXPECT_EQ(WideToCodePage(u"x\u044Fy", '?'), "x?y");
    // Half of a surrogate pair is no character by itself.
    EXPECT_FALSE(WideToCodePageChar(0xD800, nullptr));
    EXPECT_FALSE(SetCurrentCodePage(1253));
    // The refused 1253 must leave the earlier choice in force.
    EXPECT_EQ(GetCurrentCodePage(), 1252u);
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CodePages, Utf8AndTheSystemForms)
{
    SetCurrentCodePage(1251);
    EXPECT_EQ(CodePageToUtf8("\xCF\xF0\xE8"), "\xD0\x9F\xD1\x80\xD0\xB8"); // "При"
    // The second character is missing from 1251 and becomes '?', whereas WideToCodePage drops such
    // characters unless given a replacement.
    EXPECT_EQ(Utf8ToCodePage("\xD0\x9F\xC3\xA9"), "\xCF?");
    // A character above 0xFFFF takes two UTF-16 units, and four bytes in UTF-8.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
    EXPECT_EQ(WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide("a\xC0\x80"
                         "b\xE2\x82"),
              u"ab"); // overlong and cut sequences skipped

    char16_t wide[8];
    // A length of -1 means the text ends at its zero, which is then counted: 2 + 1 = 3. With a
    // null buffer only the needed size is returned.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0\xE1", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0\xE1", -1, wide, 8), 3);
    EXPECT_EQ(wide[0], 0x0410);
    EXPECT_EQ(wide[1], 0x0431);
    EXPECT_EQ(wide[2], 0);
    // Two units cannot hold the three needed, and the result is 0 instead of a shortened text.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0\xE1", -1, wide, 2), 0); // too small
    char narrow[8];
    BOOL usedDefault = FALSE;
    const char16_t text[] = {0x0410, 0x00E9, 0};
    EXPECT_EQ(WideCharToMultiByte(1251, 0, text, -1, narrow, 8, nullptr, &usedDefault), 3);
    EXPECT_EQ(std::string(narrow), "\xC0?");
    // Set because 0x00E9 had to be replaced by '?'.
    EXPECT_TRUE(usedDefault);
    // The page given in the call counts, not the current 1251. With an explicit length of 1, no
    // ending zero is written or counted.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text + 1, 1, narrow, 8, nullptr, nullptr), 1);
    EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xE9);
}

TEST_F(CodePages, LanguagesChooseTheirCodePage)
{
    EXPECT_EQ(GetCodePageForLanguage("russian"), 1251u);
    EXPECT_EQ(GetCodePageForLanguage("Czech"), 1250u);
    EXPECT_EQ(GetCodePageForLanguage("german"), 1252u);
    EXPECT_EQ(GetCodePageForLanguage(""), 1252u);
}

TEST(TextCase, WideFoldingPerUnit)
{
    struct Case {
        char16_t upper;
        char16_t lower;
    };
    // No single distance fits all pairs: 'A' and 'a' are 0x20 apart, 0x0401 and 0x0451 are 0x50
    // apart, neighbours such as 0x0139 and 0x013A differ by 1, and the lower case of 0x0178 lies
    // below it.
    const Case pairs[] = {
        {u'A', u'a'},     {u'Z', u'z'},     {0x00C0, 0x00E0}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},
        {0x0100, 0x0101}, {0x010C, 0x010D}, {0x0139, 0x013A}, {0x0147, 0x0148}, {0x0152, 0x0153},
        {0x0160, 0x0161}, {0x016E, 0x016F}, {0x017D, 0x017E}, {0x0391, 0x03B1}, {0x03A3, 0x03C3},
        {0x0401, 0x0451}, {0x040F, 0x045F}, {0x0410, 0x0430}, {0x042F, 0x044F}, {0x0490, 0x0491},
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(FoldLowerUnit(c.upper), c.lower) << std::hex << int(c.upper);
        EXPECT_EQ(FoldUpperUnit(c.lower), c.upper) << std::hex << int(c.lower);
    }
    // Whole Cyrillic capital block, and characters without case.
    for (char16_t u = 0x0410; u <= 0x042F; ++u)
        EXPECT_EQ(FoldLowerUnit(u), u + 0x20);
    // 0x00D7 and 0x00F7 are signs lying among the Latin letters, 0x20 apart, so folding by range
    // alone would turn one into the other.
    for (char16_t u :
         {u'0', u'9', u'.', u'_', char16_t(0x00D7), char16_t(0x00F7), char16_t(0x00DF), char16_t(0x20AC)}) {
        EXPECT_EQ(FoldLowerUnit(u), u);
        EXPECT_EQ(FoldUpperUnit(u), u);
    }
    // One way only: 0x03A3 folds down to 0x03C3, as in the table above.
    EXPECT_EQ(FoldUpperUnit(0x03C2), 0x03A3); // final sigma
    EXPECT_TRUE(IsAlphaUnit(0x0436));
    EXPECT_FALSE(IsAlphaUnit(u'5'));
}

TEST(TextCase, WhiteSpaceTestsIgnoreTheProcessLocale)
{
    // The C locale knows only the ASCII spaces, so the wider ones below must be recognised without
    // its help.
    std::setlocale(LC_ALL, "C");
    for (char16_t u :
         {u' ', u'\t', u'\n', u'\r', char16_t(0x000B), char16_t(0x00A0), char16_t(0x2003), char16_t(0x3000)})
        EXPECT_TRUE(IsSpaceUnit(u)) << int(u);
    // 0x200B and 0xFEFF are invisible but do not count as white space.
    for (char16_t u : {u'a', u'0', char16_t(0x0000), char16_t(0x200B), char16_t(0xFEFF), char16_t(0x0430)})
        EXPECT_FALSE(IsSpaceUnit(u)) << int(u);
    EXPECT_TRUE(IsSpaceByte(' '));
    EXPECT_TRUE(IsSpaceByte('\f'));
    // As a byte 0xA0 is not a space, although the unit 0x00A0 is one.
    EXPECT_FALSE(IsSpaceByte(0xA0));
    EXPECT_FALSE(IsSpaceByte(0x85));
}

TEST_F(CodePages, ByteFoldingFollowsTheCurrentCodePage)
{
    struct Case {
        UINT cp;
        unsigned char upper;
        unsigned char lower;
    };
    // Distances vary here too: 0x20 for most letters, but 0x10 for 0x8A and 0x9A and 0x60 for 0x9F
    // and 0xFF in 1252.
    const Case cases[] = {
        {1252, 'A', 'a'},   {1252, 0xC9, 0xE9}, {1252, 0x8A, 0x9A}, {1252, 0x9F, 0xFF},
        {1251, 0xC0, 0xE0}, {1251, 0xDF, 0xFF}, {1251, 0xA8, 0xB8}, {1251, 0x80, 0x90},
        {1250, 0xC8, 0xE8}, {1250, 0x8A, 0x9A}, {1250, 0xD9, 0xF9}, {1250, 0xA3, 0xB3},
    };
    for (const Case& c : cases) {
        SetCurrentCodePage(c.cp);
        EXPECT_EQ(FoldLowerByte(c.upper), c.lower) << c.cp << " " << int(c.upper);
        EXPECT_EQ(FoldUpperByte(c.lower), c.upper) << c.cp << " " << int(c.lower);
    }
    // The same byte is a letter in one code page and not in another.
    SetCurrentCodePage(1252);
    EXPECT_EQ(FoldLowerByte(0xD7), 0xD7); // multiplication sign
    SetCurrentCodePage(1251);
    EXPECT_EQ(FoldLowerByte(0xD7), 0xF7); // Ч -> ч
    // The ASCII form leaves 0xC0 alone even though it is a capital letter in the current page,
    // 1251.
    EXPECT_EQ(AsciiLower(0xC0), 0xC0);
    EXPECT_EQ(AsciiUpper('q'), 'Q');
}

} // namespace
