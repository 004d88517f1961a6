// The high-score table over a temporary user folder: file bytes, ranking and
// trimming per key, and what happens to a file that cannot be read.
#include <gtest/gtest.h>

#include "content/forge/HighScoresWriter.h"
#include "framework/players/HighScoresTable.h"
#include "framework/PlayerFileRig.h"
#include "platform/files/FileSystem.h"
#include "support/LogChecks.h"

#include <cerrno>
#include <cstring>

using namespace GameFramework;

namespace {

struct HighScoresTest : ::testing::Test, PlayerFileRig {
    // Each call builds a new table that reads the file in the user folder, so a second call shows
    // what was really saved. The maximum applies to each key's list, not to the whole table.
    std::unique_ptr<HighScoresTable> Open(int32_t maximum = 10)
    {
        return std::make_unique<HighScoresTable>(&log, &files, maximum, temp.Win());
    }
    // Lists one key's scores in the order the table holds them, without sorting, so the tests can
    // see the ranking itself.
    std::vector<int32_t> Scores(const HighScoresTable& table, int32_t key) const
    {
        std::vector<int32_t> scores;
        for (uint32_t i = 0; i < table.GetCount(key); ++i)
            scores.push_back(table.GetEntry(key, static_cast<int32_t>(i))->score);
        return scores;
    }
};

TEST_F(HighScoresTest, FirstRunWritesEmptyTableOf21Bytes)
{
    // Opening without a file writes the empty table at once, before anything is added.
    auto table = Open();
    EXPECT_EQ(Bytes("high_scores.hsf"), Forge::BuildHighScores(0, {}));
    EXPECT_EQ(Bytes("high_scores.hsf").size(), 21u);
    EXPECT_FALSE(HostExists("high_scores.hsf.bak"));

    HighScoreEntry* added = table->AddEntry(u"Anna", 0, 300);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->order, 0u);
    // The entry is on disk as soon as AddEntry returns, while the table is still open.
    EXPECT_EQ(Bytes("high_scores.hsf"), Forge::BuildHighScores(1, {{u"Anna", 0, 300, 0}}));

    auto again = Open();
    ASSERT_EQ(again->GetCount(0), 1u);
    EXPECT_EQ(again->GetEntry(0, 0)->name, u"Anna");
    EXPECT_EQ(again->GetNextOrder(), 1u);
}

TEST_F(HighScoresTest, TiesGoToTheOlderEntryOnAFullList)
{
    auto fresh = Open();
    for (int i = 0; i < 10; ++i)
        fresh->AddEntry(u"p", 0, 950 - 50 * i); // 950 .. 500
    const std::vector<int32_t> before = Scores(*fresh, 0);
    const uint32_t order = fresh->GetNextOrder();

    // 500 equals the lowest score on the full list, so the newcomer loses the tie and gets null.
    EXPECT_EQ(fresh->AddEntry(u"late", 0, 500), nullptr);
    EXPECT_EQ(Scores(*fresh, 0), before);
    // Even a refused entry uses up an order number.
    EXPECT_EQ(fresh->GetNextOrder(), order + 1);

    // One point more is enough: 501 pushes out the old 500 and takes the last place, and the list
    // stays at 10.
    HighScoreEntry* better = fresh->AddEntry(u"better", 0, 501);
    ASSERT_NE(better, nullptr);
    EXPECT_EQ(fresh->GetCount(0), 10u);
    EXPECT_EQ(fresh->GetEntry(0, 9)->score, 501);
}

