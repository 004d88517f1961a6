// The menu background on a headless Engine: its layer list, the opening
// sequence and the caption plate's cycle with the menu window manager, the
// looks and their fades, campaign progress and the reveal of new layers.
#include "game/screens/background/GUIBackgroundWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/forge/LevelListWriter.h"
#include "engine/core/Error.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/ParticleSystem.h"
#include "framework/players/ProfileBase.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/MenuFixtures.h"
#include "engine/core/Window.h"
#include "engine/input/Controls.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Windowing.h"
#include "tools/GUITextPrinter.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace KestrelEngine;
using namespace MenuTest;
using Vorlane::GUIBackgroundWindow;
using Vorlane::GUIMenuWindowManager;

namespace {

// Entries 0 and 1 are built by the background, 2 to 4 come with the game data.
const std::vector<std::string> LAYERS = {
    "sky _none_ 0 0 1 0",   // model layer
    "dust sparks 0 0 1 7",  // particle layer; an immediate layer's threshold is not used
    "hill _NONE_ 1 2 0 0",  // deferred, threshold 0: a base layer
    "tower _none_ 0 0 0 1", // reached at progress 1
    "smoke sparks 0 0 0 1", // reached at progress 1, a particle layer
};

// Prepare writes the files, starts the engine and builds the background with its manager.
// RunOpening then plays the opening up to the closed caption plate, and SelectProfile moves the
// campaign position. A test that studies the opening itself skips RunOpening and drives the frames
// on its own. Each rig frame updates the background and, once managerRuns is set, the manager
// after it, so a test can hold the manager back and see the background wait.
class BackgroundTest : public ::testing::Test {
protected:
    // Everything is written before rig.Start, and the background is built last because its
    // constructor already reads the layer list. introFrames is the length of the intro animations;
    // 1 makes models that have nothing to play.
    void Prepare(uint32_t introFrames = 10)
    {
        MenuFixture::WriteBackground(rig, LAYERS, {}, introFrames);
        // Each layer gets a rectangle of its own. The tower's, 500 to 600 by 100 to 400, is what
        // the reveal test measures the burst against.
        MenuFixture::WriteLayer(rig, "sky", Rect{0, 0, 800, 600});
        MenuFixture::WriteLayer(rig, "dust", Rect{100, 100, 200, 200});
        MenuFixture::WriteLayer(rig, "hill", Rect{0, 0, 800, 200});
        MenuFixture::WriteLayer(rig, "tower", Rect{500, 100, 600, 400});
        MenuFixture::WriteLayer(rig, "smoke", Rect{520, 380, 580, 460});
        // The writer's paths carry a five-character prefix that names passed to rig.Write leave
        // out, so it is cut off here and for the stage lists below.
        rig.Write(std::string(Forge::STAGES_INFO_PATH).substr(5), Forge::BuildStagesInfo(2));
        // Two stages of two levels each make {1, 1} the last position of the campaign, which the
        // progress cases depend on.
        for (uint32_t stage = 0; stage < 2; ++stage)
            rig.Write(Forge::StageListPath(stage).substr(5),
                      Forge::BuildStageList({{"b0", 5, "e0", 10, 60}, {"b1", 5, "e0", 10, 60}}));
        rig.Start();
        rig.LoadPlainFonts({0, 1});
        rig.texts->SetText("LOADING", u"LOADING");
        fixture = std::make_unique<MenuFixture>(rig);
        levels = std::make_unique<Vorlane::LevelManager>(rig.engine.get());
        // Loads just when the constructor has left the manager without stages, so the list is not
        // read twice.
        if (levels->GetStageCount() == 0)
            levels->Load();
        profiles = std::make_unique<Vorlane::ProfileManager>(
            rig.engine->GetMessageManager(), rig.engine->GetFileManager(), nullptr, rig.folder.Win("user"));
        // Takes bare pointers to the levels and the profiles, so both must outlive it; TearDown
        // keeps to that.
        background =
            std::make_unique<GUIBackgroundWindow>(rig.engine.get(), nullptr, levels.get(), profiles.get(), "en");
        manager = std::make_unique<GUIMenuWindowManager>(background.get());
        // The flag is read anew in each frame, so setting managerRuns during a test takes effect
        // with the next one.
        rig.onUpdate = [this] {
            background->Update();
            if (managerRuns)
                manager->Update();
        };
    }
    void TearDown() override
    {
        // The function uses the background and the manager, so it goes first. The objects then go
        // in the reverse order of their making: the manager points at the background, and the
        // background at the profiles and levels.
        rig.onUpdate = nullptr;
        manager.reset();
        background.reset();
        profiles.reset();
        levels.reset();
        fixture.reset();
    }
    void FillData()
    {
        // These must agree with entries 2 to 4 of LAYERS. The fifth value is the entry's index in
        // that list and the last its threshold: the hill is entry 2 with threshold 0, the tower
        // and the smoke are entries 3 and 4 with threshold 1.
        fixture->FillBackground({{"hill", "", 1, 2, 2, 0}, {"tower", "", 0, 0, 3, 1}, {"smoke", "sparks", 0, 0, 4, 1}});
    }
    // Starts the background and runs it until the menus may begin (state 6),
    // handing the game data over when it asks for it.
    void RunOpening()
    {
        FillData();
        background->Start();
        // The game data is handed over only when asked for, as the loading state waits for it.
        ASSERT_TRUE(rig.RunUntil([this] { return background->IsReadyForLoading(); }));
        background->SetGameData(fixture->data.get());
        // From here the manager runs too. The background stays in its waiting state until the
        // manager has answered, so without this line state 6 would not be reached.
        managerRuns = true;
        ASSERT_TRUE(
            rig.RunUntil([this] { return background->GetOpeningState() == GUIBackgroundWindow::PLATE_CLOSED; }));
    }
    // Puts the current and the furthest position on the same level, which is the plain case of a
    // player at the front of the campaign. The background does not see the change until
    // UpdateProgress is called, so that is part of the step.
    void SelectProfile(GameFramework::LevelPosition at)
    {
        GameFramework::ProfileBase* profile = profiles->GetOrCreateProfile(u"Tester");
        profiles->SelectProfile(profile, false);
        profile->SetCurrentPosition(at);
        profile->SetFurthestPosition(at);
        background->UpdateProgress();
    }

