// A small game built on the framework for the game-base tests: screens
// derived from the window bases that record what the flow does to them, a
// level list held in memory, profiles in a temporary user folder, a data tree
// with one font and the two base text groups, and the engine on the recording
// Direct3D fake under the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/forge/FontWriter.h"
#include "content/forge/TextFileWriter.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/core/Window.h"
#include "framework/core/DataKeeper.h"
#include "framework/screens/GUIContinueGameLogicWindowBase.h"
#include "framework/screens/GUIDeleteProfileWindowBase.h"
#include "framework/screens/GUIExitWindowBase.h"
#include "framework/screens/GUIGameCompleteWindowBase.h"
#include "framework/screens/GUIGameLogicGameExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuWindowBase.h"
#include "framework/screens/GUIGameLogicPauseWindowBase.h"
#include "framework/screens/GUIGameLogicRestartWindowBase.h"
#include "framework/screens/GUIGameLogicWindowBase.h"
#include "framework/screens/GUIGameOverWindowBase.h"
#include "framework/screens/GUIHelpWindowBase.h"
#include "framework/screens/GUIHighScoresWindowBase.h"
#include "framework/screens/GUILevelCompleteWindowBase.h"
#include "framework/screens/GUILoadingWindowBase.h"
#include "framework/screens/GUILogosWindowBase.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUINewProfileWindowBase.h"
#include "framework/screens/GUIOptionsWindowBase.h"
#include "framework/screens/GUIProfileNameConflictWindowBase.h"
#include "framework/screens/GUIProfilesWindowBase.h"
#include "framework/screens/GUIRenameProfileWindowBase.h"
#include "framework/screens/GUIStageCompleteWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/screens/GUIWelcomeWindowBase.h"
#include "framework/GameBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/players/HighScoresTable.h"
#include "framework/core/Level.h"
#include "framework/core/LevelManagerBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/win32/Clock.h"

