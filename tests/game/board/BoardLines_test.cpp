// The line search, destruction groups with their bonus widening, and the
// click and swap rules.
#include "tests/game/board/BoardRig.h"

#include <algorithm>

namespace BoardTest {
namespace {

using Lines = BoardRig;

// Five by five, no line; a horizontal line of 1 in row 2, columns 1 to 3.
const std::vector<std::string> FIVE = {"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"};
// Rows are written top first, so the last string is row 0 and (column, row) counts up from the
// bottom left. Besides the line, type 1 stands once in each other row, which makes seven in all.
const std::vector<std::string> LINE = {"34012", "12340", "41113", "23401", "01234"};
// No line; swapping (2, 2) with (2, 3) makes the row-2 line of 1.
const std::vector<std::string> CALM = {"34012", "12140", "41213", "23401", "01234"};

// A chain as the columns (or rows) of its cells, in chain order.
std::string Spell(const std::vector<Cell*>& chain, bool rows = false)
{
    // One digit is written per cell, so a spelling is readable only while columns and rows stay
    // below ten.
    std::string out;
    for (const Cell* cell : chain)
        out += static_cast<char>('0' + (rows ? cell->GetRow() : cell->GetColumn()));
    return out;
}

std::vector<std::string> AllChains(Board& board)
{
    // The search has to run first, because GetChain reads the list it leaves behind. The chains
    // are spelled in the order they were found, so callers compare that order too.
    board.FindChains(3);
    std::vector<std::string> out;
    for (uint32_t k = 0; k < board.GetChainCount(); ++k)
        out.push_back(Spell(board.GetChain(k)));
    return out;
}

// The set forgets the order of the cells and would hide a duplicate, so tests that care about the
// number of cells check cells.size() as well.
std::set<std::pair<int, int>> Places(const DestructionGroup& group)
{
    std::set<std::pair<int, int>> out;
    for (const Cell* cell : group.cells)
        out.insert({cell->GetColumn(), cell->GetRow()});
    return out;
}

TEST_F(Lines, RunsOfThreeFourAndFiveAreFoundFromTheirStartsAndHolesOrEmptyCellsBreakThem)
{
    struct Case {
        const char* cells;
        const char* types; // '-': an empty cell
        std::vector<std::string> chains;
    };
    // A chain begins with its starting cell. In "20111102" the start 3 has three equal cells to
    // the right and then adds the left one, giving "3452". The start 4 has only two to the right,
    // so it runs left as "432" and leaves out 5. In the last three cases the pair 0, 1 is cut off
    // and starts nothing.
    const Case cases[] = {
        {"ooooooo", "2011102", {"234", "432"}},
        {"oooooooo", "20111102", {"2345", "3452", "432", "5432"}},
        {"ooooooooo", "201111102", {"23456", "34562", "45632", "5432", "65432"}},
        {"oo.ooo", "11 111", {"345", "543"}},
        {"oooooo", "11-111", {"345", "543"}},
        {"oooooo", "110111", {"345", "543"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        Build({c.cells});
        Arrange({c.types});
        EXPECT_EQ(AllChains(*board), c.chains);
        // The fixture's own TearDown and SetUp run between cases, so each case begins on a new rig
        // and the order of the table does not matter.
        TearDown();
        SetUp();
    }
}

TEST_F(Lines, TheMiddleOfAThreeStartsNoChainButIsInTheMatchAndBusyItemsCount)
{
    Build({"ooooo"});
    Arrange({"01112"});
    // Cell 2 has one equal neighbour on each side, so neither direction alone reaches three;
    // IsCellInMatch has to count both sides together.
    EXPECT_TRUE(board->IsCellInMatch(At(2, 0)));
    EXPECT_FALSE(board->IsCellInMatch(At(0, 0)));
    // A line through an item that is still appearing stands all the same.
    Item* fresh = items->GetItem(1);
    // The old item is looked up through its cell, so it must be released before SetItem overwrites
    // that entry. The new one was taken earlier, while the old was still in use, so the two are
    // different items.
    items->ReleaseItem(board->GetItem(At(1, 0)));
    fresh->SetPosition(At(1, 0)->GetItemPosition());
    board->SetItem(At(1, 0), fresh);
    fresh->Appear();
    EXPECT_TRUE(fresh->IsBusy());
    EXPECT_TRUE(board->IsCellInMatch(At(3, 0)));
}

TEST_F(Lines, AnLCornerDestroysFiveAndAnArmEndThree)
{
    Build({"ooo", "ooo", "ooo"});
    Arrange({"123", "132", "111"});
    // The three chains start at (0, 0), (2, 0) and (0, 2). The middles (1, 0) and (0, 1) start
    // none.
    EXPECT_EQ(AllChains(*board).size(), 3u); // the corner's own chain runs along the row only

    board->DestroyAt(At(0, 0));
    ASSERT_EQ(board->GetPendingGroups().size(), 1u);
    const DestructionGroup& corner = *board->GetPendingGroups()[0];
    // Three in the row and three in the column share the corner: 3 + 3 - 1 = 5.
    EXPECT_EQ(corner.matchedCount, 5u);
    EXPECT_EQ(corner.cells.size(), 5u);
    for (std::size_t i = 0; i < corner.cells.size(); ++i) {
        // The items and cells arrays run in parallel. Until a frame resolves the group, its items
        // stay in their cells and are only marked busy.
        EXPECT_EQ(corner.items[i], board->GetItem(corner.cells[i]));
        EXPECT_TRUE(corner.items[i]->IsBusy());
    }
    // Items already marked by one group may join another, so three overlapping groups are pending
    // at once. From an arm's end only that arm is a line, hence three cells and not five.
    board->DestroyAt(At(2, 0));
    board->DestroyAt(At(0, 2));
    ASSERT_EQ(board->GetPendingGroups().size(), 3u);
    EXPECT_EQ(board->GetPendingGroups()[1]->matchedCount, 3u);
    EXPECT_EQ(Places(*board->GetPendingGroups()[1]), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(board->GetPendingGroups()[2]->matchedCount, 3u);
    EXPECT_EQ(Places(*board->GetPendingGroups()[2]), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(Lines, TheOnlyMoveIsRecordedOnceFromTheCellItCompletes)
{
    Build({"oooo"});
    // Swapping columns 2 and 3 gives "1110", with the line through column 2. Tried from column 3,
    // the same swap puts a 0 there and completes nothing, so the pair is not recorded twice.
    Arrange({"1101"});
    board->FindMoves();
    ASSERT_EQ(board->GetMoveCount(), 1u);
    EXPECT_EQ(board->GetMoveFirstCell(0), At(2, 0));
    EXPECT_EQ(board->GetMoveSecondCell(0), At(3, 0));
    // An index past the last move gives a null cell.
    EXPECT_EQ(board->GetMoveFirstCell(1), nullptr);
    EXPECT_EQ(Types(), std::vector<std::string>{"1101"}); // the trial swaps are undone
}

TEST_F(Lines, BonusesWidenTheGroup)
{
    struct Case {
        const char* name;
        BonusKind kind;
        uint32_t size;
        uint32_t kind0, kind1, kind2;
    };
    // The line is columns 1 to 3 of row 2 with the bonus in its middle. The three by three block
    // around (2, 2) has 9 cells, the line widened by one on each side has 5 x 3 = 15, and the
    // board holds 7 items of type 1.
    const Case cases[] = {
        {"eight neighbours", BonusKind::ItemDestruction, 9, 1, 0, 0},
        {"a ring around the line", BonusKind::CombinationDestruction, 15, 0, 1, 0},
        {"every item of its type", BonusKind::ColorDestruction, 7, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(FIVE);
        Arrange(LINE);
        // AddBonus puts the bonus on the selected cell's item, so the cell is selected just for
        // this call and cleared again before the destruction.
        board->SetSelectedCell(At(2, 2));
        board->AddBonus(c.kind);
        board->SetSelectedCell(nullptr);
        ASSERT_NE(board->GetItem(At(2, 2))->GetBonus(), nullptr);
        board->DestroyAt(At(1, 2));
        const DestructionGroup& group = *board->GetPendingGroups().back();
        // matchedCount stays at the length of the line; cells added by a bonus show only in
        // cells.size().
        EXPECT_EQ(group.matchedCount, 3u);
        EXPECT_EQ(group.cells.size(), c.size);
        EXPECT_EQ(group.bonusesHit, 1u);
        EXPECT_EQ(group.kind0Hits, c.kind0);
        EXPECT_EQ(group.kind1Hits, c.kind1);
        EXPECT_EQ(group.kind2Hits, c.kind2);
        if (c.kind == BonusKind::ColorDestruction) {
            for (const Cell* cell : group.cells)
                EXPECT_EQ(board->GetItem(cell)->GetType(), 1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Lines, ABonusReachedByAnotherFiresToo)
{
    Build(FIVE);
    Arrange(LINE);
    board->GetItem(At(2, 2))->SetBonus(bonuses->CreateBonus(BonusKind::ItemDestruction, 1));
    // (2, 3) lies outside the line and is reached only through the first bonus's block, columns 1
    // to 3 and rows 1 to 3.
    board->GetItem(At(2, 3))->SetBonus(bonuses->CreateBonus(BonusKind::CombinationDestruction, 3));
    board->DestroyAt(At(1, 2));
    const DestructionGroup& chained = *board->GetPendingGroups().back();
    EXPECT_EQ(chained.bonusesHit, 2u);
    EXPECT_EQ(chained.kind0Hits, 1u);
    EXPECT_EQ(chained.kind1Hits, 1u);
    EXPECT_EQ(chained.cells.size(), 25u); // the ring around the three by three block
}

TEST_F(Lines, TheColourBonusWaitsForAppearingItems)
{
    Build(FIVE);
    Arrange(LINE);
    Item* fresh = items->GetItem(1); // a type-1 item still appearing, away from the line
    // The item at (0, 3) was of type 1 already, so the replacement keeps the count of that type at
    // seven.
    items->ReleaseItem(board->GetItem(At(0, 3)));
    fresh->SetPosition(At(0, 3)->GetItemPosition());
    board->SetItem(At(0, 3), fresh);
    fresh->Appear();
    board->GetItem(At(2, 2))->SetBonus(bonuses->CreateBonus(BonusKind::ColorDestruction, 1));
    board->DestroyAt(At(1, 2));
    ASSERT_EQ(board->GetPendingGroups().size(), 1u);
    EXPECT_EQ(Places(*board->GetPendingGroups()[0]).count({0, 3}), 1u);
    Frame();
    EXPECT_EQ(board->destroyedThisFrame, 0u); // waits for the appearing item
    EXPECT_EQ(board->GetPendingGroups().size(), 1u);
    // The loop stops at the first frame that destroys something, so the count of 7 below shows
    // that the whole group goes in a single frame. The limit of 30 keeps a stuck group from
    // hanging the test.
    for (int k = 0; k < 30 && board->destroyedThisFrame == 0; ++k)
        Frame();
    EXPECT_EQ(board->destroyedThisFrame, 7u);
    EXPECT_EQ(fresh->GetState(), ItemState::Destroying);
}

TEST_F(Lines, ClickingSelectsAndSwaps)
{
    Build(FIVE);
    Arrange(CALM);
    Item* a = board->GetItem(At(2, 2));
    Item* b = board->GetItem(At(2, 3));
    Click(At(2, 2));
    EXPECT_EQ(board->GetSelectedCell(), At(2, 2));
    // Reading the sounds also clears them, so the later check for SWAP would fail if SELECT were
    // still listed.
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::SELECT});
    EXPECT_TRUE(a->IsSelected());

    Click(At(2, 3));
    EXPECT_EQ(board->GetSelectedCell(), nullptr);
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::SWAP});
    // The board exchanges the items at once, while on screen they are still moving.
    EXPECT_EQ(board->GetItem(At(2, 2)), b);
    EXPECT_EQ(board->GetItem(At(2, 3)), a);
    EXPECT_EQ(b->GetState(), ItemState::Moving);
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
    board->FindChains(3);
    EXPECT_EQ(board->GetChainCount(), 0u);
}

TEST_F(Lines, AFutileSwapIsRefusedAndSwappedBack)
{
    Build(FIVE);
    Arrange(CALM);
    Item* a = board->GetItem(At(0, 0));
    Item* b = board->GetItem(At(1, 0));
    Click(At(0, 0));
    Played();
    // The press is spelled out instead of using Click, because the button has to stay down for the
    // frames that follow.
    Hover(At(1, 0));
    Mouse(true);
    Frame();
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::BAD_SWAP});
    // Both cells hold their old items again in the same frame; only the Refusing state shows that
    // a swap was tried.
    EXPECT_EQ(board->GetItem(At(0, 0)), a);
    EXPECT_EQ(board->GetItem(At(1, 0)), b);
    EXPECT_EQ(a->GetState(), ItemState::Refusing);
    EXPECT_EQ(b->GetState(), ItemState::Refusing);
    EXPECT_EQ(board->GetSelectedCell(), nullptr);
    EXPECT_TRUE(board->GetPendingGroups().empty());
    // Still held over the neighbour, nothing selected: nothing more happens.
    Frame();
    EXPECT_EQ(board->GetSelectedCell(), nullptr);
    Mouse(false);
    Frame();
    EXPECT_TRUE(Settle());
    EXPECT_EQ(a->GetState(), ItemState::Idle);
}

TEST_F(Lines, ASwapThatCompletesLinesInBothCellsMakesTwoGroupsTheSelectedCellsFirst)
{
    Build(FIVE);
    // Swapping (1, 2) and (2, 2) brings a 2 down the row to column 1, above the 2s in rows 0 and
    // 1, and a 1 to column 2, below the 1s in rows 3 and 4.
    Arrange({"30140", "43102", "01234", "32401", "42013"});
    Click(At(1, 2));
    Click(At(2, 2));
    ASSERT_EQ(board->GetPendingGroups().size(), 2u);
    EXPECT_EQ(Places(*board->GetPendingGroups()[0]), (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(Places(*board->GetPendingGroups()[1]), (std::set<std::pair<int, int>>{{2, 2}, {2, 3}, {2, 4}}));
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(ItemsConsistent());
}

TEST_F(Lines, PressingElsewhereMovesOrClearsTheSelectionAndDraggingSwapsOnlyWithANeighbour)
{
    Build(FIVE);
    Arrange(CALM);
    Click(At(2, 2));
    Played();
    Click(At(2, 2)); // the selected cell again
    EXPECT_EQ(board->GetSelectedCell(), nullptr);
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::DESELECT});

    Click(At(2, 2));
    Click(At(4, 2)); // two steps away: the selection moves
    EXPECT_EQ(board->GetSelectedCell(), At(4, 2));
    Played();

    // Pressed over no cell, then held over (2, 2): not a neighbour, nothing happens.
    HoverNothing();
    // The press is used up over no cell, so moving onto (2, 2) later counts as a drag and not as a
    // new press, which would have moved the selection.
    Mouse(true);
    Frame();
    Hover(At(2, 2));
    Frame();
    EXPECT_EQ(board->GetSelectedCell(), At(4, 2));
    EXPECT_TRUE(Played().empty());
    Mouse(false);
    Frame();

    // (2, 2) selected, the button held and dragged onto (2, 3): the swap happens.
    Click(At(2, 2));
    EXPECT_EQ(board->GetSelectedCell(), At(2, 2));
    HoverNothing();
    Mouse(true);
    Frame();
    // (2, 3) is a neighbour of the selected cell, so the held button is enough to swap without a
    // second press.
    Hover(At(2, 3));
    Frame();
    EXPECT_EQ(board->GetSelectedCell(), nullptr);
    EXPECT_EQ(board->GetPendingGroups().size(), 1u);
    Mouse(false);
    EXPECT_TRUE(Settle());
}

TEST_F(Lines, NeighboursOfOneTypeAreNeverSwappedThePressMovesTheSelection)
{
    Build(FIVE);
    Arrange(LINE); // (1, 2) and (2, 2) are both of type 1
    Item* a = board->GetItem(At(1, 2));
    Click(At(1, 2));
    Played();
    // A swap of equal types would leave the board as it was, so the second press is taken as a new
    // selection, with no refusal sound.
    Click(At(2, 2));
    EXPECT_EQ(board->GetSelectedCell(), At(2, 2));
    EXPECT_EQ(Played(), std::set<int32_t>{GameSounds::SELECT});
    EXPECT_EQ(board->GetItem(At(1, 2)), a);
    EXPECT_TRUE(board->GetPendingGroups().empty());
}

TEST_F(Lines, ALockedCellIsNeverSelectedOrSwappedButItsItemJoinsALine)
{
    Build({"ooooo", "ooooo", "ooxoo", "ooooo", "ooooo"});
    Arrange(CALM);
    Item* locked = board->GetItem(At(2, 2));
    Click(At(2, 3));
    EXPECT_EQ(board->GetSelectedCell(), At(2, 3));
    // On this board the swap of (2, 3) with (2, 2) would complete the row-2 line, so only the lock
    // can be what prevents it.
    Click(At(2, 2)); // not hovered: the selection stays
    EXPECT_EQ(board->GetSelectedCell(), At(2, 3));
    EXPECT_EQ(board->GetItem(At(2, 2)), locked);
    Click(At(2, 3));
    EXPECT_EQ(board->GetSelectedCell(), nullptr);

    // A line through the locked cell destroys its item and frees the cell.
    Arrange(LINE);
    board->DestroyAt(At(1, 2));
    EXPECT_EQ(board->GetPendingGroups().back()->cells.size(), 3u);
    Frame();
    ASSERT_EQ(board->GetDestroyedCells().size(), 3u);
    // Destroyed cells are listed in the group's order from (1, 2) rightward, so index 1 is the
    // locked cell (2, 2).
    EXPECT_TRUE(board->GetDestroyedCells()[1].freedLock);
    EXPECT_FALSE(board->GetDestroyedCells()[0].freedLock);
    EXPECT_FALSE(At(2, 2)->IsLocked());
}

} // namespace
} // namespace BoardTest
