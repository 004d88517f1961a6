#include "platform/files/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;

TEST(ReplacingFile, CommitReplacesTheOldFileWhole) {
    TempFolder temp;
    temp.WriteFile("player.prf", "old contents");
    {
        ReplacingFile file(temp.Win("player.prf"));
        ASSERT_TRUE(file.IsOpen());
        std::fputs("new", file.GetStream());
        EXPECT_EQ(temp.ReadFile("player.prf"), "old contents"); // nothing visible before the commit
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(temp.ReadFile("player.prf"), "new");
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 1u); // no temporary left
}

TEST(ReplacingFile, AnInterruptedWriteLeavesTheOldFileWhole) {
    TempFolder temp;
    temp.WriteFile("scores.dat", "high scores");
    std::string temporary;
    {
        ReplacingFile file(temp.Win("SCORES.DAT")); // the existing file, found by case
        ASSERT_TRUE(file.IsOpen());
        temporary = file.GetTemporaryHostPath();
        std::fputs("half writ", file.GetStream());
        std::fflush(file.GetStream());
        // The writer stops here, before the rename.
    }
    EXPECT_EQ(temp.ReadFile("scores.dat"), "high scores");
    EXPECT_FALSE(temporary.empty());
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 1u);
}

TEST(ReplacingFile, AFailedWriteIsNotCommitted) {
    TempFolder temp;
    temp.WriteFile("index.dat", "index");
    ReplacingFile file(temp.Win("index.dat"));
    ASSERT_TRUE(file.IsOpen());
    // A disk that fills up: the file size limit makes the flush fail.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 4;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::fputs("more than four bytes", file.GetStream());
    bool committed = file.Commit();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(committed);
    EXPECT_EQ(temp.ReadFile("index.dat"), "index");
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 1u);
}

TEST(ReplacingFile, ANewFileIsCreatedAndAMissingFolderFails) {
    TempFolder temp;
    ReplacingFile fresh(temp.Win("fresh.ini"));
    ASSERT_TRUE(fresh.IsOpen());
    std::fputs("a 1\r\n", fresh.GetStream());
    EXPECT_TRUE(fresh.Commit());
    EXPECT_EQ(temp.ReadFile("fresh.ini"), "a 1\r\n");
    ReplacingFile nowhere(temp.Win("missing/x.ini"));
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Commit());
}

} // namespace