namespace GameBaseTest {

using namespace GameFramework;

// What a recorded screen went through; the action it reports in its next
// update is set by the test.
struct Record {
    // True from the end of a Show to the end of the next Hide. It follows the calls the flow made,
    // not any state the base window keeps for itself.
    bool visible = false;
    int shows = 0;
    int hides = 0;
    int updates = 0;
    // A one-shot request: the next Update moves it into the window's action and resets it to None.
    // It is applied after the base's Update, so it overrides whatever action the base chose in
    // that frame.
    WindowAction report = WindowAction::None;
};

// Screens whose Show takes no argument (the base Show is kept for the bases
// that store something).
#define GAMEBASE_TEST_WINDOW(Name, BaseClass, ...)                                                                     \
    struct Name : BaseClass {                                                                                          \
        using Base = BaseClass;                                                                                        \
        using BaseClass::BaseClass;                                                                                    \
        Record record;                                                                                                 \
        void Update() override                                                                                         \
        {                                                                                                              \
            Base::Update();                                                                                            \
            ++record.updates;                                                                                          \
            if (record.report != WindowAction::None) {                                                                 \
                action = record.report;                                                                                \
                record.report = WindowAction::None;                                                                    \
            }                                                                                                          \
        }                                                                                                              \
        void Hide() override                                                                                           \
        {                                                                                                              \
            Base::Hide();                                                                                              \
            record.visible = false;                                                                                    \
            ++record.hides;                                                                                            \
        }                                                                                                              \
        __VA_ARGS__                                                                                                    \
    };

// Each window forwards Show to its base and records it.
#define GAMEBASE_PLAIN_WINDOW(Name, Base)                                                                              \
    GAMEBASE_TEST_WINDOW(                                                                                              \
        Name, Base, void Show() override {                                                                             \
            Base::Show();                                                                                              \
            record.visible = true;                                                                                     \
            ++record.shows;                                                                                            \
        })
// The variant for bases whose Show takes a mode. lastMode starts at -1 and then holds the argument
// of the latest Show, so a test can tell in which mode the flow opened the screen.
#define GAMEBASE_MODE_WINDOW(Name, Base)                                                                               \
    GAMEBASE_TEST_WINDOW(                                                                                              \
        Name, Base, void Show(std::int32_t m) override {                                                               \
            Base::Show(m);                                                                                             \
            record.visible = true;                                                                                     \
            ++record.shows;                                                                                            \
            lastMode = m;                                                                                              \
        } std::int32_t lastMode = -1;)

// Which macro a screen uses is fixed by the signature of its base's Show: the generated Show is
// marked override, so the wrong choice does not compile. The base constructors are inherited,
// which is why the factories in TestGame pass exactly what each base asks for.
GAMEBASE_PLAIN_WINDOW(LogosWindow, GUILogosWindowBase)
GAMEBASE_PLAIN_WINDOW(WelcomeWindow, GUIWelcomeWindowBase)
GAMEBASE_MODE_WINDOW(ExitWindow, GUIExitWindowBase)
GAMEBASE_PLAIN_WINDOW(MainMenuWindow, GUIMainMenuWindowBase)
GAMEBASE_PLAIN_WINDOW(ProfilesWindow, GUIProfilesWindowBase)
GAMEBASE_MODE_WINDOW(NewProfileWindow, GUINewProfileWindowBase)
GAMEBASE_MODE_WINDOW(NameConflictWindow, GUIProfileNameConflictWindowBase)
GAMEBASE_MODE_WINDOW(StartGameWindow, GUIStartGameLogicWindowBase)
GAMEBASE_PLAIN_WINDOW(ContinueWindow, GUIContinueGameLogicWindowBase)
GAMEBASE_PLAIN_WINDOW(OptionsWindow, GUIOptionsWindowBase)
GAMEBASE_PLAIN_WINDOW(HelpWindow, GUIHelpWindowBase)
GAMEBASE_PLAIN_WINDOW(PauseWindow, GUIGameLogicPauseWindowBase)
GAMEBASE_PLAIN_WINDOW(GameMenuWindow, GUIGameLogicMenuWindowBase)
GAMEBASE_PLAIN_WINDOW(MenuExitWindow, GUIGameLogicMenuExitWindowBase)
GAMEBASE_PLAIN_WINDOW(RestartWindow, GUIGameLogicRestartWindowBase)
GAMEBASE_PLAIN_WINDOW(GameExitWindow, GUIGameLogicGameExitWindowBase)
GAMEBASE_PLAIN_WINDOW(GameCompleteWindow, GUIGameCompleteWindowBase)
GAMEBASE_PLAIN_WINDOW(GameOverWindow, GUIGameOverWindowBase)

GAMEBASE_TEST_WINDOW(
    RenameWindow, GUIRenameProfileWindowBase, void Show(bool take, const std::u16string& name) override {
        // The base runs first, so the record changes only once the base's Show has returned. The
        // same order holds in the windows below. The arguments are not recorded, only the fact
        // that Show was called.
        Base::Show(take, name);
        record.visible = true;
        ++record.shows;
    })
GAMEBASE_TEST_WINDOW(
    DeleteWindow, GUIDeleteProfileWindowBase, void Show(const std::u16string& name) override {
        Base::Show(name);
        record.visible = true;
        ++record.shows;
    })
GAMEBASE_TEST_WINDOW(
    HighScoresWindow, GUIHighScoresWindowBase, void Show(std::int32_t m, HighScoreEntry* entry) override {
        Base::Show(m, entry);
        record.visible = true;
        ++record.shows;
    })
GAMEBASE_TEST_WINDOW(
    GameLogicWindow, GUIGameLogicWindowBase, void Show(GameLogicBase* logic) override {
        Base::Show(logic);
        record.visible = true;
        ++record.shows;
    })
GAMEBASE_TEST_WINDOW(
    LevelCompleteWindow, GUILevelCompleteWindowBase, void Show(const LevelPosition& position, float seconds) override {
        Base::Show(position, seconds);
        record.visible = true;
        ++record.shows;
    })
GAMEBASE_TEST_WINDOW(
    StageCompleteWindow, GUIStageCompleteWindowBase, void Show(const LevelPosition& position) override {
        Base::Show(position);
        record.visible = true;
        ++record.shows;
    })

// A loading screen that loads its keeper in the first update after Show and
// reports Done, as the game's loading screens do after their fade.
GAMEBASE_TEST_WINDOW(
    LoadingWindow, GUILoadingWindowBase,
    void Show(DataKeeper* keeper) override {
        // The keeper is only handed to the base here. Loading waits until Load is called, so a
        // test can observe the screen while it is shown but not yet loaded.
        Base::Show(keeper);
        record.visible = true;
        ++record.shows;
    } void Load() {
        // TestGame calls Load after every frame, so these checks decide when it does something: a
        // screen that is not shown, has no keeper or is already done is left alone. Without the
        // last check a screen that stays visible would load and report again.
        if (record.visible && GetDataKeeper() && !IsDone()) {
            RunLoading();
            // Written straight to action rather than through record.report, which would wait for
            // this window's next Update before it was copied over.
            action = WindowAction::Done;
        }
    })

#undef GAMEBASE_TEST_WINDOW
#undef GAMEBASE_PLAIN_WINDOW
#undef GAMEBASE_MODE_WINDOW

// Counts the keepers alive, so tests can see when one is deleted.
struct CountedKeeper : DataKeeper {
    // The count goes up only after the DataKeeper part has been built. In the body, alive is the
    // parameter, which holds the same pointer as the member.
    CountedKeeper(KestrelEngine::Engine* engine, int* alive) : DataKeeper(engine, "en"), alive(alive) { ++*alive; }
    // Overrides a virtual destructor, so the count also drops when the game deletes the keeper
    // through a DataKeeper pointer.
    ~CountedKeeper() override { --*alive; }
    // Not owned. It points at TestGame::keepersAlive, which all keepers of one game share.
    int* alive;
};

// Stages of the given level counts, held in memory.
struct MemoryLevelManager : LevelManagerBase {
    // Builds the whole list up front, with no level files. For {2, 2} it makes stages 0 and 1 and
    // four levels; the level at levels[1][0] has stageIndex 1 and levelIndex 0, so level numbers
    // start again in each stage.
    MemoryLevelManager(KestrelEngine::Engine* engine, const std::vector<int>& levelCounts) : LevelManagerBase(engine)
    {
        for (std::size_t s = 0; s < levelCounts.size(); ++s) {
            auto stage = std::make_unique<Stage>();
            stage->stageIndex = std::uint32_t(s);
            // Counts must not be negative: the loop below would add no levels while this cast
            // wrapped to a huge number.
            stage->levelCount = std::uint32_t(levelCounts[s]);
            stages.push_back(std::move(stage));
            // stages and levels run in parallel, so each stage needs its own inner list even when
            // its count is 0. Leaving it out would shift the levels of all later stages.
            levels.emplace_back();
            for (int l = 0; l < levelCounts[s]; ++l) {
                auto level = std::make_unique<Level>();
                level->stageIndex = std::uint32_t(s);
                level->levelIndex = std::uint32_t(l);
                levels.back().push_back(std::move(level));
            }
        }
    }
    // The constructor fills the lists itself and does not go through these two factories. They
    // return a new plain object, and the caller takes it over.
    Stage* CreateStage() override { return new Stage(); }
    Level* CreateLevel() override { return new Level(); }
};

// Reads and writes plain ProfileBase objects in the folder it is given, which for these tests is
// the temporary user folder.
struct TestProfileManager : ProfileManagerBase {
    TestProfileManager(KestrelEngine::Engine* engine, SoundPlayer* player, const std::string& folder)
        : ProfileManagerBase(engine, player, folder, "TSPMF", 1)
    {
        // Called from this constructor and not left to the base's, because during the base's
        // constructor a virtual call would not yet reach the LoadProfile override below.
        LoadAll();
    }
    // Builds an empty profile bound to the file and then fills it from that file. The raw pointer
    // passes to the caller, and nothing here keeps a copy of it.
    ProfileBase* LoadProfile(const std::string& fileName) override
    {
        auto* profile = new ProfileBase(messageManager, fileManager, fileName, baseFolder, "TSPRF", 1);
        profile->Load(fileName);
        return profile;
    }
    ProfileBase* NewProfile(const std::u16string& name) override
    {
        // The signature and the number after the folder are the same as in LoadProfile, so both
        // ways of getting a profile set it up alike. Change the two together.
        auto* profile = new ProfileBase(messageManager, fileManager, "", baseFolder, "TSPRF", 1);
        profile->Create(name);
        return profile;
    }
};

struct Options {
    // One entry per stage, giving its number of levels: {2, 2} is two stages of two levels, enough
    // to go through a next level, a next stage and the end of the game.
    std::vector<int> levelCounts{2, 2};
    bool writeFontList = true;
};

// The concrete game under test. Each screen factory stores the pointer it returns under the
// screen's own type, so tests can reach the record of a window that GameBase knows only by its
// base type. This class deletes none of those windows.
class TestGame : public GameBase {
public:
    // The options are copied before the body runs, because CreateLevelManager reads them once the
    // start-up asks for the level manager.
    TestGame(const TempFolder& install, const TempFolder& user, const Options& options)
        : GameBase("Test Studio", "Test Game", 100), options(options)
    {
        // Both folders are set before Init, since CreateProfileManager hands userFolder on and the
        // start-up has to find the temporary data tree.
        installFolder = install.Win();
        userFolder = user.Win();
        // Init has to run in this constructor's body. Only here do virtual calls reach the
        // factories below, and only here have the member initialisers already run; started
        // earlier, the pointers the factories store would be reset to nullptr afterwards.
        Init();
    }

