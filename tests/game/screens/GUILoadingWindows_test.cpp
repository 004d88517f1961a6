// The two loading screens over a real menu background and manager on a
// headless Engine: the start-up screen waits for the background's loading
// step, loads the game data on the worker and hands it to the background and
// the cursor; the level screen types "LOADING" once no menu window animates
// and loads the level one frame after the caption is complete.
#include "game/screens/menus/GUIGameLoadingWindow.h"
#include "game/screens/level/GUIGameLogicLoadingWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/forge/LevelListWriter.h"
#include "content/forge/ParticleWriter.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "framework/core/DataKeeper.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIGameCursor.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/MenuFixtures.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;
using namespace MenuTest;
using GameFramework::WindowAction;
using Vorlane::GUIBackgroundWindow;
using Vorlane::GUIGameCursor;
using Vorlane::GUIGameLoadingWindow;
using Vorlane::GUIGameLogicLoadingWindow;
using Vorlane::GUIMenuWindowManager;

namespace {

// Game data whose load only notes that it ran and where; the fields are
// filled on the main thread beforehand, as the real load would leave them.
class CountingGameData : public Vorlane::GameData {
public:
    using GameData::GameData;
    // The id is written before the atomic counter goes up, so a thread that reads the new count
    // also sees the finished id.
    void Load() override
    {
        loadThread = std::this_thread::get_id();
        ++loads;
    }
    // A default-constructed id differs from the id of every running thread, so comparing it with
    // the main thread's says something only together with loads being 1.
    std::thread::id loadThread;
    std::atomic<int> loads{0};
};

// Takes the place of a level's data: Load adds to a counter instead of loading, so a test can tell
// from the count in which frame the level screen asked for it.
class CountingKeeper : public GameFramework::DataKeeper {
public:
    using DataKeeper::DataKeeper;
    void Load() override { ++loads; }
    std::atomic<int> loads{0};
};

// Each test gets its own rig, windows and counters, so startupDone and levelDone start at 0. The
// windows get raw pointers to one another while the fixture owns them all, which makes the order
// of building and teardown matter.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuFixture::WriteBackground(rig, {"sky _none_ 0 0 1 0", "hill _none_ 0 0 0 0"});
        MenuFixture::WriteLayer(rig, "sky", Rect{0, 0, 800, 600});
        MenuFixture::WriteLayer(rig, "hill", Rect{0, 0, 800, 200});
        ParticleParameters sparks;
        rig.Write("ui\\menus\\particles\\cursor_train.psf", Forge::BuildParticleFile(sparks));
        rig.Write("ui\\menus\\particles\\cursor_click.psf", Forge::BuildParticleFile(sparks));
        // substr(5) drops the first five characters of the forge path, leaving a path in the same
        // form as the ones written above.
        rig.Write(std::string(Forge::STAGES_INFO_PATH).substr(5), Forge::BuildStagesInfo(1));
        rig.Write(Forge::StageListPath(0).substr(5), Forge::BuildStageList({{"b0", 5, "e0", 10, 60}}));
        rig.Start();
        rig.LoadPlainFonts({0, 1});
        // The text equals its key, so the tests can compare the typed caption with the plain word
        // LOADING.
        rig.texts->SetText("LOADING", u"LOADING");
        fixture = std::make_unique<MenuFixture>(rig);
        fixture->data = std::make_unique<CountingGameData>(rig.engine.get(), "en");
        // A second, non-owning pointer with the derived type, for reading the counters.
        // fixture->data keeps the ownership, so this one dangles once the fixture is reset.
        gameData = static_cast<CountingGameData*>(fixture->data.get());
        fixture->FillBackground({{"hill", "", 0, 0, 1, 0}});
        ParticleSystemManager* systems = rig.engine->GetParticleSystemManager();
        // The pairs hold pointers to the two fields, so the assignment through *field fills
        // gameData itself. The overridden Load creates nothing, so without this loop the cursor
        // would have no trail or burst to receive.
        for (auto [field, file] : {std::pair{&gameData->cursorTrailParticleSystem, "cursor_train"},
                                   std::pair{&gameData->cursorClickParticleSystem, "cursor_click"}}) {
            *field = systems->LoadParticleSystemUnmanaged(std::string("ui\\menus\\particles\\") + file + ".psf",
                                                          rig.gui->GetCamera());
            gameData->AddUnnamedParticleSystem(*field);
        }
        levels = std::make_unique<Vorlane::LevelManager>(rig.engine.get());
        // Loads the list only if constructing the manager has left it empty, so the stages are not
        // loaded a second time.
        if (levels->GetStageCount() == 0)
            levels->Load();
        profiles = std::make_unique<Vorlane::ProfileManager>(
            rig.engine->GetMessageManager(), rig.engine->GetFileManager(), nullptr, rig.folder.Win("user"));
        background =
            std::make_unique<GUIBackgroundWindow>(rig.engine.get(), nullptr, levels.get(), profiles.get(), "en");
        manager = std::make_unique<GUIMenuWindowManager>(background.get());
        cursor = std::make_unique<GUIGameCursor>(rig.engine.get());
        startup = std::make_unique<GUIGameLoadingWindow>(rig.engine.get(), cursor.get(), background.get());
        level = std::make_unique<GUIGameLogicLoadingWindow>(rig.engine.get(), manager.get());
        // The game's order: background, manager, the screens, the cursor.
        rig.onUpdate = [this] {
            background->Update();
            manager->Update();
            // Sampled between the two updates because the flag is expected to rise and be used up
            // within a single frame. It is overwritten every frame, so after a wait it tells about
            // the last frame run.
            readyAtStartupUpdate = background->IsReadyForLoading();
            startup->Update();
            // Counts frames that end with Done, not just whether it came, so a total still at 1
            // many frames later shows that it was not reported again.
            if (startup->action == WindowAction::Done)
                ++startupDone;
            level->Update();
            if (level->action == WindowAction::Done)
                ++levelDone;
            cursor->Update();
        };
    }
    void TearDown() override
    {
        // The callback uses the windows through this, so it goes first. The resets then run in the
        // exact reverse of SetUp, so nothing outlives an object it was given a pointer to.
        rig.onUpdate = nullptr;
        level.reset();
        startup.reset();
        cursor.reset();
        manager.reset();
        background.reset();
        profiles.reset();
        levels.reset();
        fixture.reset();
    }

    // The start-up load, then the opening up to the menus.
    void LoadGameData()
    {
        // Shown before the background starts, so the screen is already waiting when the loading
        // step arrives.
        startup->Show(gameData);
        background->Start();
        ASSERT_TRUE(rig.RunUntil([this] { return startupDone > 0; }));
        startup->Hide();
        ASSERT_TRUE(
            rig.RunUntil([this] { return background->GetOpeningState() == GUIBackgroundWindow::PLATE_CLOSED; }));
    }

    // Declared first and so destroyed last, after everything that was built on its engine.
    MenuRig rig;
    std::unique_ptr<MenuFixture> fixture;
    CountingGameData* gameData = nullptr;
    std::unique_ptr<Vorlane::LevelManager> levels;
    std::unique_ptr<Vorlane::ProfileManager> profiles;
    std::unique_ptr<GUIBackgroundWindow> background;
    std::unique_ptr<GUIMenuWindowManager> manager;
    std::unique_ptr<GUIGameCursor> cursor;
    std::unique_ptr<GUIGameLoadingWindow> startup;
    std::unique_ptr<GUIGameLogicLoadingWindow> level;
    int startupDone = 0;
    int levelDone = 0;
    bool readyAtStartupUpdate = false;
};

