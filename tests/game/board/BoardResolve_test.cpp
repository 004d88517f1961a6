// Destruction, bonus spawns, the fall, the refill, cascades, and seeded
// games through the real rules.
#include "tests/game/board/BoardRig.h"

#include <algorithm>
#include <map>

namespace BoardTest {
namespace {

using Resolve = BoardRig;

struct Placed {
    int column, row;
    BonusKind kind;
};

std::multiset<BonusKind> BonusesOnBoard(const Board& board)
{
    std::multiset<BonusKind> kinds;
    for (const Item* item : board.GetItems())
        if (item && item->GetBonus())
            kinds.insert(item->GetBonus()->GetKind());
    return kinds;
}

TEST_F(Resolve, TheSpawnTableDecidesTheBonusAndASpawnLapsesWhenTheFallFillsItsCell)
{
    using K = BonusKind;
    struct Case {
        const char* name;
        std::vector<std::string> types; // top row first
        int startColumn, startRow;
        std::vector<Placed> bonusesBefore;
        std::multiset<K> after;
    };
    const Case cases[] = {
        {"four in the top row", {"211112", "340340", "023023"}, 1, 2, {}, {K::ItemDestruction}},
        {"four under items: the fall fills the spawn", {"023023", "340340", "211112"}, 1, 0, {}, {}},
        {"five in the top row", {"2111112", "3403403", "0230230"}, 1, 2, {}, {K::CombinationDestruction}},
        {"three, no bonus", {"3411143", "0230230"}, 2, 1, {}, {}},
        {"two bonuses hit",
         {"3411143", "0230230"},
         2,
         1,
         {{2, 1, K::ItemDestruction}, {4, 1, K::ItemDestruction}},
         {K::ColorDestruction}},
        {"two hits with a colour bonus among them",
         {"3411143", "0230230"},
         2,
         1,
         {{2, 1, K::ItemDestruction}, {4, 1, K::ColorDestruction}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cells;
        for (const std::string& line : c.types)
            cells.push_back(std::string(line.size(), 'o'));
        Build(cells);
        Arrange(c.types);
        for (const Placed& p : c.bonusesBefore) {
            Item* item = board->GetItem(At(p.column, p.row));
            item->SetBonus(bonuses->CreateBonus(p.kind, item->GetType()));
        }
        board->DestroyAt(At(c.startColumn, c.startRow));
        ASSERT_EQ(board->GetPendingGroups().size(), 1u);
        Frame();
        EXPECT_GT(board->destroyedThisFrame, 0u);
        EXPECT_EQ(BonusesOnBoard(*board), c.after);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(ItemsConsistent());
        TearDown();
        SetUp();
    }
}

TEST_F(Resolve, ItemsFallTowardRowZeroButNeverPastLocksHolesOrBusyItems)
{
    Build({"ooo", "ooo", "ox.", "ooo", "ooo"});
    Arrange({"230", "402", "34 ", "023", "111"});
    std::map<std::pair<int, int>, Item*> before;
    for (Cell* cell : board->GetCells())
        before[{cell->GetColumn(), cell->GetRow()}] = board->GetItem(cell);
    board->DestroyAt(At(0, 0));
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    auto was = [&](int c, int r) { return before[{c, r}]; };
    // Column 0 falls one row; the top cell is refilled.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(board->GetItem(At(0, r)), was(0, r + 1)) << r;
    EXPECT_EQ(board->GetItem(At(0, 0))->GetState(), ItemState::Moving);
    // Column 1: nothing passes the locked cell; the cell under it is refilled.
    EXPECT_EQ(board->GetItem(At(1, 0)), was(1, 1));
    EXPECT_NE(board->GetItem(At(1, 1)), was(1, 2));
    EXPECT_FALSE(board->GetItem(At(1, 1))->IsActive()); // new, waiting to appear
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(board->GetItem(At(1, r)), was(1, r));
    // Column 2: the hole interrupts it.
    EXPECT_EQ(board->GetItem(At(2, 0)), was(2, 1));
    EXPECT_EQ(board->GetItem(At(2, 3)), was(2, 3));
    EXPECT_EQ(board->GetItem(At(2, 4)), was(2, 4));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
    TearDown();
    SetUp();

    // A busy item holds up everything above it.
    Build({"ooo", "ooo", "ooo", "ooo"});
    Arrange({"402", "340", "023", "111"});
    Item* busy = Fresh(At(0, 2), 3);
    Item* above = board->GetItem(At(0, 3));
    Item* below = board->GetItem(At(0, 1));
    board->DestroyAt(At(0, 0));
    Frame();
    EXPECT_EQ(board->GetItem(At(0, 2)), busy);
    EXPECT_EQ(board->GetItem(At(0, 3)), above);
    EXPECT_EQ(board->GetItem(At(0, 0)), below);
    EXPECT_FALSE(board->GetItem(At(0, 1))->IsActive()); // refilled under it, waits for the fall
    ASSERT_TRUE(Settle());
}

TEST_F(Resolve, ARefillMakesNoLineUnlessEveryTypeWouldAndThenTheCascadeFindsItAtOnce)
{
    Build({"xxoxx", "ooooo"}, 2);
    Arrange({"00-11", "-111-"});
    board->DestroyAt(At(1, 0));
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    ASSERT_NE(board->GetItem(At(2, 1)), nullptr);
    EXPECT_TRUE(board->IsCellInMatch(At(2, 1)));
    EXPECT_FALSE(board->GetPendingGroups().empty());
    // Every other refilled cell avoided a line.
    board->FindChains(3);
    for (uint32_t k = 0; k < board->GetChainCount(); ++k) {
        const std::vector<Cell*>& chain = board->GetChain(k);
        EXPECT_NE(std::find(chain.begin(), chain.end(), At(2, 1)), chain.end());
    }
}

TEST_F(Resolve, FillBoardLeavesNoLineOnBoardsOfThreeOrMoreTypes)
{
    struct Case {
        std::vector<std::string> cells;
        int32_t types;
    };
    const std::vector<Case> cases = {
        {{"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo",
          "ooooooooo"},
         3},
        {{"oo.oooo", "oxoooxo", "ooo.ooo", "ooooooo", ".oooxoo"}, 4},
        {{"oooooo", "oooooo", "oooooo"}, 5},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u, 1234u}) {
            SCOPED_TRACE(seed);
            Build(c.cells, c.types, seed);
            for (int round = 0; round < 2; ++round) {
                board->FindChains(3);
                EXPECT_EQ(board->GetChainCount(), 0u);
                for (const Cell* cell : board->GetCells()) {
                    const Item* item = board->GetItem(cell);
                    ASSERT_NE(item, nullptr);
                    EXPECT_TRUE(item->IsActive());
                    EXPECT_EQ(item->HasLockedLook(), cell->IsLocked());
                }
                EXPECT_TRUE(ItemsConsistent());
                board->FillBoard(); // a second filling replaces every item
            }
            ASSERT_TRUE(Settle());
            TearDown();
            SetUp();
        }
    }
}

TEST_F(Resolve, APendingGroupDestroysOnlyTheItemsItMarked)
{
    // A row line and a column line share the top cell (2, 4); the column's
    // group waits for an appearing item while the row's group destroys the
    // shared item and a new one takes its cell.
    Build({"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"});
    Arrange({"11134", "23140", "40123", "12340", "34012"});
    Item* waiting = Fresh(At(2, 2), 1);
    board->DestroyAt(At(0, 4));
    board->DestroyAt(At(2, 2));
    ASSERT_EQ(board->GetPendingGroups().size(), 2u);
    EXPECT_EQ(board->GetPendingGroups()[0]->cells.size(), 3u);
    EXPECT_EQ(board->GetPendingGroups()[1]->cells.size(), 3u);
    Frame();
    EXPECT_EQ(board->destroyedThisFrame, 3u);
    Item* newcomer = board->GetItem(At(2, 4));
    ASSERT_NE(newcomer, nullptr);
    ASSERT_EQ(board->GetPendingGroups().size(), 1u);

    uint32_t destroyed = 0;
    for (int k = 0; k < 40 && !board->GetPendingGroups().empty(); ++k) {
        Frame();
        destroyed += board->destroyedThisFrame;
        // The marked item stays put and busy after it has finished appearing.
        if (waiting->GetState() == ItemState::Idle && !board->GetPendingGroups().empty()) {
            EXPECT_TRUE(waiting->IsBusy());
            EXPECT_EQ(board->GetItem(At(2, 2)), waiting);
        }
    }
    EXPECT_EQ(destroyed, 2u);
    EXPECT_EQ(board->GetItem(At(2, 4)) == newcomer || newcomer->GetState() == ItemState::Moving, true);
    EXPECT_NE(newcomer->GetState(), ItemState::Destroying);
    EXPECT_TRUE(newcomer->IsAlive());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
}

TEST_F(Resolve, ACascadeRunOfFourMakesFourGroupsAndWaitsForTheFallenItem)
{
    Build({"oooo", "oooo", "oooo", "oooo"});
    Arrange({"2312", "3243", "2342", "1141"});
    Item* faller = board->GetItem(At(2, 3));
    board->DestroyAt(At(2, 0));
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    EXPECT_EQ(board->GetItem(At(2, 0)), faller);
    EXPECT_EQ(board->GetPendingGroups().size(), 4u);
    EXPECT_TRUE(board->movePairs.empty());
    Frame();
    EXPECT_EQ(board->destroyedThisFrame, 0u); // the fallen item is still walking
    uint32_t destroyed = 0;
    for (int k = 0; k < 60 && !board->GetPendingGroups().empty(); ++k) {
        Frame();
        destroyed += board->destroyedThisFrame;
    }
    EXPECT_EQ(destroyed, 4u);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
    EXPECT_FALSE(board->movePairs.empty());
}

// Seeded play through the clicks and the real rules, the reshuffle included:
// the turns pick a recorded move mostly, any neighbour sometimes.
class SeededGame : public BoardRig {
protected:
    void PlayTurn()
    {
        Cell* first = nullptr;
        Cell* second = nullptr;
        if (board->GetMoveCount() > 0 && RandomIndex(4) != 0) {
            const uint32_t k = RandomIndex(board->GetMoveCount());
            first = board->GetMoveFirstCell(k);
            second = board->GetMoveSecondCell(k);
        } else {
            first = board->GetCells()[RandomIndex(static_cast<uint32_t>(board->GetCells().size()))];
            second = board->GetNeighbour(first, static_cast<int>(RandomIndex(4)));
        }
        if (!first || !second || first->IsLocked() || second->IsLocked())
            return;
        Click(first);
        Click(second);
        ++swaps;
    }

