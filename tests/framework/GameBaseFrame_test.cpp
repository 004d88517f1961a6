// One frame of the game base: focus loss and return, the window-mode request
// that becomes a video-mode check two frames later, the typed cheat phrase and
// the framework's console commands.
#include "engine/Console.h"
#include "engine/core/Timer.h"
#include "engine/render/RenderSystem.h"
#include "platform/ddraw/DDrawResults.h"
#include "platform/win32/Windowing.h"
#include "tests/framework/GameBaseRig.h"

using namespace GameBaseTest;

namespace {

class GameBaseFrameTest : public GameRig {
protected:
    Platform::HWND Handle() const { return game->Engine()->GetWindow()->GetHandle(); }
    void LoseFocus() { Platform::SetFocus(nullptr); }
    void RegainFocus() { Platform::SetFocus(Handle()); }

    // One typed character per frame, as the window procedure receives it.
    void Type(const std::string& text)
    {
        for (char c : text) {
            Platform::SendMessageA(Handle(), Platform::WM_CHAR, Platform::WPARAM(static_cast<unsigned char>(c)), 0);
            Frame();
        }
    }
    int CheatBanners() const
    {
        int n = 0;
        for (const std::string& line : game->cheatHelp)
            n += line.rfind("- CHEAT MODE ON", 0) == 0;
        return n;
    }
};

TEST_F(GameBaseFrameTest, LosingTheFocusDuringPlayPausesAtOnceThenIdlesUntilThePlayerResumes)
{
    Start();
    ToMenus();
    MakeProfile();
    StartLevel();
    GameLogicBase* logic = game->Logic();
    logic->SetTimerPaused(false); // the level's clock runs, as the game's logic starts it

    LoseFocus();
    Frame();
    EXPECT_EQ(logic->GetState(), GameLogicBase::STATE_PAUSED);
    EXPECT_EQ(game->pause->record.shows, 1);
    EXPECT_FALSE(game->display->active);
    // That frame still ran the screens.
    const int updates = game->pause->record.updates;
    EXPECT_GT(updates, 0);

    const Platform::DWORD before = Platform::GetTickCount();
    Frame(3);
    EXPECT_EQ(game->pause->record.updates, updates);
    EXPECT_GE(Platform::GetTickCount() - before, 3u * 100u);

    RegainFocus();
    Frame();
    EXPECT_EQ(game->pause->record.updates, updates + 1);
    EXPECT_EQ(logic->GetState(), GameLogicBase::STATE_PAUSED);
    EXPECT_TRUE(logic->IsTimerPaused());
    EXPECT_EQ(game->pause->record.shows, 1);
}

TEST_F(GameBaseFrameTest, FocusLostWhilePausedKeepsTheTimerPausedOnReturn)
{
    Start();
    ToMenus();
    MakeProfile();
    StartLevel();
    game->display->record.report = WindowAction::Pause;
    Frame(2);
    GameLogicBase* logic = game->Logic();
    ASSERT_TRUE(logic->IsTimerPaused());

    LoseFocus();
    Frame(2);
    EXPECT_EQ(game->pause->record.shows, 1);
    RegainFocus();
    Frame();
    EXPECT_TRUE(logic->IsTimerPaused());
    EXPECT_EQ(logic->GetState(), GameLogicBase::STATE_PAUSED);
}

TEST_F(GameBaseFrameTest, FocusLostInTheMenusOnlyIdles)
{
    Start();
    ToMenus();
    const int updates = game->welcome->record.updates;
    LoseFocus();
    Frame(3);
    EXPECT_EQ(game->welcome->record.updates, updates);
    RegainFocus();
    Frame();
    EXPECT_EQ(game->welcome->record.updates, updates + 1);
}

TEST_F(GameBaseFrameTest, AWindowModeRequestBecomesAVideoModeCheckTwoFramesLater)
{
    Start();
    ToMenus();
    MakeProfile();
    StartLevel();
    KestrelEngine::Config* config = Config();
    const bool wanted = !config->GetEngineVariables().v_fullscreen;
    ASSERT_NE(game->display->fullscreen, wanted);

    // Frame n: the request (as Alt+Enter makes it).
    config->GetEngineVariables().v_fullscreen = wanted;
    config->SetDone("v_window_change_mode", false);
    Frame();
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    EXPECT_TRUE(config->IsDone("g_update_video_mode"));
    // The display follows the pending request.
    EXPECT_EQ(game->display->fullscreen, wanted);

    Frame(); // n + 1: acknowledged, the check is issued
    EXPECT_TRUE(config->IsDone("v_window_change_mode"));
    EXPECT_FALSE(config->IsDone("g_update_video_mode"));

    Frame(); // n + 2: checked
    EXPECT_TRUE(config->IsDone("g_update_video_mode"));
}

struct PhraseCase {
    const char* typed;
    const char* phraseAfter;
    bool cheatMode;
};

void PrintTo(const PhraseCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class GameBaseCheatPhraseTest : public GameBaseFrameTest, public ::testing::WithParamInterface<PhraseCase> { };

TEST_P(GameBaseCheatPhraseTest, TypedCharactersBuildThePhrase)
{
    const PhraseCase& c = GetParam();
    Start();
    ToMenus();
    ASSERT_NE(game->GetConsole(), nullptr);
    ASSERT_FALSE(game->GetConsole()->IsEnabled());

    Type(c.typed);
    EXPECT_EQ(game->TypedPhrase(), c.phraseAfter);
    EXPECT_EQ(game->GetConsole()->IsEnabled(), c.cheatMode);
    EXPECT_EQ(CheatBanners(), c.cheatMode ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, GameBaseCheatPhraseTest,
    ::testing::Values(PhraseCase{"o we plunder", "", true},
                      // Characters that are not in the phrase leave it alone.
                      PhraseCase{"o we1 pl#unXd9er", "", true}, PhraseCase{"O WE PLUNDER", "", true},
                      PhraseCase{"o we pl", "o we pl", false},
                      // A wrong phrase character starts over, with itself when it is the first one.
                      PhraseCase{"o wep", "", false}, PhraseCase{"o we po", "o", false},
                      PhraseCase{"o we po we plunder", "", true},
                      // Once on, the phrase does nothing more.
                      PhraseCase{"o we plundero we plunder", "", true}));

// A slow frame: the whole phrase arrives before the game looks again, and
// the window hands it over one letter a frame.
TEST_F(GameBaseFrameTest, APhraseTypedWithinOneFrameIsSeenWhole)
{
    Start();
    ToMenus();
    for (char c : std::string("o we plunder"))
        Platform::SendMessageA(Handle(), Platform::WM_CHAR, Platform::WPARAM(static_cast<unsigned char>(c)), 0);
    Frame(14);
    EXPECT_TRUE(game->GetConsole()->IsEnabled());
    EXPECT_EQ(CheatBanners(), 1);
}

TEST_F(GameBaseFrameTest, CheatModeLetsTheConsoleOpen)
{
    Start();
    ToMenus();
    Type("o we plunder");
    KestrelEngine::Console* console = game->GetConsole();
    EXPECT_TRUE(console->IsEnabled());
    EXPECT_TRUE(console->GetState() == KestrelEngine::Console::OPENING ||
                console->GetState() == KestrelEngine::Console::OPEN);
}

TEST_F(GameBaseFrameTest, OpenMapOpensUpToTheLastLevelAndResetMapGoesBackToTheStart)
{
    Options options;
    options.levelCounts = {2, 3};
    Start(options);
    ToMenus();
    ProfileBase* profile = MakeProfile();
    profile->SetCurrentPosition({1, 0});
    profile->SetScore(50);
    profile->SetSavedGame(true);

    Config()->SetDone("g_open_map", false);
    Frame();
    EXPECT_TRUE(Config()->IsDone("g_open_map"));
    EXPECT_EQ(profile->GetFurthestPosition(), LevelPosition(1, 2));
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 0));
    EXPECT_FALSE(profile->IsGameFinished());

    profile->SetCurrentPosition({1, 1});
    Config()->SetDone("g_reset_map", false);
    Frame();
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(0, 0));
    EXPECT_EQ(profile->GetFurthestPosition(), LevelPosition(1, 2));
    EXPECT_EQ(profile->GetScore(), 0);
    EXPECT_EQ(profile->GetLives(), 3);
    EXPECT_FALSE(profile->HasSavedGame());
}

