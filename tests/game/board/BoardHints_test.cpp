// The recorded moves and their hints, the level logic's hint timer, and the
// reshuffle of a board without moves.
#include "tests/game/board/BoardRig.h"

#include <algorithm>

namespace BoardTest {
namespace {

using Hints = BoardRig;

// No swap completes a line: every row and column holds each type once.
const std::vector<std::string> LATIN = {"0123", "1230", "2301", "3012"};

// Whether swapping the two cells completes a line through the first.
bool CompletesLine(Board& board, Cell* cell, Cell* next)
{
    board.SwapItems(cell, next);
    const bool line = board.IsCellInMatch(cell);
    board.SwapItems(cell, next);
    return line;
}

std::size_t IndexOf(const Board& board, const Cell* cell)
{
    const std::vector<Cell*>& cells = board.GetCells();
    return static_cast<std::size_t>(std::find(cells.begin(), cells.end(), cell) - cells.begin());
}

TEST_F(Hints, TheMoveListFollowsTheCellOrderAndStopsAfterTenEntries)
{
    Build({"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo"}, 3, 11);
    ASSERT_TRUE(Settle());
    board->FindMoves();
    const std::vector<Cell*>& pairs = board->movePairs;
    ASSERT_GE(pairs.size(), 10u);
    ASSERT_LE(pairs.size(), 16u);
    ASSERT_EQ(pairs.size() % 2, 0u);
    for (std::size_t k = 0; k < pairs.size(); k += 2) {
        EXPECT_TRUE(CompletesLine(*board, pairs[k], pairs[k + 1])) << k;
        if (k > 0) {
            EXPECT_LE(IndexOf(*board, pairs[k - 2]), IndexOf(*board, pairs[k])) << k;
        }
    }
    // The last cell's pairs began below ten entries; no later cell was tried
    // although later cells have moves too.
    const std::size_t last = IndexOf(*board, pairs[pairs.size() - 2]);
    const std::size_t firstOfLast =
        static_cast<std::size_t>(std::find(pairs.begin(), pairs.end(), board->GetCells()[last]) - pairs.begin());
    EXPECT_LT(firstOfLast, 10u);
    bool laterMove = false;
    for (std::size_t i = last + 1; i < board->GetCells().size() && !laterMove; ++i) {
        Cell* cell = board->GetCells()[i];
        for (int d = 0; d < 4 && !laterMove; ++d) {
            Cell* next = board->GetNeighbour(cell, d);
            laterMove = next && board->GetItem(next)->GetType() != board->GetItem(cell)->GetType() &&
                        CompletesLine(*board, cell, next);
        }
    }
    EXPECT_TRUE(laterMove);
}

TEST_F(Hints, AHintPlaysOnBothItemsOfItsPairOnly)
{
    Build({"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"});
    Arrange({"34012", "12140", "41213", "23401", "01234"});
    ASSERT_GE(board->GetMoveCount(), 1u);
    Item* first = board->GetItem(board->GetMoveFirstCell(0));
    Item* second = board->GetItem(board->GetMoveSecondCell(0));
    board->ShowHint(board->GetMoveCount()); // no such pair
    for (const Item* item : board->GetItems())
        EXPECT_NE(item->GetState(), ItemState::Hinting);
    board->ShowHint(0);
    for (const Item* item : board->GetItems())
        EXPECT_EQ(item->GetState() == ItemState::Hinting, item == first || item == second);
    for (int k = 0; k < 60 && second->GetState() == ItemState::Hinting; ++k)
        Frame();
    ASSERT_NE(second->GetState(), ItemState::Hinting);

    // A pair with an empty cell shows nothing.
    Cell* firstCell = board->GetMoveFirstCell(0);
    items->ReleaseItem(first);
    board->SetItem(firstCell, nullptr);
    board->ShowHint(0);
    EXPECT_NE(second->GetState(), ItemState::Hinting);
}

TEST_F(Hints, TheHintTimerShowsARecordedPairAfterElevenQuietSeconds)
{
    Build({"ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo"}, 3, 3);
    ASSERT_TRUE(Settle());
    ASSERT_GT(board->GetMoveCount(), 1u);
    auto hinting = [&]() {
        std::vector<const Cell*> cells;
        for (const Cell* cell : board->GetCells())
            if (board->GetItem(cell)->GetState() == ItemState::Hinting)
                cells.push_back(cell);
        return cells;
    };

    float idle = 0.0f;
    std::set<uint32_t> shown;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int frames = 0;
        bool hinted = false;
        while (!hinted && frames < 130) {
            Frame();
            ++frames;
            hinted = board->UpdateHintTimer(idle);
        }
        ASSERT_TRUE(hinted);
        EXPECT_GE(frames, 110); // more than 11 s of 0.1 s frames
        EXPECT_LE(frames, 111);
        EXPECT_EQ(idle, 0.0f);
        // Exactly the two cells of one recorded pair.
        const std::vector<const Cell*> cells = hinting();
        ASSERT_EQ(cells.size(), 2u);
        bool listed = false;
        for (uint32_t k = 0; k < board->GetMoveCount(); ++k) {
            const Cell* a = board->GetMoveFirstCell(k);
            const Cell* b = board->GetMoveSecondCell(k);
            if ((a == cells[0] && b == cells[1]) || (a == cells[1] && b == cells[0])) {
                listed = true;
                shown.insert(k);
            }
        }
        EXPECT_TRUE(listed);
    }
    EXPECT_GT(shown.size(), 1u); // a random pair each time

