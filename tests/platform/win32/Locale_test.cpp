// The locale stand-in: names by category, the code page that the character
// classification records and the multibyte call applies, and the process
// locale left as it was.
#include "platform/win32/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/win32/CodePage.h"

using namespace Platform;

namespace {

class LocaleTest : public ::testing::Test {
protected:
    // The recorded names and the applied code page outlive a single test, so both are put back for
    // the next one.
    void TearDown() override
    {
        ResetLocale();
        SetCurrentCodePage(1252);
    }
};

TEST_F(LocaleTest, CategoriesKeepTheirNamesAndTheWholeLocaleSetsBoth)
{
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_ALL, "English"), "english");
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_CTYPE, "russian"), "russian");
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_COLLATE, nullptr), "english");
    // While the categories differ, the whole locale is answered as a composite string. Once both
    // hold the same name it collapses to that name.
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_ALL, nullptr), "LC_COLLATE=english;LC_CTYPE=russian");
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_COLLATE, "RUSSIAN"), "russian");
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_ALL, nullptr), "russian");
}

TEST_F(LocaleTest, UnknownAndEnvironmentNamesAreRefused)
{
    Platform::setlocale(LOCALE_CATEGORY_ALL, "czech");
    // A refusal answers null and must leave the recorded name alone, which is why "czech" is still
    // there at the end.
    EXPECT_EQ(Platform::setlocale(LOCALE_CATEGORY_CTYPE, ""), nullptr);
    EXPECT_EQ(Platform::setlocale(LOCALE_CATEGORY_CTYPE, "greek"), nullptr);
    EXPECT_EQ(Platform::setlocale(99, "english"), nullptr);
    EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_CTYPE, nullptr), "czech");
}

TEST_F(LocaleTest, TheMultibyteCallAppliesTheCodePageOfTheCharacterClassification)
{
    struct Case {
        const char* name;
        UINT codePage;
    };
    for (const Case& c : {Case{"russian", 1251}, Case{"czech", 1250}, Case{"german", 1252}, Case{"C", 1252}}) {
        SCOPED_TRACE(c.name);
        // Start from a code page other than the expected one, or the check before _setmbcp would
        // prove nothing: "russian" expects 1251 and starts from 1252, "german" expects 1252 and
        // starts from 1251.
        SetCurrentCodePage(c.codePage == 1252 ? 1251 : 1252);
        Platform::setlocale(LOCALE_CATEGORY_CTYPE, c.name);
        EXPECT_NE(GetCurrentCodePage(), c.codePage) << "recorded, not yet applied";
        EXPECT_EQ(_setmbcp(MB_CP_ANSI), 0);
        EXPECT_EQ(GetCurrentCodePage(), c.codePage);
    }
    // An explicit number is applied directly, whatever the classification recorded; the refused
    // values after it leave 1250 in force.
    EXPECT_EQ(_setmbcp(1250), 0);
    EXPECT_EQ(GetCurrentCodePage(), 1250u);
    EXPECT_EQ(_setmbcp(1253), -1);
    EXPECT_EQ(_setmbcp(-1), -1);
    EXPECT_EQ(GetCurrentCodePage(), 1250u);
}

TEST_F(LocaleTest, TheProcessLocaleIsNeverChanged)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    Platform::setlocale(LOCALE_CATEGORY_ALL, "german");
    Platform::setlocale(LOCALE_CATEGORY_CTYPE, "russian");
    _setmbcp(MB_CP_ANSI);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    char text[16];
    // A German or Russian process locale would print a decimal comma, so the point shows that
    // number formatting is untouched.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
}

} // namespace