TEST_F(GameBaseFrameTest, MapCommandsWithoutStagesOrProfileOnlyAcknowledge)
{
    Options options;
    options.levelCounts = {};
    Start(options);
    ToMenus();
    Config()->SetDone("g_open_map", false);
    Config()->SetDone("g_reset_map", false);
    Frame(); // no profile yet
    EXPECT_TRUE(Config()->IsDone("g_open_map"));
    EXPECT_TRUE(Config()->IsDone("g_reset_map"));

    ProfileBase* profile = MakeProfile();
    Config()->SetDone("g_open_map", false);
    Frame(); // a profile, but no stage to open up to
    EXPECT_TRUE(Config()->IsDone("g_open_map"));
    EXPECT_EQ(profile->GetFurthestPosition(), LevelPosition(0, 0));
}

TEST_F(GameBaseFrameTest, TheOccupationCommandListsTheManagersCounts)
{
    Start();
    Config()->SetDone("d_get_manages_occupation", false);
    Config()->SetDone("d_get_used_video_memory_size", false);
    Frame();
    for (const char* line : {"Shader users count: ", "Shaders count: ", "Textures count: ", "Models count: ",
                             "Sounds count: ", "Video Memory Used: "})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(Config()->IsDone("d_get_manages_occupation"));
}