    // One frame with the invariants every frame keeps.
    void CheckedFrame()
    {
        const uint32_t soulsBefore = board->soulsCollected;
        const int32_t scoreBefore = score.GetScore();
        if (board->GetMoveCount() == 0 && board->GetPendingGroups().empty() && !board->IsEnded() &&
            std::all_of(board->GetItems().begin(), board->GetItems().end(),
                        [](const Item* item) { return item && item->IsReady(); }))
            ++reshuffles;
        Frame();
        const uint32_t d = board->destroyedThisFrame;
        destroyed += d;
        ASSERT_EQ(board->destroyedScreenPositions.size(), d);
        ASSERT_GE(board->soulsCollected, soulsBefore);
        ASSERT_LE(board->soulsCollected, board->soulsTarget);
        ASSERT_GE(score.GetScore() - scoreBefore, static_cast<int32_t>(10 * d));
        if (d > 0 && board->GetPendingGroups().empty() && !board->IsEnded()) {
            // The cascade has ended: no line is left standing.
            board->FindChains(3);
            ASSERT_EQ(board->GetChainCount(), 0u);
        }
        if (board->complete) {
            ASSERT_TRUE(board->GetPendingGroups().empty());
            ASSERT_EQ(board->soulsCollected, board->soulsTarget);
        }
    }