    // The logic the flow created, to drive its state.
    GameLogicBase* Logic() const { return gameLogic; }
    // This and the accessors after it expose inherited members to the tests. The pointers stay
    // owned by the game and must not be kept past its destruction.
    KestrelEngine::Engine* Engine() const { return engine; }
    DataKeeper* Data() const { return gameData; }
    ProfileManagerBase* Profiles() const { return profileManager; }
    KestrelEngine::Console* GetConsole() const { return console; }
    const std::string& TypedPhrase() const { return typedPhrase; }

    void Update() override
    {
        GameBase::Update();
        // The loading screens load after the frame, as the game's own do
        // inside their update; the code reaches the flow in the next frame.
        if (loading)
            loading->Load();
        if (levelLoading)
            levelLoading->Load();
    }

    // Each screen pointer is null until the flow has called its factory, so a null check tells
    // whether the screen was created yet. Nothing here clears them again.
    LogosWindow* logos = nullptr;
    LoadingWindow* loading = nullptr;
    // A second object of the same type as loading: this one serves the level data, the other the
    // start-up data, and their records are separate.
    LoadingWindow* levelLoading = nullptr;
    WelcomeWindow* welcome = nullptr;
    ExitWindow* exit = nullptr;
    MainMenuWindow* mainMenu = nullptr;
    ProfilesWindow* profiles = nullptr;
    NewProfileWindow* newProfile = nullptr;
    RenameWindow* rename = nullptr;
    DeleteWindow* remove = nullptr;
    NameConflictWindow* nameConflict = nullptr;
    StartGameWindow* startGame = nullptr;
    ContinueWindow* continueGame = nullptr;
    // Named with a suffix because a member called highScores would hide the inherited one that
    // LoadSounds and CreateHighScoresWindow use. optionsScreen likewise stays apart from the
    // options member.
    HighScoresWindow* highScoresScreen = nullptr;
    OptionsWindow* optionsScreen = nullptr;
    HelpWindow* help = nullptr;
    GameLogicWindow* display = nullptr;
    PauseWindow* pause = nullptr;
    GameMenuWindow* gameMenu = nullptr;
    MenuExitWindow* menuExit = nullptr;
    RestartWindow* restart = nullptr;
    GameExitWindow* gameExit = nullptr;
    LevelCompleteWindow* levelComplete = nullptr;
    StageCompleteWindow* stageComplete = nullptr;
    GameCompleteWindow* gameComplete = nullptr;
    GameOverWindow* gameOver = nullptr;

