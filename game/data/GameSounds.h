// The game's table of sounds: GUI sound ids with their voices, the music
// tracks and the sound effects, with the folders under the data folder's
// "audio" folder they are read from. The ids are the game's vocabulary for
// every request of a sound.
#pragma once

#include <cstdint>

namespace Vorlane {
namespace GameSounds {

constexpr const char* MENU_FOLDER = "menu";
constexpr const char* GAME_FOLDER = "game";
constexpr const char* MUSIC_FOLDER = "music";

struct GUISound {
    std::int32_t id;
    const char* name;
};

// Id 0 has two voices: the manager plays the one started least recently.
constexpr GUISound GUI_SOUNDS[] = {{0, "button_select_0"}, {0, "button_select_1"}, {1, "button_click"},
                                   {2, "button_select_0"}, {3, "button_click"},    {4, "button_select_0"},
                                   {5, "button_click"},    {6, "button_select_0"}, {7, "button_click"},
                                   {8, "button_select_0"}, {9, "button_click"},    {10, "button_select_0"},
                                   {11, "button_click"},   {12, "edit_box_print"}};

struct MusicTrack {
    std::int32_t id;
    const char* name;
};

// Track 0 plays on channel 0 in the menus; 1 and 2 alternate on channel 1
// during levels.
constexpr MusicTrack MUSIC_TRACKS[] = {{0, "menu"}, {1, "game0"}, {2, "game1"}};

enum SoundId : std::int32_t {
    VOLUME_SLIDER = 0,
    CHARGE_SCORE = 1,
    CHARGE_MANA = 2,
    UPGRADE = 3,
    WINDOW_APPEAR = 4,
    WINDOW_DISAPPEAR = 5,
    CHARACTER_PRAISE_FIRST = 6, // 6 to 14
    BAD_SWAP = 15,
    BONUS_COLOR_DESTRUCTION = 16,
    BONUS_COMBINATION_DESTRUCTION = 17,
    BONUS_ITEM_DESTRUCTION = 18,
    COMBINATION_FIRST = 19, // 19 + combo counter 0 to 4
    DESELECT = 24,
    LEVEL_BEGIN = 25,
    LEVEL_END = 26,
    LEVEL_FAILED = 27,
    SELECT = 28,
    SWAP = 29
};

struct Effect {
    std::int32_t id;
    const char* folder;
    const char* name;
    bool loop;
    std::int32_t voices;
};

// In the order they are registered. The praise files keep their names as
// the data spells them.
constexpr Effect EFFECTS[] = {{4, MENU_FOLDER, "window_appear", false, 1},
                              {5, MENU_FOLDER, "window_disappear", false, 1},
                              {0, MENU_FOLDER, "volume_slider", true, 1},
                              {1, MENU_FOLDER, "charge_score", true, 1},
                              {2, MENU_FOLDER, "charge_mana", true, 1},
                              {3, MENU_FOLDER, "upgrade", false, 1},
                              {6, GAME_FOLDER, "character_paise_0", false, 1},
                              {7, GAME_FOLDER, "character_paise_1", false, 1},
                              {8, GAME_FOLDER, "character_paise_2", false, 1},
                              {9, GAME_FOLDER, "character_paise_3", false, 1},
                              {10, GAME_FOLDER, "character_paise_4", false, 1},
                              {11, GAME_FOLDER, "character_paise_5", false, 1},
                              {12, GAME_FOLDER, "character_paise_6", false, 1},
                              {13, GAME_FOLDER, "character_paise_7", false, 1},
                              {14, GAME_FOLDER, "character_paise_8", false, 1},
                              {15, GAME_FOLDER, "bad_swap", false, 2},
                              {16, GAME_FOLDER, "bonus_color_destruction", false, 1},
                              {17, GAME_FOLDER, "bonus_combination_destruction", false, 2},
                              {18, GAME_FOLDER, "bonus_item_destruction", false, 2},
                              {19, GAME_FOLDER, "combination_0", false, 5},
                              {20, GAME_FOLDER, "combination_1", false, 4},
                              {21, GAME_FOLDER, "combination_2", false, 3},
                              {22, GAME_FOLDER, "combination_3", false, 2},
                              {23, GAME_FOLDER, "combination_4", false, 1},
                              {24, GAME_FOLDER, "deselect", false, 1},
                              {25, GAME_FOLDER, "level_begin", false, 1},
                              {26, GAME_FOLDER, "level_end", false, 1},
                              {27, GAME_FOLDER, "level_failed", false, 1},
                              {28, GAME_FOLDER, "select", false, 2},
                              {29, GAME_FOLDER, "swap", false, 4}};

} // namespace GameSounds
} // namespace Vorlane