    // Declared first so that it is destroyed last, after the objects that use its engine and
    // folder.
    MenuRig rig;
    std::unique_ptr<MenuFixture> fixture;
    std::unique_ptr<Vorlane::LevelManager> levels;
    std::unique_ptr<Vorlane::ProfileManager> profiles;
    std::unique_ptr<GUIBackgroundWindow> background;
    std::unique_ptr<GUIMenuWindowManager> manager;
    bool managerRuns = false;
};

TEST_F(BackgroundTest, TheLayerListBuildsTheImmediateLayersAndTheIntroInDepthOrder)
{
    Prepare();
    // Only the sky and the dust are marked immediate, so there are two windows now. Depth follows
    // the place in the list, entry 0 at depth 1 and entry 1 at depth 2, with the intro on the next
    // step above them.
    const auto& base = background->GetBaseLayerWindows();
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0]->GetDepth(), 1);
    EXPECT_EQ(base[1]->GetDepth(), 2);
    EXPECT_NE(base[0]->GetModel(), nullptr) << "a model layer shows its model";
    EXPECT_EQ(base[1]->GetModel(), nullptr) << "a particle layer's window is empty";
    // The particle list runs parallel to the window list, so index 1 is the dust in both.
    ASSERT_NE(background->GetBaseLayerParticles()[1], nullptr);
    EXPECT_TRUE(background->GetBaseLayerParticles()[1]->IsVisible());
    EXPECT_TRUE(background->GetBaseLayerParticles()[1]->loop);
    EXPECT_EQ(background->GetIntroWindow()->GetDepth(), 3);
    EXPECT_EQ(background->GetTitleWindows().size(), 2u);
    EXPECT_EQ(background->GetAdditionalLogoWindow(0), nullptr) << "no publisher textures";
    EXPECT_FALSE(background->GetFrameWindow()->IsVisible());
    EXPECT_FALSE(background->GetSmallLogoWindow()->IsVisible());
    EXPECT_EQ(background->GetSmallLogoWindow()->position.x, 577.0f);
    EXPECT_TRUE(base[0]->IsVisible()) << "drawn behind the logos before the start";
    EXPECT_EQ(background->GetProgress(), 0u);

    // Frames do run and the background is updated, but without Start the state must stay at 0.
    rig.Frames(5);
    EXPECT_EQ(background->GetOpeningState(), 0) << "nothing runs before the start";
    EXPECT_FALSE(background->GetFrameWindow()->IsVisible());
}

