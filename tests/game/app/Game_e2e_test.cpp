// The game object over the generated sample data, headless: the settings and
// console variables it adds, every text group of every language, the sound
// table with its voices and files, the cheat help, and the walk from the
// logos through the start-up loading to the menus, ending on "exit" with a
// log free of errors and warnings.
#include "game/app/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/ScopedEnv.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/gui/GUITextManager.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/screens/WindowAction.h"
#include "framework/sound/MusicTrack.h"
#include "framework/sound/SoundPlayer.h"
#include "game/app/GameLoader.h"
#include "game/data/GameSounds.h"
#include "platform/win32/Windowing.h"

namespace {

const char* const GROUPS[] = {"game_title",
                              "common",
                              "character",
                              "continue_game_logic",
                              "delete_profile",
                              "exit",
                              "game_complete",
                              "game_logic",
                              "game_logic_exit",
                              "game_logic_menu",
                              "game_logic_pause",
                              "game_over",
                              "help",
                              "high_scores",
                              "introduction",
                              "level_complete",
                              "loading",
                              "main_menu",
                              "new_profile",
                              "options",
                              "profile_name_conflict",
                              "profiles",
                              "relax",
                              "rename_profile",
                              "stage_complete",
                              "start_game",
                              "statistics",
                              "welcome"};

// A key each group holds, so a group that failed to load shows.
const char* const GROUP_KEYS[] = {"GAME_TITLE",
                                  "OK",
                                  "CHARACTER_LEVEL_BEGIN",
                                  "CONTINUE_GAME_LOGIC_TITLE",
                                  "DELETE_PROFILE_TITLE",
                                  "EXIT_TITLE",
                                  "GAME_COMPLETE_TITLE",
                                  "GAME_LOGIC_LEVEL",
                                  "GAME_LOGIC_EXIT_TITLE",
                                  "GAME_LOGIC_MENU_TITLE",
                                  "GAME_LOGIC_PAUSED_TITLE",
                                  "GAME_OVER_TITLE",
                                  "HELP_TITLE",
                                  "HIGH_SCORES_TITLE",
                                  "INTRODUCTION_TITLE",
                                  "LEVEL_COMPLETE_TITLE",
                                  "LOADING_PLEASE_WAIT",
                                  "MAIN_MENU_START",
                                  "NEW_PROFILE_TITLE",
                                  "OPTIONS_TITLE",
                                  "PROFILE_NAME_CONFLICT_TITLE",
                                  "PROFILES_TITLE",
                                  "RELAX_TITLE",
                                  "RENAME_PROFILE_TITLE",
                                  "STAGE_COMPLETE_TITLE",
                                  "START_GAME_TITLE",
                                  "FPS",
                                  "WELCOME_TITLE"};

// The game with its protected parts in reach.
struct ProbedGame : Vorlane::Game {
    using Game::Game;
    // These accessors hand out the game's own pointers without passing ownership, so a test must
    // not use them once the game has been reset.
    KestrelEngine::Config* Config() const { return config; }
    KestrelEngine::FileManager* Files() const { return fileManager; }
    KestrelEngine::MessageManager* Log() const { return messageManager; }
    KestrelEngine::GUITextManager* Texts() const { return guiTextManager; }
    KestrelEngine::GUISoundManager* GuiSounds() const { return guiSoundManager; }
    KestrelEngine::Window* GameWindow() const { return window; }
    // The start-up loading has ended once the menu screens exist.
    bool MenusBuilt() const { return welcomeWindow != nullptr && mainMenuWindow != nullptr; }
    GameFramework::ProfileManagerBase* ProfileList() const { return profileManager; }
    // The main menu's and the campaign map's Play, as their buttons report it.
    void PlayFromTheMainMenu() { mainMenuWindow->action = GameFramework::WindowAction::Play; }
    // Only sets the window's action; the game acts on it in the frames that follow, so the caller
    // has to run some. The window pointer is used unchecked, which is why the test waits for the
    // menus first.
    void PlayFromTheMap() { startGameLogicWindow->action = GameFramework::WindowAction::Play; }
};

// Every test gets its own fixture, hence its own user folder and its own game: no profile, setting
// or log line carries over from one test to the next.
class GameEndToEnd : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT has left the test early. Where the test has already reset
    // the game this does nothing.
    void TearDown() override { game.reset(); }

    // Constructing the game is enough for the settings, texts and sound table, which some tests
    // check without running a frame. The menu screens come later, while frames run.
    void Start()
    {
        game = std::make_unique<ProbedGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                            Vorlane::GameLoader::VERSION);
    }
    // Messages first, then a frame, as the main loop does.
    void Frame()
    {
        Platform::MSG message;
        // PeekMessageA returns at once when the queue is empty, so this drains what is waiting and
        // never blocks the frame.
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
    }
    // Read it after game.reset() when the whole run matters, so that the lines written while the
    // game shuts down are in it.
    std::string LogText() const { return user.ReadFile("Brightmoth Games/Vorlane Ridav/Vorlane Ridav.html"); }

    // The user folder (log, configuration, profiles) in a fresh place.
    TempUserFolder user;
    // Declared after the user folder, so it would be destroyed before the folder even without
    // TearDown.
    std::unique_ptr<ProbedGame> game;
};