    // Counts the start-up keeper and the level keepers together. To see whether a level's keeper
    // was freed, compare with the value taken before the level started.
    int keepersAlive = 0;
    // Only ever grows, so it tells a new keeper from a reused one. If a second level gets its own
    // keeper this reads 2, while keepersAlive shows whether the first one was deleted.
    int levelKeepersMade = 0;
    // What existed when LoadSounds ran.
    bool soundsAfterScreens = false;
    // Taken once inside LoadSounds: true if the logos screen had already been shown at that
    // moment.
    bool logosShownBeforeSounds = false;
    // Gathers lines over all calls of PrintCheatModeHelp and is never emptied, so a second banner
    // is appended to the first.
    std::vector<std::string> cheatHelp;

protected:
    // Loads nothing. It takes a snapshot of what exists at this point of the start-up, so a test
    // can check the order afterwards.
    void LoadSounds() override
    {
        // logosWindow and loadingWindow are the base's own pointers, not the typed copies kept
        // here, so this also requires that GameBase has stored what the factories returned.
        soundsAfterScreens = highScores && profileManager && levelManager && logosWindow && loadingWindow;
        // The pointer is tested first because LoadSounds could run before the logos factory, and
        // then there is no record to read.
        logosShownBeforeSounds = logos && logos->record.shows > 0;
    }
    LevelManagerBase* CreateLevelManager() override { return new MemoryLevelManager(engine, options.levelCounts); }
    ProfileManagerBase* CreateProfileManager() override
    {
        return new TestProfileManager(engine, soundPlayer, userFolder);
    }
    // Shares its counter with CreateGameLogicData, so both kinds of keeper show up in
    // keepersAlive.
    DataKeeper* CreateGameData() override { return new CountedKeeper(engine, &keepersAlive); }
    // The game runs without a cursor of its own; this is the one factory in this class that
    // returns null.
    GUIGameCursorBase* CreateGameCursor() override { return nullptr; }
    // The assignment is also the return value: the test keeps the derived type while the base
    // receives the same object as its own window type.
    GUILogosWindowBase* CreateLogosWindow() override { return logos = new LogosWindow(engine); }
    GUILoadingWindowBase* CreateLoadingWindow() override { return loading = new LoadingWindow(engine); }
    GUILoadingWindowBase* CreateGameLogicLoadingWindow() override { return levelLoading = new LoadingWindow(engine); }
    // The pointer is passed as it stands at the time of the call, so the profile manager has to
    // exist before this screen is made. The other screens that take a manager or the score table
    // depend on the same order.
    GUIWelcomeWindowBase* CreateWelcomeWindow() override { return welcome = new WelcomeWindow(profileManager); }
    GUIExitWindowBase* CreateExitWindow() override { return exit = new ExitWindow(engine); }
    GUIMainMenuWindowBase* CreateMainMenuWindow() override { return mainMenu = new MainMenuWindow(); }
    GUIProfilesWindowBase* CreateProfilesWindow() override { return profiles = new ProfilesWindow(profileManager); }
    GUINewProfileWindowBase* CreateNewProfileWindow() override
    {
        return newProfile = new NewProfileWindow(profileManager);
    }
    GUIRenameProfileWindowBase* CreateRenameProfileWindow() override
    {
        return rename = new RenameWindow(profileManager);
    }
    GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() override
    {
        return remove = new DeleteWindow(profileManager);
    }
    GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() override
    {
        return nameConflict = new NameConflictWindow();
    }
    GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() override { return startGame = new StartGameWindow(); }
    GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() override
    {
        return continueGame = new ContinueWindow(engine);
    }
    GUIHighScoresWindowBase* CreateHighScoresWindow() override
    {
        return highScoresScreen = new HighScoresWindow(highScores);
    }
    GUIOptionsWindowBase* CreateOptionsWindow() override
    {
        return optionsScreen = new OptionsWindow(engine, soundPlayer, profileManager);
    }
    GUIHelpWindowBase* CreateHelpWindow() override { return help = new HelpWindow(); }
    GUIGameLogicWindowBase* CreateGameLogicWindow() override
    {
        return display = new GameLogicWindow(engine, profileManager);
    }
    GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() override { return pause = new PauseWindow(engine); }
    GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() override
    {
        return gameMenu = new GameMenuWindow(engine, soundPlayer, profileManager);
    }
    GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() override
    {
        return menuExit = new MenuExitWindow(engine);
    }
    GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() override
    {
        return restart = new RestartWindow(engine);
    }
    GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() override
    {
        return gameExit = new GameExitWindow(engine);
    }
    GUILevelCompleteWindowBase* CreateLevelCompleteWindow() override
    {
        return levelComplete = new LevelCompleteWindow(engine, levelManager);
    }
    GUIStageCompleteWindowBase* CreateStageCompleteWindow() override
    {
        return stageComplete = new StageCompleteWindow(engine, levelManager);
    }
    GUIGameCompleteWindowBase* CreateGameCompleteWindow() override
    {
        return gameComplete = new GameCompleteWindow(engine);
    }
    GUIGameOverWindowBase* CreateGameOverWindow() override { return gameOver = new GameOverWindow(engine); }
    // Stage and level are ignored: every level gets the same kind of keeper, and only the number
    // made is of interest.
    DataKeeper* CreateGameLogicData(Stage*, Level*) override
    {
        ++levelKeepersMade;
        return new CountedKeeper(engine, &keepersAlive);
    }
    GameLogicBase* CreateGameLogic(Stage* stage, Level* level, std::int32_t lives) override
    {
        // The plain base logic with no game rules added, so a level changes state only as the base
        // does it or as a test drives it through Logic().
        return new GameLogicBase(engine, soundPlayer, stage, level, lives);
    }
    // Keeps the lines the banner adds to this frame's log records.
    void PrintCheatModeHelp() override
    {
        // Remembering the count first separates the banner from earlier lines. With 12 records
        // before the call and 15 after it, records 12 to 14 are copied. This relies on the log not
        // being emptied during the call.
        const unsigned before = messageManager->GetRecordCount();
        GameBase::PrintCheatModeHelp();
        for (unsigned i = before; i < messageManager->GetRecordCount(); ++i)
            cheatHelp.push_back(messageManager->GetRecord(i).text);
    }

private:
    // A copy, not a reference, because GameRig::Start may be given a temporary that is gone when
    // the call returns.
    Options options;
};

// A game whose factories build nothing, for the constructor and the runner
// without an engine.
struct BareGame : GameBase {
    using GameBase::GameBase;
    // All factories here return null, so whoever calls one gets no object to use or to delete. A
    // new pure virtual factory in GameBase needs an override here as well as in TestGame.
    LevelManagerBase* CreateLevelManager() override { return nullptr; }
    ProfileManagerBase* CreateProfileManager() override { return nullptr; }
    DataKeeper* CreateGameData() override { return nullptr; }
    GUIGameCursorBase* CreateGameCursor() override { return nullptr; }
    GUILogosWindowBase* CreateLogosWindow() override { return nullptr; }
    GUILoadingWindowBase* CreateLoadingWindow() override { return nullptr; }
    GUILoadingWindowBase* CreateGameLogicLoadingWindow() override { return nullptr; }
    GUIWelcomeWindowBase* CreateWelcomeWindow() override { return nullptr; }
    GUIExitWindowBase* CreateExitWindow() override { return nullptr; }
    GUIMainMenuWindowBase* CreateMainMenuWindow() override { return nullptr; }
    GUIProfilesWindowBase* CreateProfilesWindow() override { return nullptr; }
    GUINewProfileWindowBase* CreateNewProfileWindow() override { return nullptr; }
    GUIRenameProfileWindowBase* CreateRenameProfileWindow() override { return nullptr; }
    GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() override { return nullptr; }
    GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() override { return nullptr; }
    GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() override { return nullptr; }
    GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() override { return nullptr; }
    GUIHighScoresWindowBase* CreateHighScoresWindow() override { return nullptr; }
    GUIOptionsWindowBase* CreateOptionsWindow() override { return nullptr; }
    GUIHelpWindowBase* CreateHelpWindow() override { return nullptr; }
    GUIGameLogicWindowBase* CreateGameLogicWindow() override { return nullptr; }
    GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() override { return nullptr; }
    GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() override { return nullptr; }
    GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() override { return nullptr; }
    GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() override { return nullptr; }
    GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() override { return nullptr; }
    GUILevelCompleteWindowBase* CreateLevelCompleteWindow() override { return nullptr; }
    GUIStageCompleteWindowBase* CreateStageCompleteWindow() override { return nullptr; }
    GUIGameCompleteWindowBase* CreateGameCompleteWindow() override { return nullptr; }
    GUIGameOverWindowBase* CreateGameOverWindow() override { return nullptr; }
    DataKeeper* CreateGameLogicData(Stage*, Level*) override { return nullptr; }
    GameLogicBase* CreateGameLogic(Stage*, Level*, std::int32_t) override { return nullptr; }
};

// The data tree every start-up needs: one font as id 0 (also the console's),
// the "game_title" and "common" groups in English.
inline void WriteStartupData(const TempFolder& install, bool fontList = true)
{
    std::vector<Forge::FontGlyph> glyphs;
    // Each of the 53 characters gets its own step of 1/64: A starts at 0, the space at 26/64 and z
    // at 52/64, so the row stays below 1. Digits and punctuation have no glyph.
    float u = 0;
    for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz")) {
        glyphs.push_back({c, u, 0.0f, 1.0f / 64.0f, 1.0f / 8.0f, 0.5f});
        u += 1.0f / 64.0f;
    }
    install.WriteFile("data/ui/fonts/test.fnt", Forge::BuildFontFile(glyphs));
    Forge::FontListEntry font;
    // Paths in the list start below the data folder and use backslashes, so this names the file
    // written above as data/ui/fonts/test.fnt.
    font.fontFile = "ui\\fonts\\test.fnt";
    font.diffuse = "ui\\fonts\\test.tga";
    font.size = 20.0f;
    // With false only the list is left out, while the font file and the texts are still written.
    // This gives a start-up that fails to find its fonts and nothing else.
    if (fontList)
        install.WriteFile("data/ui/fonts/en.ini", Forge::BuildFontList(0, {font}));
    // The caption differs from the name "Test Game" passed to the GameBase constructor, so a test
    // can tell which of the two was used.
    install.WriteFile(
        "data/ui/texts/en/game_title.ini",
        Forge::BuildTextFile({{"GAME_TITLE", u"Test Caption"}}, KestrelEngine::TextEncoding::Utf16LittleEndian));
    install.WriteFile("data/ui/texts/en/common.ini",
                      Forge::BuildTextFile({{"OK", u"OK"}}, KestrelEngine::TextEncoding::Utf16LittleEndian));
}