TEST(BackgroundFailures, ABrokenListEndsTheGameWithItsReason)
{
    struct Case {
        std::vector<std::string> layers;
        bool titleFile;
        const char* text;
    };
    // The first list has an entry, but a deferred one, which counts as no layer at this stage just
    // like the empty list. The third list is good and only the title file is taken away.
    const Case cases[] = {
        {{"hill _none_ 0 0 0 0"}, true, "Background have no thematic layers"},
        {{}, true, "Background have no thematic layers"},
        {{"sky _none_ 0 0 1 0"}, false, "title_en.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs its own folder and engine, since the files differ and the engine is
        // started after they are written.
        MenuRig local;
        MenuFixture::WriteBackground(local, c.layers);
        if (!c.titleFile)
            std::filesystem::remove(local.folder.Host("data/ui/menus/models/background/title_en.ini"));
        local.Start();
        // Caught by hand and not with EXPECT_THROW, because the reason inside the error is checked
        // too. ADD_FAILURE is reached only if the constructor returns.
        try {
            GUIBackgroundWindow background(local.engine.get(), nullptr, nullptr, nullptr, "en");
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalError& error) {
            EXPECT_NE(error.GetText().find(c.text), std::string::npos) << error.GetText();
        }
    }
    // Here no background files were written at all, so it is enough that the constructor ends in a
    // fatal error.
    MenuRig missing;
    missing.Start();
    EXPECT_THROW(GUIBackgroundWindow(missing.engine.get(), nullptr, nullptr, nullptr, "en"), FatalError);
}

TEST(BackgroundFailures, ACountBeyondTheEntriesReadsOnlyTheEntries)
{
    MenuRig rig;
    MenuFixture::WriteBackground(rig, {});
    // WriteBackground has laid down the other files the constructor wants; this replaces just the
    // list with one that promises two billion entries and holds one.
    rig.WriteText("ui\\menus\\background\\background.ini", "2000000000\r\nsky _none_ 0 0 1 0\r\n");
    MenuFixture::WriteLayer(rig, "sky", Rect{0, 0, 800, 600});
    rig.Start();
    GUIBackgroundWindow built(rig.engine.get(), nullptr, nullptr, nullptr, "en");
    EXPECT_EQ(built.GetBaseLayerWindows().size(), 1u);
    // One error, naming the file and the count.
    int complaints = 0;
    // Other warnings may be present, so only lines naming the list file are counted. Exactly one
    // is allowed: the missing entries must not be reported one by one.
    for (const std::string& line : rig.Warnings())
        if (line.find("background.ini") != std::string::npos) {
            ++complaints;
            EXPECT_NE(line.find("the list ends after 1 of its 2000000000 layers"), std::string::npos) << line;
        }
    EXPECT_EQ(complaints, 1);
}

TEST_F(BackgroundTest, TheOpeningPassesEveryStateOnceAndReadyComesOnlyInStateFour)
{
    Prepare();
    FillData();
    background->Start();
    std::vector<int> order;
    // Replaces the function set by Prepare, so the manager is updated from the first frame on,
    // whatever managerRuns says. That makes the check on ready meaningful: the manager has had its
    // chance in the early states and must have left it alone.
    rig.onUpdate = [&] {
        background->Update();
        manager->Update(); // it waits until the background asks for it
        // A state is noted only when it differs from the last one noted. Going back to an earlier
        // state would add it again, so the comparison with 0 to 6 further down proves that each
        // state is passed once and in order.
        if (order.empty() || order.back() != background->GetOpeningState())
            order.push_back(background->GetOpeningState());
        if (background->GetOpeningState() < GUIBackgroundWindow::OPENING_MANAGER) {
            EXPECT_FALSE(manager->ready) << "state " << background->GetOpeningState();
        }
    };
    rig.Frame();
    EXPECT_TRUE(background->GetFrameWindow()->IsVisible());
    EXPECT_TRUE(background->GetStudioLogoWindow()->IsVisible());
    ASSERT_TRUE(rig.RunUntil([&] { return background->GetOpeningState() == GUIBackgroundWindow::OPENING_TYPING; }));
    EXPECT_TRUE(background->GetMountTitleWindow()->IsVisible());
    EXPECT_TRUE(background->GetCaptionPlateWindow()->IsVisible());
    EXPECT_FALSE(background->GetPlateAppearWindow()->IsVisible());
    ASSERT_TRUE(rig.RunUntil([&] { return background->IsReadyForLoading(); }));
    EXPECT_EQ(background->GetCaptionPrinter()->GetTarget(), u"LOADING");
    EXPECT_TRUE(background->IsCaptionDone());
    // Ready for loading is not enough to move on; with no data handed over, ten more frames must
    // change nothing.
    rig.Frames(10);
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::OPENING_LOADING) << "waits for the data";

    background->SetGameData(fixture->data.get());
    // Checked with no frame in between: handing over the data withdraws the request at once.
    EXPECT_FALSE(background->IsReadyForLoading());
    ASSERT_TRUE(rig.RunUntil([&] { return background->GetOpeningState() == GUIBackgroundWindow::PLATE_CLOSED; }));
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(manager->ready);
    EXPECT_EQ(background->GetBaseLayerWindows().size(), 3u) << "the deferred threshold-0 layer is a base layer";
    // The tower and the smoke have threshold 1, so they become progress layers, while the hill
    // with threshold 0 joins the sky and the dust as the third base layer.
    EXPECT_EQ(background->GetProgressLayerWindows().size(), 2u);
    EXPECT_EQ(background->GetIntroWindow()->GetDepth(), 5) << "above the deepest entry";
    EXPECT_EQ(background->GetBaseLayerWindows()[2]->GetDepth(), 3);
    ASSERT_NE(background->GetBurst(), nullptr);
    EXPECT_FALSE(background->GetBurst()->loop);
}

