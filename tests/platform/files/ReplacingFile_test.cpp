/*
 * Tests saving by replacement: the new contents go to a temporary file, and Commit renames it over
 * the target. Until then readers see the old file, and a save that is dropped or fails leaves it
 * whole with no temporary beside it. The later tests cover what the rename must not lose, such as
 * permission bits and links, and what killed processes leave behind.
 */
#include "platform/files/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;

TEST(ReplacingFile, CommitReplacesTheOldFileWhole)
{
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

TEST(ReplacingFile, AnInterruptedWriteLeavesTheOldFileWhole)
{
    TempFolder temp;
    temp.WriteFile("scores.dat", "high scores");
    std::string temporary;
    {
        ReplacingFile file(temp.Win("SCORES.DAT")); // the existing file, found by case
        ASSERT_TRUE(file.IsOpen());
        // Read while the object still exists, to show below that there was a temporary which its
        // destructor then removed.
        temporary = file.GetTemporaryHostPath();
        std::fputs("half writ", file.GetStream());
        // Forces the half-written text out of the stream's buffer, so the temporary really holds
        // partial data.
        std::fflush(file.GetStream());
        // The writer stops here, before the rename.
    }
    EXPECT_EQ(temp.ReadFile("scores.dat"), "high scores");
    EXPECT_FALSE(temporary.empty());
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 1u);
}

TEST(ReplacingFile, AFailedWriteIsNotCommitted)
{
    TempFolder temp;
    temp.WriteFile("index.dat", "index");
    ReplacingFile file(temp.Win("index.dat"));
    ASSERT_TRUE(file.IsOpen());
    // A disk that fills up: the file size limit makes the flush fail.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Only the soft limit is lowered, so it can be raised again without special rights. The 20
    // characters written below do not fit into 4 bytes.
    tiny.rlim_cur = 4;
    // Exceeding the limit raises SIGXFSZ, which would end the test program. When it is ignored,
    // the write fails with an error instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::fputs("more than four bytes", file.GetStream());
    bool committed = file.Commit();
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // might go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(committed);
    EXPECT_EQ(temp.ReadFile("index.dat"), "index");
    // The object is still alive here, so the failed Commit itself must have removed the temporary.
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 1u);
}

TEST(ReplacingFile, ANewFileIsCreatedAndAMissingFolderFails)
{
    TempFolder temp;
    ReplacingFile fresh(temp.Win("fresh.ini"));
    ASSERT_TRUE(fresh.IsOpen());
    std::fputs("a 1\r\n", fresh.GetStream());
    EXPECT_TRUE(fresh.Commit());
    EXPECT_EQ(temp.ReadFile("fresh.ini"), "a 1\r\n");
    ReplacingFile nowhere(temp.Win("missing/x.ini"));
    EXPECT_FALSE(nowhere.IsOpen());
    // Commit on a file that did not open must report failure.
    EXPECT_FALSE(nowhere.Commit());
}

TEST(ReplacingFile, KeepsPermissionBitsAndWritesThroughALink)
{
    TempFolder temp;
    temp.MakeFolder("real");
    temp.WriteFile("real/game.ini", "old");
    ASSERT_EQ(chmod(temp.Host("real/game.ini").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real/game.ini", temp.Host("game.ini").c_str()), 0);
    {
        ReplacingFile file(temp.Win("game.ini"));
        ASSERT_TRUE(file.IsOpen());
        std::fputs("new", file.GetStream());
        EXPECT_TRUE(file.Commit());
    }
    struct stat link;
    // lstat looks at the link itself, whereas the stat below follows it to the target.
    ASSERT_EQ(lstat(temp.Host("game.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(temp.ReadFile("real/game.ini"), "new");
    struct stat target;
    ASSERT_EQ(stat(temp.Host("real/game.ini").c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 07777, 0640u);
    EXPECT_EQ(ListDirectory(temp.Win("real") + "\\*").size(), 1u);
}

TEST(ReplacingFile, TheNewFileCanAlwaysBeReadAndWrittenByItsOwner)
{
    // A refusing mode copied onto the new file would refuse the next start too.
    TempFolder temp;
    // The owner's read and write bits are added to the old mode: 0000 becomes 0600, 0444 becomes
    // 0644, and 0604 stays as it is.
    for (mode_t old : {0000u, 0444u, 0604u}) {
        temp.WriteFile("game.ini", "old");
        ASSERT_EQ(chmod(temp.Host("game.ini").c_str(), old), 0);
        ReplacingFile file(temp.Win("game.ini"));
        ASSERT_TRUE(file.IsOpen());
        // Nothing was written, yet the commit counts: an empty file replaces the old one.
        EXPECT_TRUE(file.Commit());
        struct stat now;
        ASSERT_EQ(stat(temp.Host("game.ini").c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, old | 0600u) << std::oct << old;
    }
}

TEST(ReplacingFile, TemporariesOfKilledSavesAreRemoved)
{
    TempFolder temp;
    temp.WriteFile("profile.prf", "kept");
    // Each child leaves its save unfinished in a process that no longer exists afterwards.
    for (int i = 0; i < 4; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplacingFile file(temp.Win("profile.prf"));
            std::fputs("half", file.GetStream());
            std::fflush(file.GetStream());
            raise(SIGKILL); // killed mid-save: no destructor runs
            _exit(0);
        }
        int status = 0;
        // Collecting the child matters: until then its process id stays in use and it could pass
        // for running.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // A save of a process that still runs, and another file's, are not ours to remove.
    const std::string live = ".profile.prf.tmp" + std::to_string(getppid()) + "-0";
    // The name carries the id of this test's parent process, which is still running.
    temp.WriteFile(live, "busy");
    temp.WriteFile(".other.prf.tmp999999-0", "other");
    {
        ReplacingFile file(temp.Win("profile.prf"));
        std::fputs("new", file.GetStream());
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(temp.ReadFile("profile.prf"), "new");
    EXPECT_TRUE(temp.Exists(live));
    EXPECT_TRUE(temp.Exists(".other.prf.tmp999999-0"));
    // The profile, the live process's temporary and the other file's temporary; those of the four
    // children are gone.
    EXPECT_EQ(ListDirectory(temp.Win() + "\\*").size(), 3u);
}

} // namespace