TEST_F(GameEndToEnd, WalksFromTheLogosToTheMenusAndEndsOnExitWithACleanLog)
{
    Start();
    int frames = 0;
    // The limit of 3000 frames turns a start-up that hangs into a failure instead of an endless
    // loop.
    for (; frames < 3000 && !game->MenusBuilt(); ++frames)
        Frame();
    // An EXPECT, not an ASSERT: after a failure the test still quits the game and prints its log,
    // which may tell why the loading stopped.
    EXPECT_TRUE(game->MenusBuilt()) << "the start-up loading never ended";
    // Runs the finished screens for a while, so that errors they log when drawn or updated show up
    // below, and so that a quit nobody asked for is noticed.
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_FALSE(game->IsQuitRequested());
    // Quit only raises the request, as the next check shows; the game object lives on until it is
    // reset.
    game->GetEngine()->Quit();
    EXPECT_TRUE(game->IsQuitRequested());
    game.reset();

    const std::string log = LogText();
    // The closing line proves that the log was finished in order. Without it, the searches for
    // errors could pass on a log that is cut short or empty.
    EXPECT_NE(log.find("Log end"), std::string::npos);
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Warning:"), std::string::npos) << log;
    EXPECT_EQ(log.find("PROGRAM ABORTING"), std::string::npos);
}

TEST_F(GameEndToEnd, PlaysTheFirstLevelFromTheCampaignMap)
{
    Start();
    // With a profile the start-up ends in the main menu.
    GameFramework::ProfileManagerBase* profiles = game->ProfileList();
    // Done before the first frame, so that the profile is already current when the start-up
    // loading ends and chooses its screen.
    profiles->SelectProfile(profiles->GetOrCreateProfile(u"Tester"), true);
    for (int i = 0; i < 3000 && !game->MenusBuilt(); ++i)
        Frame();
    ASSERT_TRUE(game->MenusBuilt());
    // Gives the main menu time to come up before Play is set on it; the map gets the same 200
    // frames below.
    for (int i = 0; i < 200; ++i)
        Frame();
    game->PlayFromTheMainMenu();
    for (int i = 0; i < 200; ++i)
        Frame();
    game->PlayFromTheMap();
    // The game logic is null until a level is loaded, so its appearance ends the wait, again
    // within 3000 frames.
    for (int i = 0; i < 3000 && !game->GetGameLogic(); ++i)
        Frame();
    ASSERT_NE(game->GetGameLogic(), nullptr) << "the level never loaded";
    // The first level of the run plays "game0" on the level channel.
    if (game->GetEngine()->GetSoundManager()) {
        // Without a sound device there is no sound manager, and the music is then not checked. The
        // ASSERT guards the pointer used on the next line.
        ASSERT_NE(game->GetSoundPlayer()->GetChannelTrack(1), nullptr);
        EXPECT_EQ(game->GetSoundPlayer()->GetChannelTrack(1)->GetTrackId(), 1);
    }
    // The level must also survive being played: an error in its first 100 frames would be logged,
    // and a level that ended by itself would leave the logic null.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_NE(game->GetGameLogic(), nullptr);
    game->GetEngine()->Quit();
    game.reset();

    const std::string log = LogText();
    // The log names the level as stage and number, which shows that the map led to the first one
    // and not just to some level.
    EXPECT_NE(log.find("Loading level 1-1..."), std::string::npos);
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Warning:"), std::string::npos) << log;
}

TEST_F(GameEndToEnd, SettingsVariablesAndVolumesAreTheGames)
{
    Start();
    KestrelEngine::Config* config = game->Config();
    // Asks for the registered default rather than the current value, so the check does not depend
    // on the mode actually in use.
    EXPECT_EQ(config->GetDefault("v_mode"), "1024x768x32");
    EXPECT_EQ(game->GetEngine()->GetSettings()->iconId, 101u);
    EXPECT_EQ(game->GetEngine()->GetCaption(), "Vorlane Ridav 1.00");
    // A fresh configuration: the registered defaults.
    EXPECT_EQ(game->GetCameraType(), 1);
    EXPECT_FLOAT_EQ(game->GetCameraValue(), 1.0f);
    EXPECT_FLOAT_EQ(game->GetSoundPlayer()->GetMusicVolume(), 0.37f);
    EXPECT_FLOAT_EQ(game->GetSoundPlayer()->GetSoundVolume(), 0.48f);

    // No frame runs between the two lines: a changed variable must take effect at once, with its
    // text "2.5" read as a number.
    config->Set("g_camera_value", "2.5");
    EXPECT_FLOAT_EQ(game->GetCameraValue(), 2.5f);
}

