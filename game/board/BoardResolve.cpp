// Destruction of ready groups, bonus spawns, the fall toward row 0, the
// refill without new lines and the cascade search; the whole-board filling.
#include <algorithm>

#include "engine/core/Random.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"

namespace Vorlane {

using namespace KestrelEngine;

// One marked item that is still in its cell and not ready holds back the whole group, so a line
// goes in a single frame. An empty group is ready at once.
bool Board::GroupReady(const DestructionGroup& group) const
{
    // Only the group's own items count: an item that has gone, or a new one
    // that took its cell since, neither holds the group back nor belongs to it.
    for (std::size_t i = 0; i < group.cells.size(); ++i) {
        const Item* item = group.items[i];
        // The pointers are compared first, so IsReady is asked only of an item that is still on
        // the board.
        if (item && GetItem(group.cells[i]) == item && !item->IsReady())
            return false;
    }
    return true;
}

void Board::DestroyGroup(const DestructionGroup& group, std::vector<BonusSpawn>& spawns)
{
    for (std::size_t i = 0; i < group.cells.size(); ++i) {
        Cell* cell = group.cells[i];
        Item* item = group.items[i];
        if (!item || GetItem(cell) != item)
            continue; // destroyed by an earlier group, or never this group's
        DestroyedCell record;
        record.cell = cell;
        // The bonus is read before ReleaseItem gives the item back to its manager.
        if (const Bonus* bonus = item->GetBonus()) {
            record.hadItemDestruction = bonus->GetKind() == BonusKind::ItemDestruction;
            record.hadCombinationDestruction = bonus->GetKind() == BonusKind::CombinationDestruction;
            record.hadColorDestruction = bonus->GetKind() == BonusKind::ColorDestruction;
        }
        if (cell->IsLocked() && cell->Unlock())
            record.freedLock = true;
        itemManager->ReleaseItem(item);
        SetItem(cell, nullptr);
        destroyedCells.push_back(record);
        ++destroyedThisFrame;
    }

    // The spawn is decided even when nothing was left to destroy.
    const uint32_t size = static_cast<uint32_t>(group.cells.size());
    // The first rule that fits wins. Two bonuses without a colour one give a ColorDestruction
    // anywhere in the group, even for a line of four. Otherwise exactly 4 or 5 line cells give a
    // bonus in one of those cells, which stand first in the list; 3, or 6 and more, give none.
    BonusSpawn spawn;
    if (group.bonusesHit >= 2 && group.kind2Hits == 0 && size > 0) {
        spawn.kind = BonusKind::ColorDestruction;
        spawn.cell = group.cells[RandomIndex(size)];
    } else if (group.matchedCount == 4 && size >= 4) {
        spawn.kind = BonusKind::ItemDestruction;
        spawn.cell = group.cells[RandomIndex(4)];
    } else if (group.matchedCount == 5 && size >= 5) {
        spawn.kind = BonusKind::CombinationDestruction;
        spawn.cell = group.cells[RandomIndex(5)];
    }
    if (spawn.cell)
        spawns.push_back(spawn);
}

// Destroys the ready groups, then lets items fall, refills and searches for cascades, in that
// order, since each step works on the grid the one before left. Groups that are not ready move to
// the front of the list in their old order and wait for a later call.
void Board::Resolve()
{
    destroyedCells.clear();
    if (pendingGroups.empty())
        return;

    std::vector<BonusSpawn> spawns;
    std::size_t kept = 0;
    for (std::size_t g = 0; g < pendingGroups.size(); ++g) {
        DestructionGroup* group = pendingGroups[g];
        if (!GroupReady(*group)) {
            pendingGroups[kept++] = group;
            continue;
        }
        DestroyGroup(*group, spawns);
        delete group;
    }
    pendingGroups.resize(kept);

    // Ready groups whose items were all gone change nothing on the grid, and any spawns they
    // decided are dropped here.
    if (destroyedThisFrame == 0)
        return;

    // The recorded swaps no longer fit the grid. The list stays empty while groups are pending, so
    // no hint is shown during cascades.
    movePairs.clear();
    Fall();
    for (Cell* cell : cells) {
        Item* item = GetItem(cell);
        if (item && std::find(fallen.begin(), fallen.end(), item) != fallen.end())
            item->MoveTo(cell->GetItemPosition());
    }

    bool descending = false;
    for (Cell* cell : cells) {
        if (GetItem(cell))
            continue;
        Item* item = PlaceNewItem(cell, descending);
        descending = !descending;
        // A spawn pays out only to a new item in its own cell.
        for (const BonusSpawn& spawn : spawns) {
            if (spawn.cell == cell && item && !item->GetBonus() && bonusManager)
                item->SetBonus(bonusManager->CreateBonus(spawn.kind, item->GetType()));
        }
    }

    // Cascades: one group per chain, so a line found from several cells gives
    // several groups; the first takes the items, the others still spawn.
    FindChains(3);
    // DestroyAt searches again and overwrites chains and chainCount, so the start cells are copied
    // out first. A lone line of four is found from each of its cells and gives four groups, each
    // with a matchedCount of 4.
    std::vector<Cell*> starts;
    starts.reserve(chainCount);
    for (uint32_t k = 0; k < chainCount; ++k)
        starts.push_back(chains[k].front());
    for (Cell* start : starts)
        DestroyAt(start);

    if (pendingGroups.empty())
        FindMoves();

    ScoreDestruction();
}

void Board::DiscardPendingGroups()
{
    for (DestructionGroup* group : pendingGroups)
        delete group;
    pendingGroups.clear();
}

// Moves only the pointers; Resolve then sends each fallen item straight to its final cell. Here
// upper is the cell nearer row 0. An item drops one row per pass, and those behind it follow in
// the same pass: with rows 0 and 1 empty, items in rows 2 and 3 reach 0 and 1 after two passes.
// Holes, locked cells and busy items stop whatever lies behind them.
void Board::Fall()
{
    fallen.clear();
    for (uint32_t column = 0; column < width; ++column) {
        for (uint32_t pass = 0; pass < height; ++pass) {
            for (uint32_t row = 1; row < height; ++row) {
                Cell* upper = GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row - 1));
                Cell* lower = GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
                if (!upper || !lower || upper->IsLocked() || lower->IsLocked() || GetItem(upper))
                    continue;
                Item* item = GetItem(lower);
                if (!item || item->IsBusy())
                    continue;
                SetItem(upper, item);
                SetItem(lower, nullptr);
                if (std::find(fallen.begin(), fallen.end(), item) == fallen.end())
                    fallen.push_back(item);
            }
        }
    }
}

