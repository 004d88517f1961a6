/*
 * Tests a probe that answers whether a name is a plain file from folder listings it keeps. The
 * answers must match direct questions to the file system, even when the tree changes between two
 * looks. GetScanCount shows whether a listing was reused or taken again, and a top folder the
 * probe cannot keep must lead to no listing.
 */
#include "platform/files/LooseFileProbe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;
namespace fs = std::filesystem;

// What the probe must always agree with.
bool Direct(const TempFolder& temp, const std::string& name)
{
    // PathExists is also true for folders, so those are ruled out separately.
    const std::string path = temp.Win() + "\\" + name;
    return PathExists(path) && !IsDirectory(path);
}

// Lets the clock pass the tick of the tree's last change, so the next
// listing is one the probe keeps.
void LetTheTickPass()
{
    // File times advance in steps of the coarse clock. A change in the same step as a listing
    // could leave the folder's time as it was, and the listing would look current. Waiting two
    // steps and a millisecond moves clearly past that: 9 ms for a 4 ms step.
    timespec resolution{};
    clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    const auto tick = std::chrono::nanoseconds(resolution.tv_sec * 1000000000LL + resolution.tv_nsec);
    std::this_thread::sleep_for(2 * tick + std::chrono::milliseconds(1));
}

// Covers other spellings, doubled and trailing separators, a file used as a folder, links, dot
// parts and the empty name. Some exist only at certain stages of the test, and some at none.
const char* const NAMES[] = {
    "Data\\Models\\Box.MLF",
    "data\\models\\box.mlf",
    "DATA/MODELS//box.mlf",
    "data\\models",
    "data\\models\\",
    "data\\models\\none.mlf",
    "nothing\\box.mlf",
    "data\\models\\Box.MLF\\inner",
    "readme",
    "README",
    "ReadMe",
    "rEADME",
    "link.txt",
    "dangling",
    "linked\\Box.MLF",
    "data\\.\\models\\box.mlf",
    "data\\..\\readme",
    "",
};

// The expected answer is asked anew from the file system for each name, so the list needs no
// change when the tree does.
void ExpectAgreement(LooseFileProbe& probe, const TempFolder& temp, const char* when)
{
    for (const char* name : NAMES)
        EXPECT_EQ(probe.IsPlainFile(name), Direct(temp, name)) << when << ": " << name;
}

TEST(LooseFileProbe, AgreesWithTheFileSystemAsTheTreeChanges)
{
    TempFolder temp;
    temp.WriteFile("Data/Models/Box.MLF", "box");
    temp.WriteFile("readme", "lower");
    temp.WriteFile("README", "upper");
    // One link to a file, one to nothing and one to a folder: the answer depends on the target,
    // not on the link.
    fs::create_symlink("readme", temp.Host("link.txt"));
    fs::create_symlink("missing", temp.Host("dangling"));
    fs::create_directory_symlink("Data/Models", temp.Host("linked"));

    LooseFileProbe probe(temp.Win());
    ExpectAgreement(probe, temp, "first look");
    LetTheTickPass();
    ExpectAgreement(probe, temp, "settled");
    ExpectAgreement(probe, temp, "asked again");

    // Each change right after a look, in the tick of that look.
    temp.WriteFile("ReadMe", "mixed");
    ExpectAgreement(probe, temp, "spelling added");
    // Other spellings of the name remain, so "README" must now be matched by one of them.
    fs::remove(temp.Host("README"));
    ExpectAgreement(probe, temp, "exact spelling removed");
    fs::rename(temp.Host("Data/Models/Box.MLF"), temp.Host("Data/Models/box.mlf"));
    ExpectAgreement(probe, temp, "renamed in case");
    fs::rename(temp.Host("Data"), temp.Host("data"));
    ExpectAgreement(probe, temp, "folder renamed in case");
    fs::remove(temp.Host("data/models/box.mlf"));
    // The folder takes over the file's name. A listing compared by names alone would look
    // unchanged.
    temp.MakeFolder("data/models/box.mlf");
    ExpectAgreement(probe, temp, "file became a folder");
    fs::remove(temp.Host("link.txt"));
    // The link keeps its name while its target changes from a file to a folder.
    fs::create_symlink("data", temp.Host("link.txt"));
    ExpectAgreement(probe, temp, "link now names a folder");
    fs::remove(temp.Host("readme"));
    fs::create_directory(temp.Host("readme"));
    ExpectAgreement(probe, temp, "readme now a folder");
}

TEST(LooseFileProbe, KeepsSettledListingsAndTakesChangedOnesAgain)
{
    TempFolder temp;
    temp.WriteFile("data/a.txt", "a");
    struct stat st;
    ASSERT_EQ(stat(temp.Host("data").c_str(), &st), 0);
    // Zero nanoseconds are taken as a sign of whole-second times, for which the short wait below
    // would not be enough.
    if (st.st_mtim.tv_nsec == 0)
        GTEST_SKIP() << "whole-second time stamps: listings settle only seconds later";
    LooseFileProbe probe(temp.Win());
    LetTheTickPass();
    EXPECT_TRUE(probe.IsPlainFile("data\\a.txt"));
    const unsigned scans = probe.GetScanCount();
    EXPECT_EQ(scans, 2u); // the top folder and data
    // The file does not exist, and that too must be answered from the kept listings.
    EXPECT_FALSE(probe.IsPlainFile("DATA\\b.txt"));
    EXPECT_TRUE(probe.IsPlainFile("Data\\A.TXT"));
    EXPECT_EQ(probe.GetScanCount(), scans) << "nothing changed: no folder is listed again";

    temp.WriteFile("data/B.txt", "b");
    EXPECT_TRUE(probe.IsPlainFile("DATA\\b.txt"));
    // Adding a file changes the time of "data" but not of the folder above it, so one more listing
    // is enough.
    EXPECT_EQ(probe.GetScanCount(), scans + 1) << "only the changed folder is listed again";
}

TEST(LooseFileProbe, TopFoldersItCannotKeepAreAskedDirectly)
{
    TempFolder temp;
    temp.WriteFile("Top/file.txt", "x");
    std::string upper = temp.Win() + "\\TOP";

    // The top folder spelt in another case, and one that goes away later.
    LooseFileProbe other(upper);
    EXPECT_TRUE(other.IsPlainFile("FILE.TXT"));
    LooseFileProbe gone(temp.Win() + "\\Top");
    EXPECT_TRUE(gone.IsPlainFile("file.txt"));
    fs::remove_all(temp.Host("Top"));
    EXPECT_FALSE(gone.IsPlainFile("file.txt"));
    temp.WriteFile("top/File.txt", "y");
    EXPECT_TRUE(other.IsPlainFile("file.txt"));
    // This probe took no listing at all, which is why it finds the folder made again as "top".
    EXPECT_EQ(other.GetScanCount(), 0u);

    // A folder that can be listed but not entered (root enters any folder).
    if (geteuid() != 0) {
        temp.WriteFile("locked/in.txt", "z");
        // Read permission without execute lets the names be listed, but the files inside cannot be
        // examined.
        fs::permissions(temp.Host("locked"), fs::perms::owner_read);
        LooseFileProbe probe(temp.Win());
        EXPECT_EQ(probe.IsPlainFile("locked\\in.txt"), Direct(temp, "locked\\in.txt"));
        EXPECT_FALSE(probe.IsPlainFile("locked\\in.txt"));
        // Gives the rights back so that the folder can be entered again.
        fs::permissions(temp.Host("locked"), fs::perms::owner_all);
    }
}

} // namespace
