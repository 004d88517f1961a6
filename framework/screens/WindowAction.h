// The codes a screen reports to the game base: a screen sets one during its
// update and the game base reads and clears every code in the next frame.
// 0 to 23 belong to the framework, 24 to 26 to the game's own screens.
#pragma once

#include <cstdint>

namespace GameFramework {

enum class WindowAction : std::int32_t {
    None = 0,
    Done = 1,
    Welcome = 2,
    MainMenu = 3,
    Exit = 4,
    Profiles = 5,
    NewProfile = 6,
    RenameProfile = 7,
    DeleteProfile = 8,
    NameConflict = 9,
    HighScores = 10,
    Options = 11,
    Help = 12,
    Map = 13,
    ContinueMap = 14,
    Pause = 15,
    GameMenu = 16,
    Restart = 17,
    MenuExit = 18,
    Resume = 19,
    StageComplete = 20,
    GameComplete = 21,
    Quit = 22,
    Play = 23,
    Upgrade = 24,
    Introduction = 25,
    Relax = 26
};

} // namespace GameFramework
