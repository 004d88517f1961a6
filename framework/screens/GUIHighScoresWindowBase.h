// Base of the high-score screen; mode 2 from the main menu, 10 after the game
// is complete and 11 after game over, with the new entry (or none).
#pragma once

#include <cstdint>

#include "framework/screens/WindowAction.h"

namespace GameFramework {

class HighScoresTable;
struct HighScoreEntry;

class GUIHighScoresWindowBase {
public:
    explicit GUIHighScoresWindowBase(HighScoresTable* highScores) : highScores(highScores) { }
    virtual ~GUIHighScoresWindowBase() = default;

    GUIHighScoresWindowBase(const GUIHighScoresWindowBase&) = delete;
    GUIHighScoresWindowBase& operator=(const GUIHighScoresWindowBase&) = delete;

    // The derived screen calls this first, then reports a choice.
    virtual void Update() { action = WindowAction::None; }
    virtual void Show(std::int32_t showMode, HighScoreEntry* entry)
    {
        mode = showMode;
        newEntry = entry;
    }
    virtual void Hide() { }

    HighScoresTable* highScores;
    std::int32_t mode = 0;
    HighScoreEntry* newEntry = nullptr; // the table's; may be null
    WindowAction action = WindowAction::None;
};

} // namespace GameFramework