TEST_F(LoadingTest, StartupLoadWaitsForTheBackgroundsLoadingStepThenHandsTheDataOver)
{
    startup->Show(gameData);
    rig.Frames(50);
    EXPECT_EQ(gameData->loads, 0) << "not started: the background never reaches its step";
    EXPECT_EQ(startupDone, 0);

    background->Start();
    bool readyBetweenFrames = false;
    ASSERT_TRUE(rig.RunUntil([&] {
        // Once true it stays true, so a single frame that ended with the flag still up is
        // remembered until the final check.
        readyBetweenFrames = readyBetweenFrames || background->IsReadyForLoading();
        return startupDone > 0;
    }));
    EXPECT_TRUE(readyAtStartupUpdate) << "loaded in the frame the background asked for it";
    EXPECT_FALSE(readyBetweenFrames) << "and not a frame later";
    EXPECT_EQ(gameData->loads, 1);
    EXPECT_NE(gameData->loadThread, std::this_thread::get_id()) << "the load runs on the worker";
    EXPECT_FALSE(background->IsReadyForLoading()) << "the background holds the data now";
    EXPECT_NE(cursor->GetTrail(), nullptr);
    EXPECT_NE(cursor->GetClickBurst(), nullptr);

    startup->Hide();
    rig.Frames(20);
    EXPECT_EQ(startupDone, 1);
    EXPECT_EQ(gameData->loads, 1);
}

