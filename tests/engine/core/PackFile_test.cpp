/*
 * Builds small pack files with Forge::BuildPack in a temporary folder, opens them with PackFile
 * and checks lookups, contents and failures. Damaged packs are made either through PackOptions or
 * by patching the built bytes, and must make the constructor throw. The reason for a failure is
 * read back from the shared log, where it takes up the last two records. The later tests cover
 * name matching, folder searches and a pack too large to be kept in memory.
 */
#include "engine/core/PackFile.h"

#include <gtest/gtest.h>

#include "content/forge/PackWriter.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

Forge::PackEntry Entry(const std::string& name, const std::string& data)
{
    Forge::PackEntry entry;
    entry.name = name;
    entry.data.assign(data.begin(), data.end());
    return entry;
}

// Gives "<absent>" for an unknown name, which keeps it apart from an entry that exists but is
// empty and gives "". The size is asked for first because Read takes no length and relies on the
// buffer being large enough.
std::string ReadEntry(PackFile& pack, const std::string& name)
{
    uint32_t size = 0;
    if (!pack.GetSize(name, size))
        return "<absent>";
    std::string bytes(size, '\0');
    pack.Read(name, bytes.data());
    return bytes;
}

struct PackTest : ::testing::Test {
    TempFolder dir;
    MessageManager log{"T", false, false, "", ""};

    // Each call overwrites the same p.pak, so a test works with one built pack at a time. The
    // returned path is in the form the log messages quote.
    std::string Make(const std::vector<Forge::PackEntry>& entries, const Forge::PackOptions& options = {})
    {
        dir.WriteFile("p.pak", Forge::BuildPack(entries, options));
        return dir.Win("p.pak");
    }
    // The two pieces of the failure line, as the log recorded them.
    std::string FailureLine()
    {
        const unsigned n = log.GetRecordCount();
        // The count is unsigned, so with fewer than two records n - 2 would wrap round to a huge
        // index.
        if (n < 2)
            return "";
        return log.GetRecord(n - 2).text + log.GetRecord(n - 1).text;
    }
};

} // namespace

TEST_F(PackTest, RejectsDamagedHeaders)
{
    // Each text names the pack and what is wrong with it.
    const std::vector<Forge::PackEntry> one{Entry("a", "xyz")};
    // The size comes from an unaltered build. The length cases change only what the header claims,
    // so the messages set this size against size + 1 or size - 1.
    const uint32_t size = static_cast<uint32_t>(Forge::BuildPack(one).size());
    const std::string of = " of \"" + dir.Win("p.pak") + "\" ";
    struct Case {
        const char* what;
        Forge::PackOptions options;
        std::string error;
    } cases[] = {
        {"length one more",
         {"KEPAK", 100, 1, false},
         "Incorrect pack file format" + of + "(" + std::to_string(size) + " bytes, its header says " +
             std::to_string(size + 1) + ")"},
        {"length one less",
         {"KEPAK", 100, -1, false},
         "Incorrect pack file format" + of + "(" + std::to_string(size) + " bytes, its header says " +
             std::to_string(size - 1) + ")"},
        {"magic", {"KEPAX", 100, 0, false}, "Incorrect pack file format" + of + "(not a pack)"},
        {"version", {"KEPAK", 101, 0, false}, "Incorrect pack file version" + of + "(101), current is 100"},
    };
    for (const Case& c : cases) {
        const std::string path = Make(one, c.options);
        std::string failure;
        try {
            // The constructor has to throw; if it returns, the next line reports the case by name
            // and the loop carries on.
            PackFile pack(&log, path, &failure);
            ADD_FAILURE() << c.what;
        } catch (const Error& error) {
            // The exception itself carries no text: the reason goes to the log and to the failure
            // string.
            EXPECT_EQ(error.GetText(), "") << c.what;
        }
        // The log wraps the reason in a prefix and "!\n", while the failure string holds the bare
        // reason.
        EXPECT_EQ(FailureLine(), "......Error: " + c.error + "!\n") << c.what;
        EXPECT_EQ(failure, c.error) << c.what;
    }
    // Writing a failure line in two pieces must leave newline mode switched on.
    EXPECT_TRUE(log.GetNewlineMode());

    // The full header is 13 bytes: 4 of length, 5 of magic and 4 of version. This file stops at
    // 12, and its length field also says 12, so the short read is the only thing wrong. The
    // explicit 12 is needed because the literal contains zeros.
    dir.WriteFile("short.pak", std::string("\x0C\0\0\0KEPAK\x64\0\0", 12));
    EXPECT_THROW(PackFile(&log, dir.Win("short.pak")), Error);
    EXPECT_EQ(FailureLine(), "......Error: Failed to read 13 bytes from \"" + dir.Win("short.pak") + "\" file!\n");

    EXPECT_THROW(PackFile(&log, dir.Win("missing.pak")), Error);
    EXPECT_EQ(FailureLine(), "......Error: Failed to open \"" + dir.Win("missing.pak") + "\" file!\n");
}