TEST_F(BackgroundTest, StateFourWaitsForTheManagerWhichSetsReadyOnce)
{
    Prepare();
    FillData();
    background->Start();
    ASSERT_TRUE(rig.RunUntil([&] { return background->IsReadyForLoading(); }));
    background->SetGameData(fixture->data.get());
    // managerRuns is still false, so the background alone is updated and has to stand still.
    rig.Frames(5);
    EXPECT_TRUE(background->IsWaitingForMenuWindowManager());
    EXPECT_FALSE(manager->ready);
    // One direct call is enough to answer the waiting background, which moves on in its next
    // frame.
    manager->Update();
    EXPECT_TRUE(manager->ready);
    rig.Frame();
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::OPENING_SCENE);
    // Cleared by hand to show that the manager remembers having answered and does not simply
    // repeat it whenever the flag is down.
    manager->ready = false;
    manager->Update();
    EXPECT_FALSE(manager->ready) << "the manager never sets ready again";
}

TEST_F(BackgroundTest, SingleFrameIntroModelsDoNotHoldTheOpening)
{
    Prepare(1);
    background->Start();
    // A model with one frame has no animation whose end could be waited for, so the opening must
    // pass it by itself. The limit of 200 makes a stuck opening fail early.
    ASSERT_TRUE(rig.RunUntil([&] { return background->IsReadyForLoading(); }, 200));
    int warned = 0;
    for (const std::string& line : rig.Warnings())
        warned += line.find("no animation") != std::string::npos ? 1 : 0;
    // The models are looked at over many frames, so a count of two also shows that the warning is
    // not repeated.
    EXPECT_EQ(warned, 2) << "the frame and the title mount, once each";
}

