// What a destruction frame earns: the combo, the souls, the level's outcome,
// the score with its floating texts, the sounds and the host's praise; and
// the emptying of the board once the level is won or lost.
#include <algorithm>

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextManager.h"
#include "framework/core/ScoreKeeper.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/ItemManager.h"
#include "game/board/ScoreTextListener.h"
#include "game/data/GameSounds.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

constexpr float COMBO_PAUSE = 2.3f; // a longer pause between destructions ends the combo
constexpr uint32_t MAX_COMBO = 4;
constexpr float TOLERANCE = 0.0001f;

// Score ids of the level's table.
constexpr int32_t POINTS_ITEM = 0;
constexpr int32_t POINTS_FREED_LOCK = 1;
constexpr int32_t POINTS_ITEM_DESTRUCTION = 2;
constexpr int32_t POINTS_COMBINATION_DESTRUCTION = 3;
constexpr int32_t POINTS_COLOR_DESTRUCTION = 4;

// n + trunc((combo + 1) * n / 2.5) with n = destroyed - 2, in integers so
// that the examples come out exact. Fewer than three items earn nothing:
// the unsigned n would wrap and win the level at once.
uint32_t SoulsGained(uint32_t destroyed, uint32_t combo)
{
    if (destroyed < 3)
        return 0;
    const uint32_t n = destroyed - 2;
    return n + (combo + 1) * n * 2 / 5;
}

} // namespace

void Board::ScoreDestruction()
{
    const uint32_t destroyed = destroyedThisFrame;

    if (comboTimer + TOLERANCE >= COMBO_PAUSE)
        combo = 0;
    else
        combo = std::min(combo + 1, MAX_COMBO);
    comboTimer = 0.0f;

    const uint32_t gained = SoulsGained(destroyed, combo);
    const uint32_t room = soulsCollected < soulsTarget ? soulsTarget - soulsCollected : 0;
    soulsCollected = gained >= room ? soulsTarget : soulsCollected + gained;
    complete = false;

    // The outcome waits for the end of the cascade. A level has one outcome:
    // time running out in the frame the winning cascade ends is a loss.
    if (pendingGroups.empty()) {
        failed = timeLeft < TOLERANCE;
        if (!failed && soulsCollected >= soulsTarget) {
            soulsCollected = soulsTarget;
            complete = true;
        }
    }

    if (complete) {
        CharacterLevelEnd();
        for (Cell* cell : cells)
            cell->Unlock();
    } else if (failed) {
        CharacterLevelLost();
    }

    const int32_t multiplier = static_cast<int32_t>(combo) + 1;
    const std::size_t count = destroyedCells.size();
    bool anyItemDestruction = false;
    bool anyCombinationDestruction = false;
    bool anyColorDestruction = false;
    for (std::size_t i = 0; i < count; ++i) {
        const DestroyedCell& record = destroyedCells[i];
        int32_t points = 0;
        if (scoreKeeper) {
            points = scoreKeeper->GetPoints(POINTS_ITEM) * multiplier;
            if (record.freedLock)
                points += scoreKeeper->GetPoints(POINTS_FREED_LOCK);
            if (record.hadItemDestruction)
                points += scoreKeeper->GetPoints(POINTS_ITEM_DESTRUCTION);
            if (record.hadCombinationDestruction)
                points += scoreKeeper->GetPoints(POINTS_COMBINATION_DESTRUCTION);
            if (record.hadColorDestruction)
                points += scoreKeeper->GetPoints(POINTS_COLOR_DESTRUCTION);
        }
        anyItemDestruction = anyItemDestruction || record.hadItemDestruction;
        anyCombinationDestruction = anyCombinationDestruction || record.hadCombinationDestruction;
        anyColorDestruction = anyColorDestruction || record.hadColorDestruction;

        destroyedScreenPositions.push_back(GetCellScreenPosition(record.cell));
        if (scoreKeeper)
            scoreKeeper->AddScore(points);
        ShowScoreText(record, points, combo > 0 && i == count / 2);
    }

    if (complete || failed)
        EndLevel();

    PlaySound(GameSounds::COMBINATION_FIRST + static_cast<int32_t>(combo));
    if (anyItemDestruction)
        PlaySound(GameSounds::BONUS_ITEM_DESTRUCTION);
    if (anyCombinationDestruction)
        PlaySound(GameSounds::BONUS_COMBINATION_DESTRUCTION);
    if (anyColorDestruction)
        PlaySound(GameSounds::BONUS_COLOR_DESTRUCTION);

    // No praise at the end of the level: a win has its own speech, and a
    // praise would override the lost gesture.
    if (!complete && !failed) {
        if (destroyed >= 7)
            CharacterPraise(2);
        else if (destroyed == 6)
            CharacterPraise(1);
        else if (destroyed >= 4)
            CharacterPraise(0);
    }
}

void Board::ShowScoreText(const DestroyedCell& record, int32_t points, bool withCombo)
{
    if (!floatingTexts)
        return;
    std::u16string text = u"+" + IntToWString(points);
    if (withCombo && texts) {
        std::u16string line = texts->GetText("GAME_LOGIC_COMBO");
        ReplaceAllNoCaseWide(line, u"%COMBO%", IntToWString(static_cast<int32_t>(combo) + 1));
        text += u"\n" + line;
    }
    floatingTexts->AddText(text, GetCellScreenPosition(record.cell));
}

void Board::EndLevel()
{
    if (ended)
        return;
    ended = true;
    for (Cell* cell : cells) {
        itemManager->ReleaseItem(GetItem(cell));
        SetItem(cell, nullptr);
    }
    DiscardPendingGroups();
    // With no item left nothing can be hinted or selected.
    movePairs.clear();
    selectedCell = nullptr;
    PlaySound(complete ? GameSounds::LEVEL_END : GameSounds::LEVEL_FAILED);
}

} // namespace Vorlane