TEST_F(PackTest, RejectsCountsTheFileCannotHold)
{
    std::vector<uint8_t> bytes = Forge::BuildPack({Entry("a", "x")});
    // The entry count sits right behind the 13-byte header, in bytes 13 to 16.
    bytes[13] = bytes[14] = bytes[15] = bytes[16] = 0xFF; // 4 billion entries
    dir.WriteFile("p.pak", bytes);
    EXPECT_THROW(PackFile(&log, dir.Win("p.pak")), Error);
    EXPECT_EQ(FailureLine(), "......Error: Incorrect pack file format of \"" + dir.Win("p.pak") +
                                 "\" (4294967295 files cannot fit in it)!\n");

    // A count that fits the length check but runs out of names mid-way.
    bytes[13] = 2;
    // The count is stored low byte first, so this makes it 2, one more than the pack was built
    // with.
    bytes[14] = bytes[15] = bytes[16] = 0;
    dir.WriteFile("p.pak", bytes);
    EXPECT_THROW(PackFile(&log, dir.Win("p.pak")), Error);
}

TEST_F(PackTest, LooksUpNamesWithoutCase)
{
    Forge::PackEntry past = Entry("data\\past.bin", "");
    // The table is made to claim 1000 bytes from offset 10, far more than this small file holds.
    past.overrideTable = true;
    past.offset = 10;
    past.size = 1000;
    const std::string path = Make({Entry("DATA\\Models\\Box.MLF", "box"), Entry("data\\models\\box.mlf", "second"),
                                   Entry("data\\empty", ""), past, Entry("data\\after", "ok")},
                                  {"KEPAK", 100, 0, true});
    PackFile pack(&log, path);
    EXPECT_EQ(log.GetRecord(0).text, "...Pack file " + path + " found...\n");
    // This is the count from the table, with the duplicate and the bad entry included.
    // GetEntryCount below gives 3, because both of those are gone by then.
    EXPECT_EQ(log.GetRecord(1).text, "......It contains 5 files...\n");
    EXPECT_EQ(ReadEntry(pack, "data\\models\\box.mlf"), "box"); // the first of two wins
    EXPECT_EQ(ReadEntry(pack, "Data\\MODELS\\box.Mlf"), "box");
    EXPECT_TRUE(pack.Contains("DATA\\EMPTY"));
    EXPECT_EQ(ReadEntry(pack, "data\\empty"), "");
    // Only case is folded: a forward slash does not match a backslash.
    EXPECT_EQ(ReadEntry(pack, "data/models/box.mlf"), "<absent>");
    // The entry past the end is dropped at open, with an error in the log.
    EXPECT_FALSE(pack.Contains("data\\past.bin"));
    EXPECT_EQ(ReadEntry(pack, "data\\after"), "ok");
    bool logged = false;
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        logged |= log.GetRecord(i).type == MessageType::Error &&
                  log.GetRecord(i).text.find("data\\past.bin") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(pack.GetEntryCount(), 3u);
    // The dropped name is remembered, so Read can throw for a damaged entry instead of answering
    // false as it does for an absent one.
    EXPECT_TRUE(pack.IsPastEnd("DATA\\PAST.BIN"));
    EXPECT_THROW(pack.Read("data\\past.bin", nullptr), FileError);

    // Closing twice is allowed, and afterwards lookups and reads answer false instead of throwing.
    pack.Close();
    pack.Close();
    EXPECT_FALSE(pack.Contains("data\\after"));
    char byte;
    EXPECT_FALSE(pack.Read("data\\after", &byte));
}

TEST_F(PackTest, FindFilesUnderFolder)
{
    // "data\profiles.prf" starts with the folder's name but lies beside the folder, so neither
    // search may return it.
    PackFile pack(&log, Make({Entry("data\\profiles\\a.prf", "1"), Entry("data\\profiles\\old\\b.PRF", "2"),
                              Entry("data\\profiles.prf", "3"), Entry("data\\profiles\\c.txt", "4")}));
    // Results are appended, so what the list already holds must survive.
    std::vector<std::string> list{"keep"};
    pack.FindFiles("data\\profiles", "*.prf", list);
    // Subfolders are searched too, and names come back in lower case: b.PRF is listed as b.prf.
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "data\\profiles\\a.prf", "data\\profiles\\old\\b.prf"}));
    list.clear();
    // A trailing backslash on the folder is accepted; the three hits are a.prf, b.prf and c.txt.
    pack.FindFiles("DATA\\Profiles\\", "*", list);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(PackTest, StreamedPackReadsEntries)
{
    // Over 8 MiB, so the pack stays on disk and each read seeks.
    std::string big(8388608 + 100, 'b');
    // Distinct first and last bytes make a read that is shifted by one show up among the identical
    // filler.
    big[0] = 'B';
    big.back() = 'E';
    const std::string path = Make({Entry("big", big), Entry("tail", "end")});
    PackFile pack(&log, path);
    // Reading tail, big and tail again moves backwards in the file, which fails if a read relies
    // on where the previous one stopped.
    EXPECT_EQ(ReadEntry(pack, "tail"), "end");
    EXPECT_EQ(ReadEntry(pack, "big"), big);
    EXPECT_EQ(ReadEntry(pack, "tail"), "end");
}