TEST_F(BackgroundTest, TheCaptionPlateOpensForADialogAndACloseRequestWaitsForItToOpen)
{
    Prepare();
    RunOpening();
    background->SetCaption(u"PAUSE");
    rig.Frames(30);

    background->SetCaptionPlateOpen(true);
    rig.Frame();
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::PLATE_OPENING);
    // While it opens, the plate hangs on the root window at depth 495. When open it goes back
    // under the intro window at depth 16, as the checks further down show.
    EXPECT_EQ(background->GetCaptionPlateWindow()->GetParent(), fixture->data->rootWindow) << "over the display";
    EXPECT_EQ(background->GetCaptionPlateWindow()->GetDepth(), 495);
    // The request comes too early on purpose. It must be remembered, not dropped and not obeyed at
    // once: the plate finishes opening first.
    background->SetCaptionPlateOpen(false); // while it opens
    rig.Frame();
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::PLATE_OPENING);
    EXPECT_FALSE(background->IsCaptionPlateOpen());
    ASSERT_TRUE(rig.RunUntil([&] { return background->GetOpeningState() != GUIBackgroundWindow::PLATE_OPENING; }));
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::PLATE_OPEN);
    EXPECT_TRUE(background->IsCaptionPlateOpen());
    EXPECT_TRUE(background->HasCaptionPlateOpened());
    // The opened mark stays up until it is cleared by this call, so whoever waits for it cannot
    // miss it between frames.
    background->ClearCaptionPlateOpened();
    EXPECT_FALSE(background->HasCaptionPlateOpened());
    EXPECT_EQ(background->GetCaptionPlateWindow()->GetParent(), background->GetIntroWindow());
    EXPECT_EQ(background->GetCaptionPlateWindow()->GetDepth(), 16);

    // The close request made in state 7 is acted on in state 8: the scene fades out.
    rig.Frame();
    EXPECT_FALSE(background->IsSceneOn());
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::OPENING_SCENE);
    // 26 frames of 0.02 s make 0.52 s, just past the end of the fade. Only then are the windows
    // hidden and the caption emptied.
    rig.Frames(26, 0.02f); // a little over 0.5 s
    EXPECT_TRUE(background->IsSceneOn());
    EXPECT_FALSE(background->GetCaptionPlateWindow()->IsVisible());
    EXPECT_FALSE(background->GetBaseLayerWindows().back()->IsVisible());
    EXPECT_FALSE(background->GetFrameWindow()->IsVisible());
    EXPECT_TRUE(background->IsCaptionPlateClosed());
    EXPECT_EQ(background->GetCaptionPrinter()->GetTarget(), u"") << "the caption is cleared";
    // The fade ended in the scene state; one more frame takes it back to the closed plate, from
    // where the cycle can start again.
    rig.Frame();
    EXPECT_EQ(background->GetOpeningState(), GUIBackgroundWindow::PLATE_CLOSED);
}

