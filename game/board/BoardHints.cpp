// Hints on the recorded moves, the level logic's hint timer, and the
// reshuffle of a calm board that has no move left.
#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/data/GameSounds.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

constexpr float HINT_IDLE_TIME = 11.0f;
constexpr int RESHUFFLE_ATTEMPTS = 100;

} // namespace

void Board::ShowHint(uint32_t k)
{
    Item* first = GetItem(GetMoveFirstCell(k));
    Item* second = GetItem(GetMoveSecondCell(k));
    if (!first || !second)
        return;
    first->ShowHint();
    second->ShowHint();
}

bool Board::UpdateHintTimer(float& idleTime)
{
    if (destroyedThisFrame > 0) {
        idleTime = 0.0f;
        return false;
    }
    idleTime += timers->GetFrameTime();
    if (idleTime <= HINT_IDLE_TIME || GetMoveCount() == 0)
        return false;
    idleTime = 0.0f;
    ShowHint(RandomIndex(GetMoveCount()));
    return true;
}

bool Board::AllItemsReady() const
{
    for (const Item* item : items)
        if (item && !item->IsReady())
            return false;
    return true;
}

void Board::Reshuffle()
{
    // An ended level has an empty board that must stay empty.
    if (complete || failed || ended || cells.empty() || !pendingGroups.empty() || !movePairs.empty() ||
        !AllItemsReady())
        return;
    const uint32_t cellCount = static_cast<uint32_t>(cells.size());
    for (int attempt = 0; attempt < RESHUFFLE_ATTEMPTS && movePairs.empty(); ++attempt) {
        Cell* cell = cells[RandomIndex(cellCount)];
        if (cell->IsLocked())
            continue;
        Cell* next = GetNeighbour(cell, static_cast<int>(RandomIndex(4)));
        if (!next || next->IsLocked())
            continue;
        Item* a = GetItem(cell);
        Item* b = GetItem(next);
        if (!a || !b || a->GetType() == b->GetType())
            continue;
        // A line this makes stands until a later cascade search finds it.
        SwapItems(cell, next);
        b->MoveTo(cell->GetItemPosition());
        a->MoveTo(next->GetItemPosition());
        PlaySound(GameSounds::SWAP);
        FindMoves();
    }
    if (movePairs.empty())
        FillBoard();
}

} // namespace Vorlane
