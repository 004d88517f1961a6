// The line search, the destruction groups it makes, and the search for
// possible moves that reuses it.
#include <algorithm>
#include <cstdlib>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"

namespace Vorlane {

namespace {

bool Contains(const std::vector<Cell*>& list, const Cell* cell)
{
    return std::find(list.begin(), list.end(), cell) != list.end();
}

} // namespace

bool Board::InChain(const std::vector<Cell*>& chain, const Cell* cell) const
{
    return Contains(chain, cell);
}

// Grows the chain by recursion from its last cell over equal item types and takes back every try
// that stays below minLength. A successful direction keeps its cells, and the loop then tries the
// opposite side from the same cell: in a row A B C D of one type, starting at B gives B, C, D and
// then A. A start in the middle of three finds nothing, since each side alone reaches only two
// cells. Locks are not looked at, so items in locked cells count.
void Board::ExtendChain(std::vector<Cell*>& chain, uint32_t minLength)
{
    Cell* last = chain.back();
    const Item* lastItem = GetItem(last);
    if (!lastItem)
        return;
    for (int direction = 0; direction < 4; ++direction) {
        Cell* next = GetNeighbour(last, direction);
        if (!next)
            continue;
        // Every step repeats the chain's first one: a chain keeps to one axis.
        if (chain.size() > 1) {
            const int firstColumns = std::abs(chain[0]->GetColumn() - chain[1]->GetColumn());
            const int firstRows = std::abs(chain[0]->GetRow() - chain[1]->GetRow());
            const int columns = std::abs(last->GetColumn() - next->GetColumn());
            const int rows = std::abs(last->GetRow() - next->GetRow());
            if (firstColumns != columns || firstRows != rows)
                continue;
        }
        const Item* nextItem = GetItem(next);
        if (!nextItem || nextItem->GetType() != lastItem->GetType())
            continue;
        // The step back to the previous cell passes the axis and type tests, so without this the
        // recursion would not end.
        if (InChain(chain, next))
            continue;
        const std::size_t length = chain.size();
        chain.push_back(next);
        ExtendChain(chain, minLength);
        // Cutting a short try back to the start cell also frees the axis, so the next direction
        // may be the other one.
        if (chain.size() < minLength)
            chain.resize(length);
    }
}

// Each cell gets one try as the start, so a lone line of three is found twice, once from each end.
// The result holds only until the next call, and IsCellInMatch and DestroyAt make one too.
void Board::FindChains(uint32_t minLength)
{
    chainCount = 0;
    for (Cell* cell : cells) {
        std::vector<Cell*>& chain = chains[chainCount];
        chain.clear();
        chain.push_back(cell);
        ExtendChain(chain, minLength);
        if (chain.size() >= minLength)
            ++chainCount;
    }
}

bool Board::IsCellInMatch(const Cell* cell)
{
    if (!cell || cells.empty())
        return false;
    FindChains(3);
    for (uint32_t k = 0; k < chainCount; ++k)
        if (InChain(chains[k], cell))
            return true;
    return false;
}

// Joins all lines through the cell into one group: a row and a column of three that cross there
// give a matchedCount of 5. A cell outside any line leaves an empty group, which Resolve deletes
// on its next run.
void Board::DestroyAt(Cell* cell)
{
    DestructionGroup* group = new DestructionGroup();
    pendingGroups.push_back(group);
    if (cells.empty())
        return;

    FindChains(3);
    for (uint32_t k = 0; k < chainCount; ++k) {
        const std::vector<Cell*>& chain = chains[k];
        if (!InChain(chain, cell))
            continue;
        for (Cell* each : chain)
            if (!Contains(group->cells, each))
                group->cells.push_back(each);
    }
    // Line cells hold items, so the removal of empty cells below leaves them as the first entries.
    group->matchedCount = static_cast<uint32_t>(group->cells.size());

    // The list grows while it is walked: cells a bonus takes in are walked
    // too, so a bonus reached by another bonus fires as well.
    for (std::size_t i = 0; i < group->cells.size(); ++i) {
        const Item* item = GetItem(group->cells[i]);
        const Bonus* bonus = item ? item->GetBonus() : nullptr;
        if (!bonus)
            continue;
        ++group->bonusesHit;
        switch (bonus->GetKind()) {
        case BonusKind::ItemDestruction: {
            ++group->kind0Hits;
            Cell* centre = group->cells[i];
            for (int direction = 0; direction < 8; ++direction) {
                Cell* near = GetNeighbour(centre, direction);
                if (near && !Contains(group->cells, near))
                    group->cells.push_back(near);
            }
            break;
        }
        case BonusKind::CombinationDestruction: {
            ++group->kind1Hits;
            // The count is fixed before cells are added, so exactly one ring is taken. Three cells
            // in a row, away from edges and holes, grow to 15; a moving bound would spread over
            // all connected cells.
            const std::size_t n = group->cells.size();
            for (std::size_t j = 0; j < n; ++j) {
                Cell* around = group->cells[j];
                for (int direction = 0; direction < 8; ++direction) {
                    Cell* near = GetNeighbour(around, direction);
                    if (near && !Contains(group->cells, near))
                        group->cells.push_back(near);
                }
            }
            break;
        }
        case BonusKind::ColorDestruction: {
            ++group->kind2Hits;
            for (std::size_t j = 0; j < items.size(); ++j) {
                if (items[j] && items[j]->GetType() == item->GetType() && !Contains(group->cells, cells[j]))
                    group->cells.push_back(cells[j]);
            }
            break;
        }
        }
    }

    // Empty cells taken in by bonuses drop out; the rest are marked.
    group->cells.erase(std::remove_if(group->cells.begin(), group->cells.end(),
                                      [this](const Cell* each) { return GetItem(each) == nullptr; }),
                       group->cells.end());
    group->items.reserve(group->cells.size());
    for (Cell* each : group->cells) {
        Item* item = GetItem(each);
        item->MarkForDestruction();
        group->items.push_back(item);
    }
}

// Tries each swap on the real grid and takes it back. Only the line at cell is looked for; the
// other end gets its turn when next is the outer cell, so one swap may be recorded twice.
void Board::FindMoves()
{
    movePairs.clear();
    std::vector<Cell*> chain;
    chain.reserve(std::max(width, height) + 1);
    for (Cell* cell : cells) {
        // Checked between cells only: with four pairs recorded, one more cell can add four, so up
        // to eight pairs may result.
        if (movePairs.size() >= 10)
            break;
        if (cell->IsLocked())
            continue;
        for (int direction = 0; direction < 4; ++direction) {
            Cell* next = GetNeighbour(cell, direction);
            if (!next || next->IsLocked())
                continue;
            const Item* a = GetItem(cell);
            const Item* b = GetItem(next);
            if (!a || !b || a->GetType() == b->GetType())
                continue;
            SwapItems(cell, next);
            // The item that moved into cell completes a line there.
            for (int candidate = 0; candidate < 5; ++candidate) {
                // The neighbours serve as starts because cell may be the middle of three, from
                // where the search fails.
                Cell* start = candidate < 4 ? GetNeighbour(cell, candidate) : cell;
                if (!start || start == next)
                    continue;
                chain.clear();
                chain.push_back(start);
                ExtendChain(chain, 3);
                if (chain.size() >= 3) {
                    movePairs.push_back(cell);
                    movePairs.push_back(next);
                    break;
                }
            }
            SwapItems(cell, next);
        }
    }
}

} // namespace Vorlane