TEST_F(BackgroundTest, LooksCrossFadeAndHideForGameEmptiesTheScene)
{
    Prepare();
    RunOpening();
    // Lets the first fade finish, so that the looks compared below start from full brightness.
    rig.Frames(40);
    const auto& progress = background->GetProgressLayerWindows();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_FALSE(progress[0]->IsVisible()) << "unreached layers are hidden in the menu look";
    EXPECT_TRUE(background->IsFadeDone());
    EXPECT_NEAR(background->GetBaseLayerWindows()[2]->GetColor().a, 1.0f, 0.01f) << "the first fade is over";

    // The request alone clears the done mark, before any frame has run, so a caller can wait on it
    // straight away.
    background->FadeToLayers();
    EXPECT_FALSE(background->IsFadeDone());
    rig.Frames(30);
    EXPECT_TRUE(background->IsFadeDone());
    EXPECT_LT(background->GetFrameWindow()->GetColor().a, 0.01f) << "the intro fades out";
    // The base layers belong to both looks and must stay at full strength while the intro goes.
    EXPECT_NEAR(background->GetBaseLayerWindows()[0]->GetColor().a, 1.0f, 0.01f);

    background->FadeToMenu();
    EXPECT_FALSE(background->GetSmallLogoHighlightWindow()->IsVisible()) << "left to the logo link";
    rig.Frames(30);
    EXPECT_TRUE(background->IsFadeDone());
    EXPECT_NEAR(background->GetFrameWindow()->GetColor().a, 1.0f, 0.01f);

    background->HideForGame();
    rig.Frames(26, 0.02f);
    // The level is back at 1 although nothing is shown: the fade is over and the windows
    // themselves are hidden, so the scene level says nothing about whether they can be seen.
    EXPECT_TRUE(background->IsSceneOn());
    EXPECT_FLOAT_EQ(background->GetSceneLevel(), 1.0f);
    for (GUIWindow* w : background->GetBaseLayerWindows())
        EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(background->GetFrameWindow()->IsVisible());
    rig.Frames(10);
    EXPECT_FALSE(background->GetFrameWindow()->IsVisible()) << "hidden until a look shows it again";
}

TEST_F(BackgroundTest, ProgressFollowsTheProfileAndReachedLayersFadeIn)
{
    Prepare();
    RunOpening();
    EXPECT_EQ(background->GetProgress(), 0u) << "without a profile";
    GameFramework::ProfileBase* profile = profiles->GetOrCreateProfile(u"Tester");
    profiles->SelectProfile(profile, false);
    // Progress is the current stage, plus one if the game is finished and both positions are on
    // the last level of the last stage. Finished at {1, 1} with the furthest there too gives 1 + 1
    // = 2; with the furthest at {1, 0} it stays 1.
    const struct {
        GameFramework::LevelPosition current, furthest;
        bool finished;
        uint32_t progress;
    } cases[] = {
        {{0, 1}, {0, 1}, false, 0}, {{1, 0}, {1, 0}, false, 1},
        {{1, 1}, {1, 1}, false, 1}, {{1, 1}, {1, 1}, true, 2}, // the last level of the last stage, finished
        {{1, 1}, {1, 0}, true, 1},                             // not the furthest position
        {{1, 0}, {1, 0}, true, 1},                             // not the last level
    };
    for (const auto& c : cases) {
        profile->SetCurrentPosition(c.current);
        profile->SetFurthestPosition(c.furthest);
        profile->SetGameFinished(c.finished);
        background->UpdateProgress();
        EXPECT_EQ(background->GetProgress(), c.progress) << c.current.stage << "/" << c.current.level;
    }

    // The last case left the profile finished at stage 1, so it is taken back to the start, where
    // the tower is out of reach and hidden.
    profile->SetGameFinished(false);
    SelectProfile({0, 0});
    rig.Frames(30); // the first fade is over; the unreached layers are hidden
    GUIWindow* tower = background->GetProgressLayerWindows()[0];
    EXPECT_FALSE(tower->IsVisible());
    SelectProfile({1, 0});
    rig.Frame();
    EXPECT_TRUE(tower->IsVisible());
    EXPECT_LT(tower->GetColor().a, 0.1f);
    // 0.6 s at 2 per second would come to 1.2, so the alpha has reached its end and must be held
    // at 1.
    rig.Frames(6, 0.1f); // 2 per second
    EXPECT_NEAR(tower->GetColor().a, 1.0f, 0.01f);
    EXPECT_NEAR(background->GetProgressLayerParticles()[1]->GetColor()->a, 1.0f, 0.01f);
}

