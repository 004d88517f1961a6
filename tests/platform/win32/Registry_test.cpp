/*
 * Exercises registry calls that are answered from ini files, where a section is a key and its
 * lines are the values. The fixture writes a machine file and ties each root to a path before
 * every test, then resets both roots because that setting is shared by the whole process. Most
 * checks go through Read, which opens, queries and closes in one step. The remaining ones call the
 * registry functions directly to see handles, sizes and error codes.
 */
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempFolder.h"

namespace {

using namespace Platform;

class RegistryFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entries differ on purpose: blanks around the equals sign and at the end of a line, a
        // quoted value with inner blanks, a typed number, a nested section, and the same value
        // name in two sections.
        temp.WriteFile("machine.ini", "; machine values\r\n"
                                      "[SOFTWARE\\Studio\\Title]\r\n"
                                      "Version=101\r\n"
                                      "InstallPath = Z:\\games\\title \r\n"
                                      "Count=dword:00000065\r\n"
                                      "Quoted=\"  padded  \"\r\n"
                                      "[SOFTWARE\\Studio\\Title\\Sub]\r\n"
                                      "Deep=yes\r\n"
                                      "[SOFTWARE\\Other]\r\n"
                                      "Version=999\r\n");
        SetRegistryFileForRoot(HKEY_LOCAL_MACHINE, temp.Win("machine.ini"));
        // This file is never written, so the user root stands for a registry without any keys.
        SetRegistryFileForRoot(HKEY_CURRENT_USER, temp.Win("missing.ini"));
    }
    void TearDown() override
    {
        SetRegistryFileForRoot(HKEY_LOCAL_MACHINE, "");
        SetRegistryFileForRoot(HKEY_CURRENT_USER, "");
    }

    // The reader's pattern: open, query into a 4096-byte buffer, close.
    bool Read(HKEY root, const char* key, const char* name, std::string& out, DWORD* typeOut = nullptr)
    {
        HKEY opened;
        if (RegOpenKeyA(root, key, &opened) != ERROR_SUCCESS)
            return false;
        BYTE buffer[4096];
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        LONG result = RegQueryValueExA(opened, name, nullptr, &type, buffer, &size);
        RegCloseKey(opened);
        // The type is handed out even when the read is then refused, so a test can tell a value of
        // another type from a missing one.
        if (typeOut)
            *typeOut = type;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            return false;
        // Reading up to the first null byte relies on the query having stored the terminator with
        // the string. On failure the caller's string is left unchanged.
        out = reinterpret_cast<char*>(buffer);
        return true;
    }

    TempFolder temp;
};

TEST_F(RegistryFiles, StringValuesUnderTheirSection)
{
    std::string value;
    ASSERT_TRUE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio\\Title", "Version", value));
    EXPECT_EQ(value, "101");
    // Key and value names match without regard to case, and the unquoted path loses its
    // surrounding blanks.
    ASSERT_TRUE(Read(HKEY_LOCAL_MACHINE, "software\\studio\\TITLE", "installpath", value));
    EXPECT_EQ(value, "Z:\\games\\title");
    ASSERT_TRUE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio\\Title", "Quoted", value));
    EXPECT_EQ(value, "  padded  ");
    ASSERT_TRUE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio\\Title\\Sub", "Deep", value));
    EXPECT_EQ(value, "yes");
    ASSERT_TRUE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "Version", value));
    EXPECT_EQ(value, "999");
}

TEST_F(RegistryFiles, MissingKeysValuesAndOtherTypes)
{
    std::string value = "untouched";
    DWORD type = 0;
    EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio\\Title", "Count", value, &type));
    EXPECT_EQ(type, 4u); // a number is not a string value
    EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio\\Title", "Language", value));
    EXPECT_FALSE(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", "Version", value));
    EXPECT_FALSE(Read(HKEY_CURRENT_USER, "SOFTWARE\\Studio\\Title", "Version", value));
    EXPECT_EQ(value, "untouched");

    // A parent of a section exists as a key.
    HKEY parent;
    EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Studio", &parent), ERROR_SUCCESS);
    HKEY child;
    EXPECT_EQ(RegOpenKeyExA(parent, "Title", 0, KEY_READ, &child), ERROR_SUCCESS);
    BYTE small[2];
    DWORD size = sizeof(small);
    // A buffer that is too small fails but still reports the size needed: "101" takes three
    // characters and a terminator, so 4.
    EXPECT_EQ(RegQueryValueExA(child, "Version", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryFiles, UserValuesComeFromTheStudioAndTitleFolder)
{
    // From here the user root is read from Studio/Title/registry.ini below XDG_CONFIG_HOME instead
    // of the file set in SetUp.
    SetRegistryFileForRoot(HKEY_CURRENT_USER, "");
    temp.MakeFolder("config");
    temp.MakeFolder("config/Studio");
    temp.MakeFolder("config/Studio/Title");
    temp.WriteFile("config/Studio/Title/registry.ini", "[SOFTWARE\\Studio\\Title]\nLanguage=ru\n");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may not survive the setenv call below.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", temp.Host("config").c_str(), 1);
    std::string value;
    bool found = Read(HKEY_CURRENT_USER, "SOFTWARE\\Studio\\Title", "Language", value);
    bool escaped = Read(HKEY_CURRENT_USER, "SOFTWARE\\..\\..", "Language", value);
    // The environment is restored before the first expectation, and a variable that was unset is
    // removed again instead of being left empty.
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(value, "ru");
    EXPECT_FALSE(escaped);
}

} // namespace