    // A destruction restarts the quiet time; while the cascade runs no pair
    // is recorded, so no hint shows and the quiet time goes on.
    TearDown();
    SetUp();
    Build({"oooo", "oooo", "oooo", "oooo"});
    Arrange({"2312", "3243", "2342", "1141"});
    idle = 10.95f;
    board->DestroyAt(At(2, 0));
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 3u);
    EXPECT_FALSE(board->UpdateHintTimer(idle));
    EXPECT_EQ(idle, 0.0f);
    idle = 10.95f;
    Frame();
    ASSERT_EQ(board->destroyedThisFrame, 0u);
    ASSERT_EQ(board->GetMoveCount(), 0u);
    EXPECT_FALSE(board->UpdateHintTimer(idle));
    EXPECT_GT(idle, 11.0f);
    ASSERT_TRUE(Settle());
}

TEST_F(Hints, ACalmBoardWithoutMovesReshufflesByRandomSwaps)
{
    Build({"oooo", "oooo", "oooo", "oooo"}, 4, 21);
    Arrange(LATIN);
    ASSERT_EQ(board->GetMoveCount(), 0u);

    // It waits while an item is still appearing, and once the level is won.
    Fresh(At(0, 0), 3);
    const std::set<const Item*> before(board->GetItems().begin(), board->GetItems().end());
    Played();
    Frame();
    EXPECT_EQ(board->GetMoveCount(), 0u);
    EXPECT_EQ(Types(), LATIN);
    ASSERT_TRUE(Settle());
    board->complete = true;
    Frame();
    EXPECT_EQ(Types(), LATIN);
    board->complete = false;
    EXPECT_TRUE(Played().empty());

    Frame();
    ASSERT_GT(board->GetMoveCount(), 0u);
    EXPECT_NE(Types(), LATIN);
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::SWAP});
    // The same items, walking to their new cells; the recorded moves are
    // those of the board as it now stands.
    EXPECT_EQ(std::set<const Item*>(board->GetItems().begin(), board->GetItems().end()), before);
    EXPECT_TRUE(ItemsConsistent());
    int moving = 0;
    for (const Cell* cell : board->GetCells()) {
        Item* item = board->GetItem(cell);
        if (item->GetState() == ItemState::Moving) {
            ++moving;
            EXPECT_FALSE(item->GetTarget() != cell->GetItemPosition());
        }
    }
    EXPECT_GE(moving, 2);
    const std::vector<Cell*> pairs = board->movePairs;
    board->FindMoves();
    EXPECT_EQ(board->movePairs, pairs);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
}

TEST_F(Hints, ABoardWhereNoSwapCanHelpIsRefilledAfterTheFruitlessSwaps)
{
    // Two of one type and one of another in a row of three: no line can form.
    Build({"ooo"}, 2, 5);
    Arrange({"010"});
    ASSERT_EQ(board->GetMoveCount(), 0u);
    const std::vector<Item*> before = board->GetItems();
    Frame();
    // Refilled in the same frame: new items, appearing, no line.
    for (const Cell* cell : board->GetCells()) {
        const Item* item = board->GetItem(cell);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::find(before.begin(), before.end(), item), before.end());
        EXPECT_TRUE(item->IsActive());
    }
    for (const Item* old : before)
        EXPECT_EQ(old->GetState() == ItemState::Destroying || !old->IsAlive() || !old->IsActive(), true);
    board->FindChains(3);
    EXPECT_EQ(board->GetChainCount(), 0u);
    // The new items are not ready yet: the next frame waits.
    const std::vector<Item*> refilled = board->GetItems();
    Frame();
    EXPECT_EQ(board->GetItems(), refilled);
    EXPECT_TRUE(ItemsConsistent());
}

} // namespace
} // namespace BoardTest
