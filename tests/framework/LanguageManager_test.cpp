// The language choice from the registry and the font lists, and what it
// sets: the keyboard layout and the locale with its code page.
#include "framework/core/LanguageManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Locale.h"
#include "platform/win32/Registry.h"

using namespace GameFramework;
using namespace Platform;

namespace {

// The same path serves twice: as the section heading written into the registry files and as the
// key handed to each LanguageManager, so both sides must use this constant.
const char* const KEY = "SOFTWARE\\Studio\\Title";
// The low word, 0x0409, is the language identifier that the language table gives for "en".
const HKL ENGLISH_LAYOUT = reinterpret_cast<HKL>(std::uintptr_t{0x04090409});

// Each test gets a fresh folder, but the keyboard layout, registry roots, locale and code page
// belong to the whole process, so SetUp and TearDown must put them into a known state.
class LanguageManagerTest : public ::testing::Test {
protected:
    // Both registry roots are redirected to files in the temporary folder. Neither file exists
    // until a test calls Registry, so a test that doesn't call it starts with no language value.
    void SetUp() override
    {
        files = std::make_unique<KestrelEngine::FileManager>(&log, dir.Win(), "Data");
        ActivateKeyboardLayout(ENGLISH_LAYOUT, 0);
        SetRegistryFileForRoot(HKEY_LOCAL_MACHINE, dir.Win("machine.ini"));
        SetRegistryFileForRoot(HKEY_CURRENT_USER, dir.Win("user.ini"));
    }
    // Runs while the temporary folder still exists, because members are destroyed after TearDown.
    // Whatever a LanguageManager switched is set back here, or the next test would begin with,
    // say, a Russian locale and code page 1251.
    void TearDown() override
    {
        SetRegistryFileForRoot(HKEY_LOCAL_MACHINE, "");
        SetRegistryFileForRoot(HKEY_CURRENT_USER, "");
        ActivateKeyboardLayout(ENGLISH_LAYOUT, 0);
        ResetLocale();
        SetCurrentCodePage(1252);
    }
    // Writes a complete file with one section and one line, so a second call for the same file
    // replaces the earlier value. An empty line leaves the key present without a value.
    void Registry(const std::string& file, const std::string& line)
    {
        dir.WriteFile(file, std::string("[") + KEY + "]\r\n" + line + "\r\n");
    }
    void FontLists(const std::vector<std::string>& codes)
    {
        for (const std::string& code : codes)
            dir.WriteFile("data/ui/fonts/" + code + ".ini", "0 font.fnt\r\n");
    }

    // The declaration order matters: the file manager is given the address of the log and a path
    // in the folder, so it is declared last and destroyed first.
    TempFolder dir;
    KestrelEngine::MessageManager log{"Language test", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;
};

TEST_F(LanguageManagerTest, ChoiceFromRegistryAndFontLists)
{
    struct Case {
        const char* what;
        const char* machine; // "Language=..." line or ""
        const char* user;
        std::vector<std::string> fonts;
        const char* code;
        UINT codePage;
    };
    // The expected code follows from three steps: the machine value, then the user value, then the
    // first table language that has a font list. With "ru" chosen but only cz.ini present, the
    // choice fails and the table walk ends at "cz", code page 1250. With no list at all the result
    // is "en".
    const Case cases[] = {
        {"registry ru with its font list", "Language=ru", "", {"en", "ru"}, "ru", 1251},
        {"upper-case RU", "Language=RU", "", {"ru"}, "ru", 1251},
        {"de is not a language of the table", "Language=de", "", {"de"}, "en", 1252},
        {"no value: the first font list in table order", "", "", {"cz", "fr"}, "fr", 1252},
        {"no font list for the registry's choice", "Language=ru", "", {"cz"}, "cz", 1250},
        {"machine value before user value", "Language=cz", "Language=ru", {"cz", "ru"}, "cz", 1250},
        {"a number is no value; the user's string is used",
         "Language=dword:00000419",
         "Language=ge",
         {"en", "ge"},
         "ge",
         1252},
        {"a number is no value at all", "Language=dword:00000419", "", {"sp"}, "sp", 1252},
        {"nothing anywhere: English", "", "", {}, "en", 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Font lists add up from case to case unless removed. The en.ini of the first case would
        // otherwise make the fourth case give "en" where it expects "fr".
        std::filesystem::remove_all(dir.Host("data"));
        Registry("machine.ini", c.machine);
        Registry("user.ini", c.user);
        FontLists(c.fonts);
        // The constructor alone makes the choice and applies the locale and code page; no further
        // call is needed before the checks.
        LanguageManager manager(files.get(), KEY);
        ASSERT_NE(manager.GetCurrentLanguage(), nullptr);
        EXPECT_EQ(manager.GetCurrentLanguage()->code, c.code);
        EXPECT_EQ(GetCurrentCodePage(), c.codePage);
        // A null locale name only asks for the current setting. The qualifier keeps the call apart
        // from the C library's function of the same name.
        EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_CTYPE, nullptr), manager.GetCurrentLanguage()->name.c_str());
        EXPECT_STREQ(Platform::setlocale(LOCALE_CATEGORY_COLLATE, nullptr), manager.GetCurrentLanguage()->name.c_str());
    }
}

TEST_F(LanguageManagerTest, TableAndLookupIgnoreLetterCase)
{
    LanguageManager manager(files.get(), KEY);
    // The order is part of the behaviour, since it decides which font list wins when the registry
    // gives no usable choice: "fr" comes before "cz".
    const std::vector<std::string> codes = {"en", "ru", "ge", "fr", "it", "sp", "cz"};
    const std::vector<int32_t> ids = {0x409, 0x419, 0x407, 0x40c, 0x410, 0x40a, 0x405};
    // Stops the test on a wrong size, because the loop below indexes the table by these positions.
    ASSERT_EQ(manager.GetLanguages().size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(manager.GetLanguages()[i]->code, codes[i]);
        EXPECT_EQ(manager.GetLanguages()[i]->languageId, ids[i]);
    }
    EXPECT_EQ(manager.GetLanguages()[2]->name, "german");
    // Compares pointers: the lookup hands out the table's own entry. Spanish is listed as "sp", so
    // "es" finds nothing.
    EXPECT_EQ(manager.FindLanguage("SP"), manager.GetLanguages()[5]);
    EXPECT_EQ(manager.FindLanguage("es"), nullptr);
}

TEST_F(LanguageManagerTest, EnglishKeepsTheActiveLayoutAndRussianSwitchesWithoutLoading)
{
    {
        // With no registry value and no font list the choice is English. The block ends this
        // manager before the registry file for the second one is written.
        LanguageManager manager(files.get(), KEY);
        EXPECT_EQ(GetKeyboardLayout(0), ENGLISH_LAYOUT);
        EXPECT_EQ(manager.GetLoadedLayout(), nullptr);
    }
    Registry("machine.ini", "Language=ru");
    FontLists({"ru"});
    LanguageManager manager(files.get(), KEY);
    EXPECT_NE(GetKeyboardLayout(0), ENGLISH_LAYOUT);
    EXPECT_EQ(manager.GetLoadedLayout(), nullptr) << "activation by identifier succeeded";
}

} // namespace
