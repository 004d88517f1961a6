/*
 * Exercises the path helpers in three steps: string rules that need no disk, folder creation and
 * pattern search in a temporary folder, and deletion limited to registered folders. The disk tests
 * pass backslash paths built by Win to the engine and check the outcome through Host paths, so
 * they also cover the translation between the two forms. DeletePath depends on shared state: a
 * folder is registered before the deletions and unregistered at the end of the test.
 */
#include "engine/core/FilePaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"
#include "platform/files/ShellFileOperation.h"

using namespace KestrelEngine;

TEST(FilePaths, NameRules)
{
    // A colon is enough to keep a path as it is: "odd:name" has no drive letter, yet gets no data
    // prefix.
    struct Case {
        std::string got, want;
    } cases[] = {
        {GetDataPath("models\\a.mlf"), "data\\models\\a.mlf"},
        {GetDataPath("C:\\x\\a.mlf"), "C:\\x\\a.mlf"},
        {GetDataPath("odd:name"), "odd:name"},
        {GetDirectory("file.txt"), ""},
        {GetDirectory("a\\b\\c.txt"), "a\\b"},
        {GetExtension("a\\b.TXT"), "TXT"},
        {GetExtension("dir.d\\file"), "d\\file"}, // the last dot of the whole path
        {GetExtension("noext"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);

    struct Change {
        std::string path, extension, want;
    } changes[] = {
        {"a\\b.jpg", "bmp", "a\\b.bmp"},
        {"a\\b.jpg", "", "a\\b"},
        {"a\\b", "tga", "a\\b.tga"},
        {"a\\b", "", "a\\b"},
    };
    for (const Change& c : changes) {
        std::string path = c.path;
        // Edits its argument in place, hence the copy of the const case. An empty extension takes
        // the dot away too, and a path without one gains a dot.
        ChangeExtension(path, c.extension);
        EXPECT_EQ(path, c.want);
    }
    EXPECT_TRUE(HasExtension("x\\Y.PaK", "pak"));
    EXPECT_TRUE(HasExtension("x\\y.pak", "PAK"));
    // The whole extension must match; a leading part such as "pa" does not count.
    EXPECT_FALSE(HasExtension("x\\y.pak", "pa"));

    std::string absolute;
    MakeAbsolutePath("data\\x", absolute);
    EXPECT_EQ(absolute, GetExecutableDirectory() + "\\data\\x");
    MakeAbsolutePath("Z:\\x", absolute);
    EXPECT_EQ(absolute, "Z:\\x");
    EXPECT_EQ(GetExecutableDirectory().substr(0, 3), "Z:\\");
    // No trailing separator, so callers add their own, as the "\\data\\x" check above does.
    EXPECT_NE(GetExecutableDirectory().back(), '\\');
}

TEST(FilePaths, DirectoriesExistenceAndListing)
{
    TempFolder dir;
    // The last component is taken as a file name: a and b are made, file.txt is not.
    CreateDirectories(dir.Win("a\\b\\file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Host("a/b")));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("a/b/file.txt")));
    EXPECT_TRUE(PathExists(dir.Win("a\\b")));
    EXPECT_FALSE(PathExists(dir.Win("a\\c")));

    dir.WriteFile("Data/one.pak", std::string("1"));
    dir.WriteFile("Data/two.PAK", std::string("2"));
    dir.WriteFile("Data/note.txt", std::string("3"));
    dir.WriteFile("Data/more.pak/three.pak", std::string("4"));
    dir.WriteFile("Data/more.pak/x.txt", std::string("5"));
    dir.WriteFile("Data/plain/four.pak", std::string("6"));
    std::vector<std::string> list;
    // The pattern ignores case, so two.PAK is found, and the expected list fixes the order as well
    // as the contents.
    FindFilesRecursive(dir.Win("Data"), "*.pak", list);
    // Only a sub-folder whose own name matches is entered.
    EXPECT_EQ(list, (std::vector<std::string>{dir.Win("Data\\more.pak\\three.pak"), dir.Win("Data\\one.pak"),
                                              dir.Win("Data\\two.PAK")}));
    list.clear();
    FindFilesRecursive(dir.Win("missing"), "*", list);
    EXPECT_TRUE(list.empty());
}

TEST(FilePaths, DeleteIsConfined)
{
    TempFolder user;
    TempFolder other;
    user.WriteFile("profiles/a.prf", std::string("a"));
    user.WriteFile("tree/x/y.bin", std::string("y"));
    other.WriteFile("keep.txt", std::string("k"));
    Platform::AddDeletableFolder(user.Win());

    // Refused in turn: an empty path, a drive root, a lone backslash, a file outside the
    // registered folder, the registered folder itself and an overlong name.
    for (const std::string& refused : {std::string(), std::string("Z:\\"), std::string("\\"), other.Win("keep.txt"),
                                       user.Win(), user.Win(std::string(300, 'x'))})
        DeletePath(refused);
    EXPECT_TRUE(std::filesystem::exists(other.Host("keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(user.Host("profiles/a.prf")));

    DeletePath(user.Win("profiles\\a.prf"));
    // A folder goes together with its contents, here x and y.bin.
    DeletePath(user.Win("tree"));
    EXPECT_FALSE(std::filesystem::exists(user.Host("profiles/a.prf")));
    EXPECT_FALSE(std::filesystem::exists(user.Host("tree")));
    Platform::RemoveDeletableFolder(user.Win());
}