// The manual clock first, so the engine's timers start on it.
struct ManualClock {
    // The ull suffix makes this a 64-bit product: 5,000,000,000 does not fit in a 32-bit int.
    // Starting well above zero also leaves room for times that lie before the start.
    ManualClock() { Platform::UseManualClock(5000ull * 1000000); }
    // The clock is global to the process, so it is put back for the tests that run after this one.
    ~ManualClock() { Platform::UseRealClock(); }
};

// ManualClock is a base and not a member because bases are built before all members and destroyed
// after them. The fakes and the game therefore live entirely under the manual clock.
class GameRig : public ::testing::Test, private ManualClock {
protected:
    // Prepares the surroundings but starts no game. A test calls Start itself and can change the
    // data tree or the options before that.
    void SetUp() override
    {
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        // Only the user folder is registered, not the install folder. TearDown removes the same
        // path again.
        Platform::AddDeletableFolder(user.Win());
        inputOverride = std::make_unique<Platform::ScopedDirectInputOverride>(&input);
        WriteStartupData(install);
    }
    void TearDown() override
    {
        // The game goes first, while the input override and the folder registration it was started
        // with are still in place. They are taken back only when nothing uses them any more.
        game.reset();
        inputOverride.reset();
        Platform::RemoveDeletableFolder(user.Win());
    }