TEST_F(HighScoresTest, KeysKeepTheirOwnListsInOneTable)
{
    temp.WriteFile("high_scores.hsf", Forge::BuildHighScores(9, {{u"a", 1, 10, 0},
                                                                 {u"b", 0, 5, 1},
                                                                 {u"c", 1, 50, 2},
                                                                 {u"d", 0, 70, 3},
                                                                 {u"e", 0, 60, 4},
                                                                 {u"f", 0, 80, 5}}));
    auto table = Open(3);
    // File order until the next addition sorts.
    EXPECT_EQ(Scores(*table, 0), (std::vector<int32_t>{5, 70, 60, 80}));
    EXPECT_EQ(table->GetEntry(0, 3)->name, u"f");
    EXPECT_EQ(table->GetEntry(0, 4), nullptr);
    EXPECT_EQ(table->GetEntry(2, 0), nullptr);

    // With 65 added, the order is 80, 70, 65, 60, 5, and the cut to three drops the last two.
    table->AddEntry(u"g", 0, 65);
    EXPECT_EQ(Scores(*table, 0), (std::vector<int32_t>{80, 70, 65}));
    EXPECT_EQ(Scores(*table, 1), (std::vector<int32_t>{50, 10})); // other keys untouched

    // Points compare unsigned: a score past the signed range ranks first.
    const int32_t huge = static_cast<int32_t>(0x80000000u);
    ASSERT_NE(table->AddEntry(u"h", 0, huge), nullptr);
    EXPECT_EQ(Scores(*table, 0), (std::vector<int32_t>{huge, 80, 70}));
}

TEST_F(HighScoresTest, UnreadableFileIsKeptAsBackupBeforeTheEmptyTable)
{
    std::vector<uint8_t> shortRead = Forge::BuildHighScores(0, {}, 101);
    // The count fills the last four of the 21 bytes, lowest byte first, so setting byte 17 is
    // enough to claim 5 entries.
    shortRead[17] = 5; // count 5 with no entries
    const std::vector<std::vector<uint8_t>> bad = {
        Forge::BuildHighScores(1, {{u"x", 0, 5, 0}}, 102), // newer version
        {1, 2, 3},                                         // too short for a header
        shortRead,
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::vector<uint8_t>& bytes = bad[i];
        temp.WriteFile("high_scores.hsf", bytes);
        auto table = Open();
        EXPECT_EQ(table->GetCount(0), 0u) << i;
        // The backup holds the bytes of this round, so it replaces the one from the round before.
        EXPECT_EQ(Bytes("high_scores.hsf.bak"), bytes) << i;
        EXPECT_EQ(Bytes("high_scores.hsf").size(), 21u) << i;
    }
}

TEST_F(HighScoresTest, AFileThatCannotBeOpenedIsLeftAsItIs)
{
    // Injected, as root ignores permission bits.
    const std::vector<uint8_t> good = Forge::BuildHighScores(2, {{u"Ann", 0, 70, 0}, {u"Bob", 0, 60, 1}});
    temp.WriteFile("high_scores.hsf", good);
    {
        // The refusal ends with this block, so the file can be read back afterwards.
        Platform::ScopedReadRefusal refused(temp.Win("high_scores.hsf"), EACCES);
        auto table = Open();
        EXPECT_EQ(table->GetCount(0), 0u);
        EXPECT_NE(table->AddEntry(u"Cid", 0, 90), nullptr); // the game runs on
    }
    // The added entry stayed in memory only. Saving it would have replaced two good scores that
    // merely could not be read this time.
    EXPECT_EQ(Bytes("high_scores.hsf"), good);
    EXPECT_FALSE(HostExists("high_scores.hsf.bak"));
    EXPECT_TRUE(LogHolds(log, temp.Win("high_scores.hsf") + "\" cannot be read (" + std::strerror(EACCES) + ")"));
}

TEST_F(HighScoresTest, AFolderInPlaceOfTheFileIsToldOnceWithItsCause)
{
    temp.MakeFolder("high_scores.hsf");
    auto table = Open();
    table->AddEntry(u"Ann", 0, 70);
    table->AddEntry(u"Bob", 0, 60);
    EXPECT_EQ(table->GetCount(0), 2u); // kept in memory
    // Opening the table and adding two entries all meet the same folder, yet only one error may be
    // logged.
    EXPECT_EQ(LogErrorCount(log), 1u);
    EXPECT_TRUE(LogHolds(log, "High scores not saved: Failed to write \"" + temp.Win("high_scores.hsf") + "\" file (" +
                                  std::strerror(EISDIR) + ")"));
}

} // namespace