    // Frames until the board is calm again, or the level has ended.
    void Finish()
    {
        for (int k = 0; k < 600 && !board->IsEnded() && !(Calm() && board->GetMoveCount() > 0); ++k) {
            CheckedFrame();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_TRUE(board->IsEnded() || (Calm() && board->GetMoveCount() > 0));
    }

    // Every item is placed once, free, or on its way back to the pool, and
    // a calm board holds an item in every cell.
    void CheckItems()
    {
        ASSERT_TRUE(ItemsConsistent());
        for (const Cell* cell : board->GetCells())
            ASSERT_NE(board->GetItem(cell), nullptr);
        std::set<const Item*> placed(board->GetItems().begin(), board->GetItems().end());
        for (const Item* item : items->GetFreeItems())
            ASSERT_TRUE(item == nullptr || placed.count(item) == 0);
    }

    uint32_t swaps = 0;
    uint32_t destroyed = 0;
    uint32_t reshuffles = 0; // frames that began ready to reshuffle
};

// Thousands of swaps: no item is lost or placed twice, no line outlives its
// cascade, and the souls and the score only grow.
TEST_F(SeededGame, ALongGameKeepsEveryItemAndLeavesNoLine)
{
    Build({"ooooooooo", "oooxooooo", "oo.oooooo", "ooooooxoo", "ooooooooo", "oxooo.ooo", "ooooooooo", "ooooooooo",
           "ooooxoooo"},
          4, 99, true, 1000000, 600);
    ASSERT_TRUE(Settle());
    SetRandomSeed(4242);
    for (int turn = 0; turn < 2000; ++turn) {
        SCOPED_TRACE(turn);
        PlayTurn();
        Finish();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(board->IsEnded());
        board->SetSelectedCell(nullptr);
        CheckItems();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(swaps, 1000u);
    EXPECT_GT(destroyed, 3000u);
    EXPECT_GT(board->soulsCollected, 1000u);
    EXPECT_LE(items->GetAllItems().size(), 6 * board->GetCells().size());
    RecordProperty("reshuffles", static_cast<int>(reshuffles));
}

// A timed game to its target on a small board of five types, which often
// runs out of moves: the level completes exactly when the souls reach the
// target at a cascade's end, and the board then empties for good.
TEST_F(SeededGame, AGameCompletesWhenTheSoulsReachTheTarget)
{
    Build({"ooooo", "ooxoo", "ooooo", "oo.oo", "ooooo"}, 5, 5, false, 60, 100000);
    ASSERT_TRUE(Settle());
    SetRandomSeed(77);
    for (int turn = 0; turn < 400 && !board->IsEnded(); ++turn) {
        SCOPED_TRACE(turn);
        PlayTurn();
        Finish();
        ASSERT_FALSE(HasFatalFailure());
        if (!board->IsEnded()) {
            board->SetSelectedCell(nullptr);
            CheckItems();
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    ASSERT_TRUE(board->complete);
    EXPECT_FALSE(board->failed);
    EXPECT_GT(reshuffles, 0u);
    RecordProperty("reshuffles", static_cast<int>(reshuffles));
    EXPECT_EQ(board->soulsCollected, 60u);
    EXPECT_GT(score.GetScore(), static_cast<int32_t>(10 * destroyed) - 1);
    for (int k = 0; k < 20; ++k)
        Frame();
    EXPECT_FALSE(items->HasActiveItems());
    for (const Cell* cell : board->GetCells()) {
        EXPECT_EQ(board->GetItem(cell), nullptr);
        EXPECT_FALSE(cell->IsLocked());
    }
}

} // namespace
} // namespace BoardTest