TEST_F(LoadingTest, LevelLoadWaitsForTheMenuWindowsThenTypesLoadingThenLoads)
{
    LoadGameData();
    // Empties the caption left from the opening, so that any text found later was typed for the
    // level screen.
    manager->ClearCaption();
    CountingKeeper keeper(rig.engine.get(), "en");
    // A menu window still vanishing holds ready.
    manager->ready = false;
    level->Show(&keeper);
    rig.Frames(40);
    EXPECT_EQ(keeper.loads, 0);
    EXPECT_FALSE(level->IsCaptionTyped());
    EXPECT_EQ(background->GetCaptionPrinter()->GetShown(), u"") << "nothing typed yet";

    manager->ready = true;
    int frames = 0;
    ASSERT_TRUE(rig.RunUntil([&] {
        ++frames;
        return levelDone > 0;
    }));
    // With the caption already complete, two frames are enough for the load, as the next test
    // shows, so more than five means that typing took up frames of its own.
    EXPECT_GT(frames, 5) << "the caption is typed before the load";
    EXPECT_EQ(background->GetCaptionPrinter()->GetShown(), u"LOADING");
    EXPECT_EQ(keeper.loads, 1);

    level->Hide();
    EXPECT_FALSE(level->IsShown());
    rig.Frames(5);
    EXPECT_EQ(levelDone, 1);
}

TEST_F(LoadingTest, WithLoadingAlreadyShownTheLevelLoadsOneFrameAfterShow)
{
    LoadGameData();
    // The same key the level screen uses. Waiting until it is fully typed leaves only the step
    // from complete caption to load to be measured.
    manager->SetCaptionKey("LOADING");
    ASSERT_TRUE(rig.RunUntil([this] { return manager->IsCaptionDone(); }));
    ASSERT_TRUE(manager->ready);
    CountingKeeper keeper(rig.engine.get(), "en");
    level->Show(&keeper);
    // The first frame only notes that the caption is complete and the second one loads, so the
    // counter reads 0 and then 1.
    rig.Frame();
    EXPECT_TRUE(level->IsCaptionTyped());
    EXPECT_EQ(keeper.loads, 0);
    rig.Frame();
    EXPECT_EQ(keeper.loads, 1);
    EXPECT_EQ(levelDone, 1);

    // Shown again for a restart: typing state starts over.
    level->Hide();
    // The caption still reads LOADING, so the second round again takes two frames and brings the
    // count from 1 to 2.
    level->Show(&keeper);
    EXPECT_FALSE(level->IsCaptionTyped());
    rig.Frames(2);
    EXPECT_EQ(keeper.loads, 2);
}

// The level screen is updated in every frame from SetUp on, so the zero covers the frames of the
// start-up load as well as the 30 run here.
TEST_F(LoadingTest, HiddenLevelScreenDoesNothing)
{
    LoadGameData();
    rig.Frames(30);
    EXPECT_EQ(levelDone, 0);
    EXPECT_FALSE(level->IsCaptionTyped());
}

} // namespace
