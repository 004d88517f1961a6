/*
 * Checks the mapping between Windows paths on drive Z and host paths. The first tests cover the
 * text conversions and the containment check, which need no files. The later ones create real
 * files and check how HostPathFor and OpenFileStream find names whose case differs from the disk.
 */
#include "platform/files/VirtualDrive.h"

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;

TEST(VirtualDrive, ConvertsWindowsPathsToHostForm)
{
    struct Case {
        const char* windows;
        const char* host;
    };
    // Drive Z, in either case or left out before a leading separator, stands for the host root.
    // Doubled separators and dot parts are folded, and ".." cannot climb above the root, but a
    // relative path keeps its leading "..". Other drives and network shares have no host form and
    // give an empty string.
    const Case cases[] = {
        {"Z:\\a\\b", "/a/b"},
        {"z:\\a\\b", "/a/b"},
        {"Z:\\", "/"},
        {"Z:", "/"},
        {"\\a\\b", "/a/b"},
        {"Z:\\a\\\\b\\\\\\c", "/a/b/c"},
        {"Z:/a//b/", "/a/b"},
        {"Z:\\a\\.\\b\\..\\c", "/a/c"},
        {"Z:\\..\\..\\etc", "/etc"},
        {"data\\models\\a.mlf", "data/models/a.mlf"},
        {"..\\x", "../x"},
        {"C:\\Windows", ""},
        {"\\\\server\\share", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertToHostForm(c.windows), c.host) << c.windows;
    }
}

TEST(VirtualDrive, HostPathsComeBackInDriveForm)
{
    EXPECT_EQ(ToWindowsPath("/a/b"), "Z:\\a\\b");
    EXPECT_EQ(ToWindowsPath("/"), "Z:\\");
    EXPECT_EQ(NormalizeWindowsPath("z:/a\\\\b\\..\\c\\"), "Z:\\a\\c");
    EXPECT_EQ(ConvertToHostForm(ToWindowsPath("/usr/share")), "/usr/share");
}

TEST(VirtualDrive, InsideFolderIsStrictAndFollowsPartBoundaries)
{
    EXPECT_TRUE(IsInsideFolder("Z:\\home\\u\\Studio\\p.prf", "Z:\\home\\u\\Studio"));
    EXPECT_TRUE(IsInsideFolder("z:\\HOME\\u\\studio\\x\\y", "Z:\\home\\u\\Studio\\"));
    EXPECT_FALSE(IsInsideFolder("Z:\\home\\u\\Studio", "Z:\\home\\u\\Studio"));
    // StudioX begins with the text Studio, so a plain prefix comparison would accept it.
    EXPECT_FALSE(IsInsideFolder("Z:\\home\\u\\StudioX\\p", "Z:\\home\\u\\Studio"));
    EXPECT_FALSE(IsInsideFolder("Z:\\home\\u\\Studio\\..\\other", "Z:\\home\\u\\Studio"));
    EXPECT_FALSE(IsInsideFolder("Studio\\p", "Z:\\home\\u\\Studio"));
}

TEST(VirtualDrive, MissingPartsAreFoundWithoutRegardToCase)
{
    TempFolder temp;
    temp.MakeFolder("Data");
    temp.MakeFolder("Data/Models");
    temp.WriteFile("Data/Models/Box.MLF", "box");

    std::string wanted = temp.Win() + "\\data\\MODELS\\box.mlf";
    EXPECT_EQ(HostPathFor(wanted), temp.Host("Data/Models/Box.MLF"));
    std::FILE* file = OpenFileStream(wanted, "rb");
    ASSERT_NE(file, nullptr);
    // Three bytes are read into four zeroed ones, so the text stays terminated for the comparison.
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, file), 3u);
    std::fclose(file);
    EXPECT_STREQ(buffer, "box");

    // A new file keeps the name given, inside the folder found by case.
    EXPECT_EQ(HostPathFor(temp.Win() + "\\DATA\\New.txt"), temp.Host("Data/New.txt"));
    std::FILE* created = OpenFileStream(temp.Win() + "\\DATA\\New.txt", "wb");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_TRUE(temp.Exists("Data/New.txt"));
}

TEST(VirtualDrive, ExactCaseWinsOverOtherSpellings)
{
    TempFolder temp;
    temp.WriteFile("readme", "lower");
    // This needs a host file system that tells case apart. By byte value README sorts before
    // ReadMe and readme, since 'E' is 0x45 and 'e' is 0x65.
    temp.WriteFile("README", "upper");
    temp.WriteFile("ReadMe", "mixed");
    EXPECT_EQ(HostPathFor(temp.Win("README")), temp.Host("README"));
    // No exact match: the first by name.
    EXPECT_EQ(HostPathFor(temp.Win("readME")), temp.Host("README"));
}

} // namespace