// The rig starts at 800x600x32 fullscreen. A refused 1024x768x32 fullscreen
// request never ends the game: the working mode comes back on the device that
// worked, else its size in a window, else the game runs on without a picture
// until the working mode can be set again.
struct RefusalCase {
    const char* name;
    bool refuseEveryDisplayMode; // else only the two tries of the new mode
    bool refuseSurfaces;         // nothing can be created at all
    bool fullscreenAfter;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class GameBaseVideoModeTest : public GameBaseFrameTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // The device is re-created before the frame's log records are taken, so
    // the console, which keeps them, is read.
    bool Logged(const std::string& fragment) const
    {
        std::string text;
        for (const KestrelEngine::ConsoleLine& line : game->GetConsole()->GetLines().GetLines())
            for (char16_t c : line.text)
                if (c != u'\n')
                    text += static_cast<char>(c);
        return text.find(fragment) != std::string::npos;
    }
};

TEST_P(GameBaseVideoModeTest, ARefusedModeFallsBackAndTheSettingsKeepTheWorkingOne)
{
    const RefusalCase& c = GetParam();
    Start();
    ToMenus();
    KestrelEngine::RenderSystem* rs = game->Engine()->GetRenderSystem();
    KestrelEngine::EngineVariables& video = Config()->GetEngineVariables();
    ASSERT_EQ(video.v_mode, "800x600x32");
    ASSERT_TRUE(video.v_fullscreen);
    KestrelEngine::DeviceInfo* workingDevice = rs->GetSelectedDevice();

    // The hardware device and the engine's software fallback both refuse it.
    if (c.refuseEveryDisplayMode)
        fake.FailAlways("IDirectDraw7::SetDisplayMode", Platform::DDERR_UNSUPPORTEDMODE);
    else
        fake.FailNext("IDirectDraw7::SetDisplayMode", Platform::DDERR_UNSUPPORTEDMODE, 2);
    if (c.refuseSurfaces)
        fake.FailAlways("IDirectDraw7::CreateSurface", Platform::DDERR_OUTOFVIDEOMEMORY);
    // The options screen applies 1024x768 at the current depth.
    MakeProfile();
    game->optionsScreen->AddVideoMode(1024, 768);
    game->optionsScreen->Show();
    game->optionsScreen->Apply();
    ASSERT_EQ(video.v_mode, "1024x768x32");
    Frame(3);

    EXPECT_TRUE(Logged("Video mode 1024x768x32 (fullscreen) was refused by the device; going back to "
                       "800x600x32 (fullscreen)"));
    EXPECT_FALSE(Logged("PROGRAM ABORTING")) << "the game recovers: nothing reads as a crash";
    EXPECT_EQ(video.v_mode, "800x600x32");
    const std::string saved = user.ReadFile("Test Game.ini");
    EXPECT_NE(saved.find("v_mode 800x600x32"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("1024x768"), std::string::npos) << saved;

    if (c.refuseSurfaces) {
        EXPECT_FALSE(fake.HasDevice());
        EXPECT_TRUE(Logged("The device refused every video mode tried"));
        EXPECT_TRUE(video.v_fullscreen); // still the working mode to go back to
        // The game goes on; once the device takes the mode again it is back.
        fake.ClearFailures();
        Frame(60);
        EXPECT_TRUE(Logged("Video mode 800x600x32 (fullscreen) restored"));
    } else {
        EXPECT_TRUE(Logged("restored"));
    }
    ASSERT_TRUE(fake.HasDevice());
    EXPECT_EQ(video.v_fullscreen, c.fullscreenAfter);
    EXPECT_EQ(rs->GetSelectedDevice(), workingDevice);
    EXPECT_FALSE(rs->NeedsReset());
    ASSERT_NE(rs->GetActiveMode(), nullptr);
    EXPECT_EQ(rs->GetActiveMode()->width, 800u);

    // The frames are drawn and shown again, and the mode stays put.
    fake.ClearLog();
    Frame(4);
    EXPECT_GT(fake.Count("IDirectDrawSurface7::Flip") + fake.Count("IDirectDrawSurface7::Blt"), 0u);
    EXPECT_EQ(fake.Count("IDirect3D7::CreateDevice"), 0u);
    EXPECT_TRUE(Config()->IsDone("v_window_change_mode"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, GameBaseVideoModeTest,
                         ::testing::Values(RefusalCase{"NewModeOnly", false, false, true},
                                           RefusalCase{"EveryDisplayMode", true, false, false},
                                           RefusalCase{"EverythingUntilTheDeviceRecovers", true, true, true}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(GameBaseFrameTest, AScreenShowingTheWindowModeSeesTheRevertedFlag)
{
    Start();
    ToMenus();
    MakeProfile();
    KestrelEngine::EngineVariables& video = Config()->GetEngineVariables();
    game->gameMenu->Show();
    ASSERT_TRUE(game->gameMenu->fullscreen);
    fake.FailAlways("IDirectDraw7::SetDisplayMode", Platform::DDERR_UNSUPPORTEDMODE);
    video.v_mode = "1024x768x32";
    Config()->SetDone("g_update_video_mode", false);
    Frame();
    EXPECT_FALSE(video.v_fullscreen);
    Frame();
    EXPECT_FALSE(game->gameMenu->fullscreen);
}

} // namespace
