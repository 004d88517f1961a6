/*
 * Checks which bytes a name leads to when loose files and pack files offer the same one. Each test
 * lays out a temporary folder, then builds a FileManager on it and goes through Exists, Open or
 * FindFiles. Loose files come first, then packs in order, and names are compared without regard to
 * case and after their dot parts are resolved. Damaged packs, names that leave the base folder,
 * changes on disk and files that outlive the manager are covered too.
 */
#include "engine/core/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "content/forge/PackWriter.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

// Keeps the given order, which matters where two entries share a name.
std::vector<uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<Forge::PackEntry> entries;
    for (const auto& file : files) {
        Forge::PackEntry entry;
        entry.name = file.first;
        entry.data.assign(file.second.begin(), file.second.end());
        entries.push_back(entry);
    }
    return Forge::BuildPack(entries);
}

// Open hands over a plain pointer that the caller owns. Read is called without a count, so a short
// read throws here instead of returning padded text.
std::string ReadAllOf(FileManager& files, const std::string& name)
{
    std::unique_ptr<FileBinary> file(files.Open(name, false));
    std::string bytes(file->GetSize(), '\0');
    file->Read(bytes.data(), file->GetSize());
    return bytes;
}

// There is no manager in the fixture, because the packs have to be on disk before one is
// constructed.
struct FileManagerTest : ::testing::Test {
    TempFolder dir;
    MessageManager log{"T", false, false, "", ""};
};

} // namespace

TEST_F(FileManagerTest, LooseFilesWinThenPacksInOrder)
{
    // Both packs hold x.txt with different text, so the bytes returned show which one served the
    // name. Here a.pak comes before b.pak.
    dir.WriteFile("Data/a.pak", Pack({{"data\\x.txt", "pack a"}, {"data\\only.txt", "only"}}));
    dir.WriteFile("Data/b.pak", Pack({{"data\\x.txt", "pack b"}, {"data\\y.txt", "y from b"}}));
    dir.WriteFile("Data/broken.pak", std::string("not a pack at all"));
    // A folder whose own name ends in ".pak" is searched for packs, while the pack in the folder
    // "plain" stays unseen.
    dir.WriteFile("Data/sub.pak/inner.pak", Pack({{"data\\inner.txt", "inner"}}));
    dir.WriteFile("Data/plain/hidden.pak", Pack({{"data\\hidden.txt", "hidden"}}));
    // Spelled with a small d, unlike the pack folder, so on a host that respects case this is a
    // second folder.
    dir.WriteFile("data/y.txt", std::string("loose y"));

    FileManager files(&log, dir.Win(), "Data");
    EXPECT_EQ(log.GetRecord(0).text, "Initialization of File Manager...\n");
    EXPECT_EQ(files.GetPackCount(), 3u); // a, b and the one in the ".pak" folder
    EXPECT_EQ(ReadAllOf(files, "data\\x.txt"), "pack a");
    EXPECT_EQ(ReadAllOf(files, "data\\y.txt"), "loose y");
    EXPECT_EQ(ReadAllOf(files, "data\\inner.txt"), "inner");
    EXPECT_FALSE(files.Exists("data\\hidden.txt"));
    EXPECT_TRUE(files.Exists("data\\y.txt"));
    EXPECT_TRUE(files.Exists("data\\only.txt"));

    // Mixed case and doubled backslashes fold to the stored key; '/' does not.
    EXPECT_EQ(ReadAllOf(files, "DATA\\\\Only.TXT"), "only");
    EXPECT_FALSE(files.Exists("data/only.txt"));

    const std::string broken = "Incorrect pack file format of \"" + dir.Win("Data\\broken.pak") + "\" (not a pack)";
    bool brokenLogged = false;
    // The error has to follow directly on the progress dots, so neighbouring records are compared.
    // Writing i + 1 on the left also keeps an empty log from wrapping below zero.
    for (unsigned i = 0; i + 1 < log.GetRecordCount(); ++i)
        brokenLogged |= log.GetRecord(i).text == "......" && log.GetRecord(i + 1).text == "Error: " + broken + "!\n";
    EXPECT_TRUE(brokenLogged);
    // One failure is listed, and the other packs were still loaded.
    EXPECT_EQ(files.GetPackFailures(), std::vector<std::string>{broken});
}