TEST_F(BackgroundTest, ARevealBrightensTheNewLayersAndBurstsOverThem)
{
    Prepare();
    RunOpening();
    // Progress goes from 0 to 1, which makes the tower and the smoke newly reached. The look is
    // asked for before the reveal, which waits until that look is fully shown.
    SelectProfile({1, 0});
    background->FadeToLayers();
    background->RequestLayerReveal();
    rig.Frames(6, 0.1f); // the place look is fully shown after 0.5 s
    ParticleSystem* burst = background->GetBurst();
    GUIWindow* tower = background->GetProgressLayerWindows()[0];
    EXPECT_TRUE(tower->IsVisible());
    EXPECT_LT(tower->GetColor().a, 0.01f) << "black and clear for 1.6 s";
    EXPECT_FALSE(burst->emitting);
    // Together with the 0.6 s above this makes 2.2 s, just past the 0.5 s of the fade and the 1.6
    // s of darkness (2.1 s).
    rig.Frames(16, 0.1f);
    EXPECT_TRUE(burst->emitting);
    EXPECT_TRUE(burst->IsVisible());
    EXPECT_EQ(burst->emitterShape, 1);
    EXPECT_LE(burst->box.worldMin.x, 500.0f + 0.01f) << "over the tower";
    EXPECT_GE(burst->box.worldMax.y, 400.0f - 0.01f);
    // The burst's rate grows with the area it covers and is capped at the full rate from 160000
    // square units up. The tower's rectangle alone, 100 by 300, would give 30000 / 160000 = 0.1875
    // of the rate in the game data.
    const float area =
        (burst->box.worldMax.x - burst->box.worldMin.x) * (burst->box.worldMax.y - burst->box.worldMin.y);
    EXPECT_NEAR(burst->emissionRate[0],
                fixture->data->layerRevealParticleSystem->emissionRate[0] * std::min(area, 160000.0f) / 160000.0f,
                0.01f);
    rig.Frames(20, 0.1f);
    // Red is checked beside alpha because the layer starts out black: being opaque is not enough,
    // it must have its own colours back.
    const Color c = tower->GetColor();
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_TRUE(background->IsRevealActive()) << "until the next look";
}

TEST_F(BackgroundTest, ARevealWithNothingNewlyReachedBurstsNothing)
{
    Prepare();
    RunOpening();
    background->FadeToLayers(); // progress 0: no progress layer has threshold 0
    background->RequestLayerReveal();
    // Four seconds, well past the 2.1 s after which a reveal with new layers would have started
    // its burst.
    rig.Frames(40, 0.1f);
    EXPECT_FALSE(background->GetBurst()->emitting);
    EXPECT_EQ(background->GetBurst()->liveCount, 0);
}

