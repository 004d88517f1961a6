/*
 * Checks that deletion, through SHFileOperationA or DeleteConfined, works only below folders
 * registered with AddDeletableFolder. Each test starts with a tree that has a deletable user
 * folder and a sibling outside folder, whose one file shows whether anything beyond the allowed
 * folder was touched. The list of allowed folders is not part of the fixture object, so SetUp adds
 * to it and TearDown must clear it.
 */
#include "platform/files/ShellFileOperation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace {

using namespace Platform;

class ConfinedDelete : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp.MakeFolder("user");
        temp.MakeFolder("user/profiles");
        temp.WriteFile("user/profiles/one.prf", "1");
        temp.MakeFolder("user/profiles/tree");
        temp.WriteFile("user/profiles/tree/inner.dat", "2");
        temp.MakeFolder("outside");
        temp.WriteFile("outside/keep.txt", "keep");
        AddDeletableFolder(temp.Win("user"));
    }
    // Without this, the folder registered by one test would stay deletable while the next one
    // runs.
    void TearDown() override { ClearDeletableFolders(); }

    int Delete(const std::string& path)
    {
        // pFrom is a list of names, each closed by a zero, with one more zero closing the list.
        // The two zeros pushed here do both jobs.
        std::string list = path;
        list.push_back('\0');
        list.push_back('\0');
        SHFILEOPSTRUCTA op;
        op.wFunc = FO_DELETE;
        op.pFrom = list.c_str();
        op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
        return SHFileOperationA(&op);
    }

    TempFolder temp;
};

TEST_F(ConfinedDelete, RemovesFilesAndTreesInsideAllowedFolders)
{
    EXPECT_EQ(Delete(temp.Win("user/profiles/one.prf")), 0);
    EXPECT_FALSE(temp.Exists("user/profiles/one.prf"));
    // The case differs from the names made in SetUp, so the allowed folder has to be matched
    // without regard to case.
    EXPECT_EQ(Delete(temp.Win() + "\\USER\\Profiles\\tree"), 0);
    EXPECT_FALSE(temp.Exists("user/profiles/tree"));
    EXPECT_TRUE(temp.Exists("user/profiles"));
    EXPECT_EQ(Delete(temp.Win("user/profiles/gone.prf")), ERROR_FILE_NOT_FOUND);
}

TEST_F(ConfinedDelete, RefusesEmptyRootsLongAndOutsidePaths)
{
    const std::string refused[] = {
        "",
        "/",
        "\\",
        "Z:\\",
        "Z:",
        "user\\profiles\\one.prf",                                // relative
        temp.Win("outside/keep.txt"),                             // not under an allowed folder
        temp.Win("user"),                                         // the allowed folder itself
        temp.Win("user") + "\\..\\outside\\keep.txt",             // climbing out
        temp.Win("user/profiles") + "\\" + std::string(260, 'a'), // over-long
    };
    for (const std::string& path : refused) {
        // The query and the deletion must agree, so each path goes through both.
        EXPECT_FALSE(IsDeletable(path)) << path;
        EXPECT_FALSE(DeleteConfined(path)) << path;
    }
    EXPECT_NE(Delete(temp.Win("outside/keep.txt")), 0);
    EXPECT_EQ(temp.ReadFile("outside/keep.txt"), "keep");
    EXPECT_TRUE(temp.Exists("user"));
}

TEST_F(ConfinedDelete, LinksAreRemovedNeverFollowed)
{
    ASSERT_EQ(symlink(temp.Host("outside").c_str(), temp.Host("user/profiles/link").c_str()), 0);
    // Through the link the target lies outside: refused.
    EXPECT_FALSE(DeleteConfined(temp.Win("user/profiles/link/keep.txt")));
    // The link itself goes, its target stays.
    EXPECT_TRUE(DeleteConfined(temp.Win("user/profiles/link")));
    EXPECT_FALSE(temp.Exists("user/profiles/link"));
    EXPECT_EQ(temp.ReadFile("outside/keep.txt"), "keep");
}

TEST_F(ConfinedDelete, OnlyDeleteIsServedAndNothingIsAllowedAfterClearing)
{
    SHFILEOPSTRUCTA op;
    op.wFunc = FO_COPY;
    // The literal's own ending zero follows the written one, so the list is well formed and the
    // refusal concerns FO_COPY.
    op.pFrom = "x\0";
    EXPECT_EQ(SHFileOperationA(&op), ERROR_INVALID_PARAMETER);
    ClearDeletableFolders();
    EXPECT_FALSE(DeleteConfined(temp.Win("user/profiles/one.prf")));
    EXPECT_TRUE(temp.Exists("user/profiles/one.prf"));
}

} // namespace