TEST_F(FileManagerTest, OpenFailuresAndWriting)
{
    FileManager files(&log, dir.Win(), "Data"); // no pack folder at all
    EXPECT_EQ(files.GetPackCount(), 0u);
    try {
        std::unique_ptr<FileBinary> file(files.Open("data\\none.bin", false));
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetText(), "Failed to open \"" + dir.Win("data\\none.bin") + "\" file");
    }
    {
        // Opening for writing creates the missing folders on the way. The block closes the file
        // before its bytes are checked.
        std::unique_ptr<FileBinary> out(files.Open("save\\deep\\f.bin", true));
        out->Write("abc", 3);
    }
    EXPECT_EQ(dir.ReadFile("save/deep/f.bin"), "abc");
    // An absolute name is used as it is.
    EXPECT_EQ(ReadAllOf(files, dir.Win("save\\deep\\f.bin")), "abc");
    {
        std::unique_ptr<FileTextual> text(files.OpenTextual("cfg.txt", true, TextEncoding::Utf8));
        text->Write("k v");
    }
    // A new UTF-8 text file begins with the byte order mark, ahead of the first text written.
    EXPECT_EQ(dir.ReadFile("cfg.txt"), "\xEF\xBB\xBFk v");
}

TEST_F(FileManagerTest, EntryPastTheEndIsNotServed)
{
    Forge::PackEntry bad;
    bad.name = "data\\bad";
    // Puts the offset and size below into the pack's table in place of the real ones, which yields
    // an entry reaching far beyond the file.
    bad.overrideTable = true;
    bad.offset = 5;
    bad.size = 100000;
    Forge::PackEntry good;
    good.name = "data\\good";
    good.data = {'g'};
    dir.WriteFile("Data/p.pak", Forge::BuildPack({bad, good}));
    FileManager files(&log, dir.Win(), "Data");
    EXPECT_FALSE(files.Exists("data\\bad"));
    EXPECT_THROW(std::unique_ptr<FileBinary>(files.Open("data\\bad", false)), FileError);
    // One bad entry does not make the rest of its pack unusable.
    EXPECT_EQ(ReadAllOf(files, "data\\good"), "g");
}

TEST_F(FileManagerTest, AnEntryPastTheEndKeepsItsNameFromLaterEntries)
{
    // The first entry of a name lies past the end; a later one of the same
    // name, in the same pack or in a later pack, must not stand in for it.
    Forge::PackEntry bad;
    bad.name = "data\\twice";
    bad.overrideTable = true;
    bad.offset = 5;
    bad.size = 100000;
    Forge::PackEntry later;
    // Differs in case but folds to the same key, so it counts as a second entry of that name.
    later.name = "DATA\\Twice";
    later.data = {'w', 'r', 'o', 'n', 'g'};
    dir.WriteFile("Data/a.pak", Forge::BuildPack({bad, later}));
    dir.WriteFile("Data/b.pak", Pack({{"data\\twice", "wrong too"}}));
    FileManager files(&log, dir.Win(), "Data");
    ASSERT_EQ(files.GetPackCount(), 2u);
    EXPECT_FALSE(files.Exists("data\\twice"));
    try {
        std::unique_ptr<FileBinary> file(files.Open("data\\twice", false));
        FAIL() << "served " << file->GetSize() << " bytes";
    } catch (const FileError& error) {
        // The error gives the size from the table and the path of the first pack, which shows that
        // this entry was the one chosen.
        EXPECT_EQ(error.GetText(), "Failed to read 100000 bytes from \"" + dir.Win("Data\\a.pak") + "\" file");
    }
}