    // The constructor runs Init, so the start-up has begun when this returns. On a second call the
    // new game is built before the old one is destroyed; reset game first if the two must not
    // overlap.
    void Start(const Options& options = Options()) { game = std::make_unique<TestGame>(install, user, options); }

    // One frame of 20 ms.
    void Frame(int count = 1)
    {
        // The clock moves before the update, so each update sees 20 ms gone by; Frame(3) advances
        // 60 ms in three steps, not in one jump.
        for (int i = 0; i < count; ++i) {
            Platform::AdvanceManualClockMs(20);
            game->Update();
        }
    }

    // Logos and start-up loading done, all screens created.
    void ToMenus()
    {
        // Needs a started game whose logos screen exists. The report waits in the record until
        // that screen's next Update.
        game->logos->record.report = WindowAction::Done;
        // Several frames are needed because the steps follow one another: the logos report Done
        // during an update, the loading screen loads after an update, and its own Done is seen in
        // the update after that.
        Frame(3);
        // A failed ASSERT leaves only this helper, not the test that called it. A test that goes
        // on to use the screens should check for a fatal failure first.
        ASSERT_NE(game->mainMenu, nullptr);
    }

    // A profile that is current, made through the welcome screen's base.
    ProfileBase* MakeProfile(const std::u16string& name = u"Anna")
    {
        // Skips typing the name into the screen. The welcome window must exist, so call ToMenus
        // before this. The result is whatever profile is current afterwards, not one looked up by
        // name.
        game->welcome->CreateProfile(name);
        return game->Profiles()->GetCurrentProfile();
    }