TEST_F(GameEndToEnd, EveryTextGroupOfEveryLanguageIsThere)
{
    Start();
    // Seven languages times 28 groups make 196 files. This checks only that they exist, not what
    // they hold.
    for (const char* code : {"en", "ru", "ge", "fr", "it", "sp", "cz"})
        for (const char* group : GROUPS)
            EXPECT_TRUE(game->Files()->Exists(std::string("data\\ui\\texts\\") + code + "\\" + group + ".ini"))
                << code << " " << group;
    // Here the contents count: a key that cannot be found gives the text "UNKNOWN". No language is
    // named, so this covers the loaded one only.
    for (const char* key : GROUP_KEYS)
        EXPECT_NE(game->Texts()->GetText(key), u"UNKNOWN") << key;
}

TEST_F(GameEndToEnd, TheSoundTableIsRegisteredFromFilesThatExist)
{
    Start();
    // The three loops need only the file manager, so they stand before the skip and also run on a
    // machine without sound. GetSoundFilePath leaves out the data folder, which is put in front
    // here.
    for (const Vorlane::GameSounds::Effect& effect : Vorlane::GameSounds::EFFECTS)
        EXPECT_TRUE(game->Files()->Exists("data\\" + game->GetSoundFilePath(effect.folder, effect.name)))
            << effect.name;
    for (const Vorlane::GameSounds::MusicTrack& track : Vorlane::GameSounds::MUSIC_TRACKS)
        EXPECT_TRUE(game->Files()->Exists("data\\" + game->GetSoundFilePath("music", track.name))) << track.name;
    for (const Vorlane::GameSounds::GUISound& sound : Vorlane::GameSounds::GUI_SOUNDS)
        EXPECT_TRUE(game->Files()->Exists("data\\" + game->GetSoundFilePath("menu", sound.name))) << sound.name;

    // GTEST_SKIP leaves the test here, as voices and tracks can only be counted when a sound
    // manager exists.
    if (!game->GetEngine()->GetSoundManager())
        GTEST_SKIP() << "no sound device: the game runs silent";
    // Sound 0 has two voices and sounds 1 to 12 have one each, 14 in all.
    EXPECT_EQ(game->GuiSounds()->GetVoiceCount(0), 2u);
    for (int id = 1; id <= 12; ++id)
        EXPECT_EQ(game->GuiSounds()->GetVoiceCount(id), 1u) << id;

    std::map<std::int32_t, int> voices;
    // Each instance is one voice, so counting instances by sound id gives the voices: an effect
    // with three voices must appear three times.
    for (const GameFramework::SoundInstance* instance : game->GetSoundPlayer()->GetSoundInstances())
        ++voices[instance->soundId];
    // An effect that was never registered is not in the map; the index operator then adds it with
    // 0, which fails the comparison instead of throwing.
    for (const Vorlane::GameSounds::Effect& effect : Vorlane::GameSounds::EFFECTS)
        EXPECT_EQ(voices[effect.id], effect.voices) << effect.name;
    EXPECT_EQ(game->GetSoundPlayer()->GetTracks().size(), 3u);
}

TEST_F(GameEndToEnd, TheCheatHelpAddsTheGamesTwelveLines)
{
    Start();
    const std::string phrase = GameFramework::GameBase::CHEAT_PHRASE;
    for (char c : phrase) {
        // Sent straight to the window rather than queued, one letter and one frame at a time, as
        // if the phrase were typed.
        Platform::SendMessageA(game->GameWindow()->GetHandle(), Platform::WM_CHAR, Platform::WPARAM(c), 0);
        Frame();
    }
    KestrelEngine::MessageManager* log = game->Log();
    std::vector<std::string> lines;
    for (unsigned i = 0; i < log->GetRecordCount(); ++i)
        lines.push_back(log->GetRecord(i).text);
    // Looks for the banner's exact text, line break included, since other records come before it.
    // If it is missing, the index stops at lines.size() and the ASSERT below ends the test before
    // anything is read past the end.
    unsigned banner = 0;
    while (banner < lines.size() && lines[banner] != "- CHEAT MODE ON\n")
        ++banner;
    ASSERT_LT(banner, lines.size()) << "no cheat banner";

    const std::string rule(39, '-');
    // Written without line breaks; the comparison adds one to each line.
    const std::vector<std::string> expected = {rule,
                                               "- Press in game play",
                                               "- \"F1\" - collect all souls",
                                               "- \"F2\" - game over",
                                               "- \"F3\" - add \"destruction 1\" bonus",
                                               "- \"F4\" - add \"destruction 2\" bonus",
                                               "- \"F5\" - add \"destruction 3\" bonus",
                                               rule,
                                               "- Console command \"g_open_map\" - open all map",
                                               "- Console command \"g_reset_map\" - reset map",
                                               rule,
                                               "- Use \"Page Up\" to see remainder cheats"};
    // The banner's last lines, then the game's, nothing between.
    ASSERT_GE(lines.size(), banner + 4 + expected.size());
    EXPECT_EQ(lines[banner + 2], "- Key \"~\" - toggle console\n");
    EXPECT_EQ(lines[banner + 3], "- Console command \"g_disable_cheats\" - cheat mode off\n");
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[banner + 4 + i], expected[i] + "\n") << i;
}

} // namespace