// Each type is put on the grid before the test, because the line search reads the grid; each test
// searches the whole board. Returns null only when there are no item types.
Item* Board::PlaceNewItem(Cell* cell, bool descending)
{
    OrderItemTypes(cell, typeScratch, descending);
    for (std::size_t k = 0; k < typeScratch.size(); ++k) {
        Item* item = itemManager->GetItem(typeScratch[k]);
        SetItem(cell, item);
        // A line stays only when every type makes one; then the last type stays.
        if (k + 1 == typeScratch.size() || !IsCellInMatch(cell)) {
            item->SetPosition(cell->GetItemPosition());
            return item;
        }
        itemManager->ReleaseItem(item); // never appeared: recycled without an effect
        SetItem(cell, nullptr);
    }
    return nullptr;
}

// Second-ring steps also lead back to the first ring, so near cells weigh more than 2.5. Away from
// edges and holes, an orthogonal neighbour adds 2.5 + 4 = 6.5 to its type, a diagonal one 2.5 + 2
// = 4.5, and a cell two columns away in the same row 3. The random start varies the order of types
// with equal weight.
void Board::OrderItemTypes(const Cell* cell, std::vector<int32_t>& types, bool descending)
{
    const int32_t n = itemManager->GetItemTypeCount();
    weightScratch.clear();
    for (int32_t t = 0; t < n; ++t)
        weightScratch.push_back(TypeWeight{t, RandomFloat(0.0f, 1.0f)});
    auto weigh = [&](const Cell* at, float amount) {
        const Item* item = GetItem(at);
        if (item && item->GetType() >= 0 && item->GetType() < n)
            weightScratch[static_cast<std::size_t>(item->GetType())].weight += amount;
    };
    for (int d = 0; d < 8; ++d) {
        const Cell* near = GetNeighbour(cell, d);
        if (!near)
            continue;
        weigh(near, 2.5f);
        for (int e = 0; e < 8; ++e) {
            const Cell* far = GetNeighbour(near, e);
            if (far)
                weigh(far, 1.0f);
        }
    }
    std::sort(weightScratch.begin(), weightScratch.end(), TypeWeightCompare{descending});
    types.clear();
    for (const TypeWeight& entry : weightScratch)
        types.push_back(entry.type);
}

// The old items all go before the first new one is placed, so they cannot influence the choice of
// types. Cells 0, 4, 8 and so on try the type most common around them first, the others the
// rarest.
void Board::FillBoard()
{
    if (items.size() == cells.size()) {
        for (Item*& item : items) {
            itemManager->ReleaseItem(item);
            item = nullptr;
        }
    } else {
        items.assign(cells.size(), nullptr);
    }
    uint32_t k = 0;
    for (Cell* cell : cells) {
        Item* item = PlaceNewItem(cell, k % 4 == 0);
        ++k;
        if (!item)
            continue;
        item->Appear();
        if (cell->IsLocked())
            item->SetLockedLook(true);
    }
    FindMoves();
}

} // namespace Vorlane