TEST_F(FileManagerTest, AFolderNeverHidesAPackedFile)
{
    dir.WriteFile("Data/p.pak", Pack({{"data\\music\\theme.ogg", "packed"}}));
    // An empty folder named like the packed file, as an unpacked tree may leave.
    std::filesystem::create_directories(dir.Host("data/music/theme.ogg"));
    FileManager files(&log, dir.Win(), "Data");
    EXPECT_TRUE(files.Exists("data\\music\\theme.ogg"));
    EXPECT_EQ(ReadAllOf(files, "data\\music\\theme.ogg"), "packed");
    // A folder alone does not count as a file, even though packed files lie below that name.
    EXPECT_FALSE(files.Exists("data\\music"));
}

TEST_F(FileManagerTest, DotPartsResolveAlikeAndNamesMayNotClimbOut)
{
    dir.WriteFile("Data/p.pak", Pack({{"data\\models\\box.mlf", "packed box"}}));
    dir.WriteFile("data/loose.txt", std::string("loose"));
    // Lies beside the temporary folder, not in it. The process id keeps test runs going on at the
    // same time from sharing the file.
    dir.WriteFile("../outside-" + std::to_string(::getpid()) + ".txt", std::string("secret"));
    FileManager files(&log, dir.Win(), "Data");

    struct Found {
        const char* name;
        const char* bytes;
    };
    // The third name passes through a folder x that exists neither on disk nor in the pack, so the
    // dots have to be resolved on the text of the name.
    const Found found[] = {
        {"data\\models\\..\\models\\box.mlf", "packed box"},
        {"data\\.\\models\\box.mlf", "packed box"},
        {".\\data\\models\\x\\..\\box.mlf", "packed box"},
        {"data\\models\\..\\loose.txt", "loose"},
        {"data\\.\\loose.txt", "loose"},
    };
    for (const Found& f : found) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(files.Exists(f.name));
        EXPECT_EQ(ReadAllOf(files, f.name), f.bytes);
    }

    const std::string outside = "outside-" + std::to_string(::getpid()) + ".txt";
    // Each name goes up one level more than it went down. In the last one, "data" and "models" are
    // followed by three steps up. The third uses '/', so the rule does not depend on the
    // separator.
    const std::string climbing[] = {"..\\" + outside, "data\\..\\..\\" + outside, "data/../../" + outside,
                                    "data\\models\\..\\..\\..\\x"};
    for (const std::string& name : climbing) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files.Exists(name));
        EXPECT_THROW(std::unique_ptr<FileBinary>(files.Open(name, false)), FileError);
        // Writing must be refused as well, or the file outside would be emptied as it is opened.
        EXPECT_THROW(std::unique_ptr<FileBinary>(files.Open(name, true)), FileError);
    }
    EXPECT_EQ(dir.ReadFile("../" + outside), "secret");
    // The file is outside the temporary folder, so it is removed by hand.
    std::filesystem::remove(dir.Host("../" + outside));
}

TEST_F(FileManagerTest, FindFilesMergesWithoutDuplicates)
{
    dir.WriteFile("Data/p.pak", Pack({{"profiles\\Anna.prf", "1"}, {"profiles\\bob.prf", "2"}}));
    dir.WriteFile("profiles/anna.prf", std::string("loose"));
    dir.WriteFile("profiles/notes.txt", std::string("x"));
    FileManager files(&log, dir.Win(), "Data");

    // FindFiles adds to what the list already holds. The packed bob.prf equals this entry apart
    // from case and is therefore not added again.
    std::vector<std::string> list{"profiles\\BOB.PRF"};
    files.FindFiles("profiles", "*.prf", list);
    // Loose files come with full paths, pack entries with their keys; the
    // caller's entry survives its pack twin.
    EXPECT_EQ(list,
              (std::vector<std::string>{"profiles\\BOB.PRF", dir.Win("profiles\\anna.prf"), "profiles\\anna.prf"}));
}

