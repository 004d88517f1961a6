// Registry strings: the local machine before the current user, string
// values only, the 4096-byte buffer, and the root-key table.
#include "tools/RegistryReader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"

using namespace GameTools;
using namespace Platform;

namespace {

// Backs registry roots with text files in a temporary folder and reads them through the GameTools
// functions. Hive writes one key with the given value lines and attaches the file to a root, after
// which the lookups see it. The attachment is made per root outside the fixture, so TearDown
// resets the roots before the folder is removed.
class RegistryReaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT})
            SetRegistryFileForRoot(root, "");
    }
    // The lines need their own line ends. The file is written by its host name but attached by its
    // Windows path.
    void Hive(HKEY root, const std::string& file, const std::string& lines)
    {
        dir.WriteFile(file, "[SOFTWARE\\Studio\\Title]\r\n" + lines);
        SetRegistryFileForRoot(root, dir.Win(file));
    }

    TempFolder dir;
};

TEST(RegistryRootKeys, TableWithTheCurrentUserForAnyOtherValue)
{
    EXPECT_EQ(GetRegistryRootKey(0), HKEY_CLASSES_ROOT);
    EXPECT_EQ(GetRegistryRootKey(1), HKEY_CURRENT_CONFIG);
    EXPECT_EQ(GetRegistryRootKey(2), HKEY_CURRENT_USER);
    EXPECT_EQ(GetRegistryRootKey(3), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(GetRegistryRootKey(4), HKEY_USERS);
    // One past the last index and one below the first both fall back to the current user.
    EXPECT_EQ(GetRegistryRootKey(5), HKEY_CURRENT_USER);
    EXPECT_EQ(GetRegistryRootKey(-1), HKEY_CURRENT_USER);
}

TEST_F(RegistryReaderTest, MachineValueBeforeUserValueAndUserAsFallback)
{
    Hive(HKEY_LOCAL_MACHINE, "machine.ini", "Language=cz\r\n");
    Hive(HKEY_CURRENT_USER, "user.ini", "Language=ru\r\nInstallPath=Z:\\games\r\n");
    std::string out;
    EXPECT_TRUE(ReadRegistryString("SOFTWARE\\Studio\\Title", "Language", out));
    EXPECT_EQ(out, "cz");
    // The machine file has no InstallPath, so the search goes on to the user's.
    EXPECT_TRUE(ReadRegistryString("SOFTWARE\\Studio\\Title", "InstallPath", out));
    EXPECT_EQ(out, "Z:\\games");
    // Index 2 names the current user alone, so the machine's "cz" no longer hides "ru".
    EXPECT_TRUE(ReadRegistryStringFromRoot(2, "SOFTWARE\\Studio\\Title", "Language", out));
    EXPECT_EQ(out, "ru");
}

TEST_F(RegistryReaderTest, MissingWrongTypeAndOversizedValuesFailAndLeaveTheOutput)
{
    const std::string tooLong(5000, 'x');
    Hive(HKEY_LOCAL_MACHINE, "machine.ini",
         "Number=dword:00000065\r\nLong=" + tooLong + "\r\nFits=" + std::string(4095, 'y') + "\r\n");
    std::string out = "kept";
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Studio\\Title", "Number", out));
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Studio\\Title", "Long", out));
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Studio\\Title", "Absent", out));
    EXPECT_FALSE(ReadRegistryString("SOFTWARE\\Studio\\Other", "Number", out));
    // One check covers the four failed reads, as none of them may touch the output.
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(ReadRegistryString("SOFTWARE\\Studio\\Title", "Fits", out));
    EXPECT_EQ(out.size(), 4095u);
}

} // namespace
