#include "platform/files/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/files/FileSystem.h"
#include "TempFolder.h"

namespace {

using namespace Platform;

TEST(ReplacingFile, CommitReplacesTheOldFileWhole) {
    PlatformTest::TempFolder temp;
    temp.Write("player.prf", "old contents");
    {
        ReplacingFile file(temp.Windows("player.prf"));
        ASSERT_TRUE(file.IsOpen());
        std::fputs("new", file.GetStream());
        EXPECT_EQ(temp.Read("player.prf"), "old contents"); // nothing visible before the commit
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(temp.Read("player.prf"), "new");
    EXPECT_EQ(ListDirectory(temp.Windows() + "\\*").size(), 1u); // no temporary left
}

TEST(ReplacingFile, AnInterruptedWriteLeavesTheOldFileWhole) {
    PlatformTest::TempFolder temp;
    temp.Write("scores.dat", "high scores");
    std::string temporary;
    {
        ReplacingFile file(temp.Windows("SCORES.DAT")); // the existing file, found by case
        ASSERT_TRUE(file.IsOpen());
        temporary = file.GetTemporaryHostPath();
        std::fputs("half writ", file.GetStream());
        std::fflush(file.GetStream());
        // The writer stops here, before the rename.
    }
    EXPECT_EQ(temp.Read("scores.dat"), "high scores");
    EXPECT_FALSE(temporary.empty());
    EXPECT_EQ(ListDirectory(temp.Windows() + "\\*").size(), 1u);
}

TEST(ReplacingFile, AFailedWriteIsNotCommitted) {
    PlatformTest::TempFolder temp;
    temp.Write("index.dat", "index");
    ReplacingFile file(temp.Windows("index.dat"));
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
    EXPECT_EQ(temp.Read("index.dat"), "index");
    EXPECT_EQ(ListDirectory(temp.Windows() + "\\*").size(), 1u);
}

TEST(ReplacingFile, ANewFileIsCreatedAndAMissingFolderFails) {
    PlatformTest::TempFolder temp;
    ReplacingFile fresh(temp.Windows("fresh.ini"));
    ASSERT_TRUE(fresh.IsOpen());
    std::fputs("a 1\r\n", fresh.GetStream());
    EXPECT_TRUE(fresh.Commit());
    EXPECT_EQ(temp.Read("fresh.ini"), "a 1\r\n");
    ReplacingFile nowhere(temp.Windows("missing/x.ini"));
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Commit());
}

} // namespace