// The small logo swaps to its highlight under the cursor, and a click opens
// "website.url" beside the executable through the shell (a stand-in
// xdg-open on the PATH records what it was handed) and minimises the game.
TEST_F(BackgroundTest, TheLogoLinkHighlightsAndOpensTheWebsiteFile)
{
    Prepare();
    RunOpening();
    rig.Frames(60); // the small logo has faded in
    ASSERT_TRUE(background->IsSmallLogoShown());
    GUIWindow* logo = background->GetSmallLogoWindow();
    GUIWindow* lit = background->GetSmallLogoHighlightWindow();
    ASSERT_TRUE(logo->IsVisible());
    // Scales 800 by 600 units to the window's pixels and turns y over, as pixels count down from
    // the top. (650, 60) becomes x 520 and y 479 - 48 = 431.
    auto cursorAt = [&](float x, float y) { // GUI units; the window is 640 x 480
        rig.engine->GetControls()->SetCursorPosition(Vector2(x * 640.0f / 800.0f, 479.0f - y * 480.0f / 600.0f));
    };

    // With the cursor on the logo and the link off, the highlight must stay away even though two
    // frames pass.
    background->DisableLogoLink(); // a dialog is open
    cursorAt(650, 60);
    rig.Frames(2);
    EXPECT_TRUE(logo->IsVisible());
    EXPECT_FALSE(lit->IsVisible());
    background->EnableLogoLink();
    rig.Frame();
    EXPECT_FALSE(logo->IsVisible()) << "swapped in the frame the cursor is on it";
    EXPECT_TRUE(lit->IsVisible());
    cursorAt(400, 300);
    rig.Frame();
    EXPECT_TRUE(logo->IsVisible());
    EXPECT_FALSE(lit->IsVisible());

    // The shell's opener is a stand-in on the PATH that notes what it got;
    // only a click the shell hands over minimises the game.
    const std::string marker = rig.folder.Host("opened.txt");
    // The script writes its arguments to the marker file, so the file's existence shows that the
    // opener was started and its text shows with what.
    rig.folder.WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    std::filesystem::permissions(rig.folder.Host("bin/xdg-open"), std::filesystem::perms::owner_all);
    // Put on the PATH in place of the bin folder, this gives the shell no opener to find.
    std::filesystem::create_directories(rig.folder.Host("empty"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The file sits beside the running test program, outside the rig's own folder, so the test has
    // to remove it itself.
    const std::string website = Platform::HostPathFor(Platform::GetExecutableFolder()) + "/website.url";
    const struct {
        const char* what;
        const char* file; // the website file's text, or null for none
        bool enabled;
        const char* opener; // the folder on the PATH
        bool opens;
    } cases[] = {
        {"no file, no opening", nullptr, true, "bin", false},
        {"a disabled link does not react", "[InternetShortcut]\r\nURL=https://example.org/\r\n", false, "bin", false},
        {"the shell has no opener", "[InternetShortcut]\r\nURL=https://example.org/\r\n", true, "empty", false},
        {"the shell refuses the address", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", true, "bin", false},
        {"handed over", "[InternetShortcut]\r\nURL=https://example.org/\r\n", true, "bin", true},
    };
    cursorAt(650, 60);
    rig.Frame();
    ASSERT_TRUE(lit->IsVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, so a case with no text really has no file.
        std::filesystem::remove(website);
        // The stream is a temporary and is closed at the end of its statement, so the text is on
        // disk before the click.
        if (c.file)
            std::ofstream(website) << c.file;
        if (c.enabled)
            background->EnableLogoLink();
        else
            background->DisableLogoLink();
        // Changed only around the click and set back right after it, so the rest of the process
        // keeps its real PATH.
        setenv("PATH", rig.folder.Host(c.opener).c_str(), 1);
        // Down for one frame and up for the next, so each case makes a fresh click and leaves the
        // button released for the following one.
        rig.input.mouse.SetButton(0, true);
        rig.Frame();
        rig.input.mouse.SetButton(0, false);
        rig.Frame();
        setenv("PATH", path.c_str(), 1);
        Platform::MSG message; // the window hears of its minimising as the main loop hands it on
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE))
            Platform::DispatchMessageA(&message);
        EXPECT_EQ(rig.engine->GetWindow()->IsMinimized(), c.opens);
        // The opener is a separate process, so its marker may come late: the wait is up to 250
        // times 20 ms, five seconds, and ends as soon as the file exists.
        if (c.opens) {
            // The opener runs on its own; it is waited for only where it was started.
            for (int i = 0; i < 250 && !std::filesystem::exists(marker); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_NE(rig.folder.ReadFile("opened.txt").find("https://example.org/"), std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(marker));
        }
    }
    std::filesystem::remove(website);
    background->EnableLogoLink();

    // Leaving for a level hides the link; coming back shows it at once.
    cursorAt(400, 300);
    background->HideLogoLink();
    // Hiding is given plenty of frames to finish, while the return below gets a single one, which
    // is the difference being tested.
    rig.Frames(60);
    EXPECT_FALSE(logo->IsVisible());
    EXPECT_FALSE(lit->IsVisible());
    background->ShowLogoLink();
    rig.Frame();
    EXPECT_TRUE(logo->IsVisible());
    EXPECT_FALSE(lit->IsVisible());
}

} // namespace