TEST_F(FileManagerTest, EmptyBaseIsTheExecutableFolder)
{
    FileManager files(&log, "", "no-such-pack-folder");
    // An empty base path is replaced at construction, and a pack folder that does not exist is no
    // obstacle.
    EXPECT_EQ(files.GetBasePath(), GetExecutableDirectory());
}

TEST_F(FileManagerTest, LooseFilesAppearingGoingAndChangingCaseAreSeenAtOnce)
{
    dir.WriteFile("Data/p.pak", Pack({{"data\\ui\\logo.txt", "packed"}}));
    FileManager files(&log, dir.Win(), "Data");
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\logo.txt"), "packed");

    // Each step right after a read, so the folders' listings are fresh.
    dir.WriteFile("DATA/UI/Logo.TXT", std::string("loose"));
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\logo.txt"), "loose");
    // Once the loose file has another name, the packed one must show through again; a remembered
    // listing would still point to the old file.
    std::filesystem::rename(dir.Host("DATA/UI/Logo.TXT"), dir.Host("DATA/UI/other.txt"));
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\logo.txt"), "packed");
    // The case changes on disk and in the name asked for, and the loose file is found again.
    std::filesystem::rename(dir.Host("DATA/UI/other.txt"), dir.Host("DATA/UI/LOGO.txt"));
    EXPECT_EQ(ReadAllOf(files, "data\\UI\\logo.TXT"), "loose");
    std::filesystem::remove(dir.Host("DATA/UI/LOGO.txt"));
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\logo.txt"), "packed");
    EXPECT_TRUE(files.Exists("data\\ui\\logo.txt"));

    // A file the manager writes itself, and the exact spelling winning over another.
    std::unique_ptr<FileBinary>(files.Open("data\\ui\\new.txt", true))->Write("n", 1);
    EXPECT_TRUE(files.Exists("DATA\\UI\\NEW.TXT"));
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\new.txt"), "n");
    dir.WriteFile("data/ui/logo.txt", std::string("exact"));
    EXPECT_EQ(ReadAllOf(files, "data\\ui\\logo.txt"), "exact");
}

TEST_F(FileManagerTest, PackedFilesOwnTheirBytesWhateverOutlivesWhat)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Sizes fall from 6000 to 1000 and each file has its own letter, so bytes left over from
    // another file would be seen.
    for (int i = 0; i < 6; ++i)
        entries.emplace_back("data\\f" + std::to_string(i), std::string(1000 * (6 - i), static_cast<char>('a' + i)));
    dir.WriteFile("Data/p.pak", Pack(entries));
    auto files = std::make_unique<FileManager>(&log, dir.Win(), "Data");

    // Bytes handed back by one file serve the next, smaller or not.
    for (int round = 0; round < 2; ++round)
        for (const auto& entry : entries)
            EXPECT_EQ(ReadAllOf(*files, entry.first), entry.second);

    // Files kept open side by side, some past the manager's end.
    std::vector<std::unique_ptr<FileBinary>> open;
    for (const auto& entry : entries)
        open.emplace_back(files->Open(entry.first, false));
    // Closing a file in the middle frees its bytes while the others stay open. The file opened
    // next must not disturb them.
    open.erase(open.begin() + 2);
    open.emplace_back(files->Open("data\\f0", false));
    // The open files must still deliver their contents without the manager that opened them.
    files.reset();
    // File 2 was closed, and file 0 is open a second time at the end.
    const std::string expected[] = {entries[0].second, entries[1].second, entries[3].second,
                                    entries[4].second, entries[5].second, entries[0].second};
    for (size_t i = 0; i < open.size(); ++i) {
        std::string bytes(open[i]->GetSize(), '\0');
        open[i]->Read(bytes.data(), open[i]->GetSize());
        EXPECT_EQ(bytes, expected[i]) << i;
    }
}