    // From the menus to a running level at the current profile's position.
    void StartLevel()
    {
        // Stands for the player choosing to play. A profile should be current by now, because the
        // level comes from its position.
        game->startGame->record.report = WindowAction::Play;
        // The same handover as in ToMenus, with the level's loading screen: Play is reported, the
        // level data loads after a frame, and the flow acts on Done in the next.
        Frame(3);
        ASSERT_NE(game->Logic(), nullptr);
    }

    // Searches for a case-sensitive part of a line among the records the log holds at this moment,
    // so call it right after the frame that should have written the line.
    bool Logged(const std::string& fragment) const
    {
        KestrelEngine::MessageManager* log = game->Engine()->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).text.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    KestrelEngine::Config* Config() const { return game->Engine()->GetConfig(); }

    // Never handed to the game by this class. Being declared before game, it is built earlier and
    // destroyed later.
    Platform::FakeDirectDraw fake;
    Platform::FakeDirectInput input;
    TempFolder install;
    TempFolder user;
    // Holds a pointer to input and so is declared after it. It is a unique_ptr so that SetUp and
    // TearDown decide when the override begins and ends.
    std::unique_ptr<Platform::ScopedDirectInputOverride> inputOverride;
    // Declared last, so that even without the reset in TearDown it would be destroyed before the
    // fakes and folders it uses.
    std::unique_ptr<TestGame> game;
};

} // namespace GameBaseTest
