/*
 * Checks the file layer that takes Windows-style paths and patterns and works on real files in a
 * temporary folder. Listings go through find handles or ListDirectory and must come out sorted
 * without regard to case. The path calls must likewise find a file or folder spelt in another
 * case.
 */
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

using namespace Platform;

// FindFirstFile already delivers the first entry, so the loop stores before it advances.
// FindNextFile returns 0 while there is another entry.
std::vector<std::string> Names(const std::string& pattern)
{
    std::vector<std::string> names;
    FindData data;
    FindHandle handle = FindFirstFile(pattern, &data);
    if (handle == INVALID_FIND_HANDLE)
        return names;
    do {
        names.push_back(data.name);
    } while (FindNextFile(handle, &data) == 0);
    FindClose(handle);
    return names;
}

TEST(FileSystem, ListingsAreSortedByNameWhateverTheCreationOrder)
{
    TempFolder temp;
    for (const char* name : {"pack2.pak", "Pack10.pak", "pack1.pak", "b.txt", "A.PAK", "sub.pak"}) {
        if (std::string(name) == "sub.pak") {
            temp.MakeFolder(name);
        } else {
            temp.WriteFile(name, "x");
        }
    }
    // The order ignores case and compares character by character: "pack1.pak" precedes
    // "Pack10.pak" because '.' sorts before '0'.
    EXPECT_EQ(Names(temp.Win() + "\\*.pak"),
              (std::vector<std::string>{"A.PAK", "pack1.pak", "Pack10.pak", "pack2.pak", "sub.pak"}));
    // Five files and one folder: the entries "." and ".." are not listed.
    EXPECT_EQ(Names(temp.Win() + "\\*").size(), 6u);
    EXPECT_EQ(Names(temp.Win() + "\\*.*").size(), 6u);

    std::vector<FindData> all = ListDirectory(temp.Win() + "\\*.pak");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4].attrib & FILE_ATTRIBUTE_DIRECTORY_BIT, FILE_ATTRIBUTE_DIRECTORY_BIT);
    EXPECT_EQ(all[0].attrib & FILE_ATTRIBUTE_DIRECTORY_BIT, 0u);
    EXPECT_EQ(all[0].size, 1u);
}

TEST(FileSystem, ListingNothingOrAMissingFolderFails)
{
    TempFolder temp;
    FindData data;
    EXPECT_EQ(FindFirstFile(temp.Win() + "\\*.pak", &data), INVALID_FIND_HANDLE);
    EXPECT_EQ(FindFirstFile(temp.Win() + "\\missing\\*", &data), INVALID_FIND_HANDLE);
    // A handle that no search returned must give -1.
    EXPECT_EQ(FindNextFile(12345, &data), -1);
}

TEST(FileSystem, WildcardsMatchWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, so "a.prf.bak" fails, while '*' may run past the
    // first ".pak" of "x.pak.pak". "*.*" also takes names without a dot.
    const Case cases[] = {
        {"Profile1.PRF", "*.prf", true},
        {"a.prf.bak", "*.prf", false},
        {"x.pak.pak", "*.pak", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"noext", "*.*", true},
        {"a.b", "*", true},
        {"data", "DATA", true},
        {"picture007.bmp", "picture*.bmp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileSystem, FolderAndFileOperationsUseWindowsPaths)
{
    TempFolder temp;
    std::string folder = temp.Win() + "\\Saves";
    EXPECT_TRUE(MakeDirectory(folder));
    EXPECT_FALSE(MakeDirectory(folder));
    EXPECT_TRUE(IsDirectory(temp.Win() + "\\saves"));
    std::FILE* file = OpenFileStream(folder + "\\a.txt", "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("one\n", file);
    std::fclose(file);
    EXPECT_EQ(temp.ReadFile("Saves/a.txt"), "one\n"); // no text-mode translation
    // Four bytes: the newline was not widened to two characters.
    EXPECT_EQ(GetFileSize(folder + "\\A.TXT"), 4);
    EXPECT_EQ(AccessPath(folder + "\\a.txt", 0), 0);
    EXPECT_TRUE(RenamePath(folder + "\\a.txt", folder + "\\b.txt"));
    EXPECT_FALSE(PathExists(folder + "\\a.txt"));
    EXPECT_TRUE(RemoveFile(folder + "\\B.txt"));
    EXPECT_TRUE(RemoveDirectory(folder));
    EXPECT_FALSE(PathExists(folder));
    EXPECT_EQ(OpenFileStream("C:\\autoexec.bat", "rb"), nullptr);
}

} // namespace
