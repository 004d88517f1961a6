// The game's part of the screen flow over the real game and its sample data,
// headless: the level tracks alternate across levels and restarts, the menu
// track returns when a level is left, the cursor trail follows play, and the
// game's own upgrade, introduction and relax screens lead where they should.
// Codes are set as the screens' buttons set them; the frames handle them.
#include "game/app/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "support/ScopedEnv.h"
#include "framework/screens/GUIGameLogicMenuExitWindowBase.h"
#include "framework/screens/GUIGameLogicRestartWindowBase.h"
#include "framework/screens/GUIGameLogicWindowBase.h"
#include "framework/screens/GUIHighScoresWindowBase.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUIStageCompleteWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/screens/GUIGameCompleteWindowBase.h"
#include "framework/screens/GUIGameLogicPauseWindowBase.h"
#include "framework/screens/WindowAction.h"
#include "framework/sound/MusicTrack.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/Character.h"
#include "game/app/GameLoader.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/menus/GUIGameCompleteWindow.h"
#include "game/screens/menus/GUIGameCursor.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/menus/GUIMainMenuWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Windowing.h"

namespace {

using GameFramework::WindowAction;
using Vorlane::CharacterAnimation;

struct FlowGame : Vorlane::Game {
    using Game::Game;
    bool MenusBuilt() const { return mainMenuWindow != nullptr && upgradeWindow != nullptr; }
    Vorlane::Profile* Current() const { return CurrentProfile(); }
    Vorlane::ProfileManager* ProfileList() const { return Profiles(); }
    Vorlane::Character* Host() const { return character.get(); }
    Vorlane::GUIGameCursor* Cursor() const { return static_cast<Vorlane::GUIGameCursor*>(cursor); }
    Vorlane::GUIMainMenuWindow* MainMenu() const { return static_cast<Vorlane::GUIMainMenuWindow*>(mainMenuWindow); }
    GameFramework::GUIStartGameLogicWindowBase* Map() const { return startGameLogicWindow; }
    GameFramework::GUIGameLogicWindowBase* Display() const { return gameLogicWindow; }
    GameFramework::GUIGameLogicPauseWindowBase* Pause() const { return gameLogicPauseWindow; }
    GameFramework::GUIGameLogicMenuExitWindowBase* MenuExit() const { return gameLogicMenuExitWindow; }
    GameFramework::GUIGameLogicRestartWindowBase* Restart() const { return gameLogicRestartWindow; }
    GameFramework::GUIHighScoresWindowBase* HighScores() const { return highScoresWindow; }
    GameFramework::GUIStageCompleteWindowBase* StageComplete() const { return stageCompleteWindow; }
    Vorlane::GUIGameCompleteWindow* GameComplete() const
    {
        return static_cast<Vorlane::GUIGameCompleteWindow*>(gameCompleteWindow);
    }
    Vorlane::GUIUpgradeWindow* Upgrade() const { return upgradeWindow.get(); }
    Vorlane::GUIIntroductionWindow* Introduction() const { return introductionWindow.get(); }
    Vorlane::GUIRelaxWindow* Relax() const { return relaxWindow.get(); }
};

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Frames of a fixed length, so fades and delays do not depend on how
        // fast the machine runs them.
        Platform::UseManualClock(1000000000ull);
        game = std::make_unique<FlowGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                          Vorlane::GameLoader::VERSION);
        auto* profiles = game->ProfileList();
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Flow"), true);
        for (int i = 0; i < 3000 && !game->MenusBuilt(); ++i)
            Frame();
        ASSERT_TRUE(game->MenusBuilt());
        greeting = game->Host()->GetCurrentAnimation();
        Frames(100);
    }
    void TearDown() override
    {
        game.reset();
        Platform::UseRealClock();
    }
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        game->Update();
        Platform::AdvanceManualClockMs(33);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The map's Play, then frames until the level runs.
    void PlayLevel()
    {
        game->Map()->action = WindowAction::Play;
        Frame();
        EXPECT_FALSE(game->Cursor()->IsVisible());
        EXPECT_FALSE(game->Cursor()->IsTrailEnabled());
        for (int i = 0; i < 3000 && !game->GetGameLogic(); ++i)
            Frame();
        ASSERT_NE(game->GetGameLogic(), nullptr) << "the level never loaded";
        Frames(20);
    }
    // The track on a channel, or -1 when none (or the game runs silent).
    int Track(int channel) const
    {
        const GameFramework::MusicTrack* track = game->GetSoundPlayer()->GetChannelTrack(channel);
        return track ? track->GetTrackId() : -1;
    }
    bool Audible() const { return game->GetEngine()->GetSoundManager() != nullptr; }

    TempUserFolder user;
    std::unique_ptr<FlowGame> game;
    CharacterAnimation greeting = CharacterAnimation::None;
};

TEST_F(GameFlow, LevelTracksAlternateAcrossLevelsAndRestartsAndTheMenuTrackReturns)
{
    EXPECT_EQ(greeting, CharacterAnimation::MenuGreeting);
    if (Audible()) {
        EXPECT_EQ(Track(0), 0);
    }

    game->MainMenu()->action = WindowAction::Play;
    Frames(50);
    PlayLevel();
    if (Audible()) {
        EXPECT_EQ(Track(1), 1);
    }

    // Interrupting play turns the trail on, resuming turns it off.
    game->Display()->action = WindowAction::Pause;
    Frame();
    EXPECT_TRUE(game->Cursor()->IsTrailEnabled());
    game->Pause()->action = WindowAction::Resume;
    Frame();
    EXPECT_FALSE(game->Cursor()->IsTrailEnabled());

    // Leaving by the menu-exit dialog brings the menu track and the idle host.
    game->MenuExit()->action = WindowAction::MainMenu;
    Frame();
    EXPECT_EQ(game->GetGameLogic(), nullptr);
    if (Audible()) {
        EXPECT_EQ(Track(0), 0);
    }
    EXPECT_EQ(game->Host()->GetCurrentAnimation(), CharacterAnimation::MenuIdle);

    game->MainMenu()->action = WindowAction::Play;
    Frames(50);
    PlayLevel();
    if (Audible()) {
        EXPECT_EQ(Track(1), 2);
    }

    // A restart goes through the map, which starts the level again by
    // itself; loading again takes the next track.
    game->Restart()->action = WindowAction::Map;
    Frame();
    EXPECT_EQ(game->GetGameLogic(), nullptr);
    if (Audible()) {
        EXPECT_EQ(Track(0), 0);
    }
    for (int i = 0; i < 3000 && !game->GetGameLogic(); ++i)
        Frame();
    ASSERT_NE(game->GetGameLogic(), nullptr);
    if (Audible()) {
        EXPECT_EQ(Track(1), 1);
    }
}

TEST_F(GameFlow, TheGamesOwnScreensLeadWhereTheyShould)
{
    Vorlane::Profile* profile = game->Current();
    ASSERT_NE(profile, nullptr);

    // The relax offer replaces the high scores; its answer returns to the menu.
    game->MainMenu()->action = WindowAction::HighScores;
    Frames(30);
    game->HighScores()->action = WindowAction::Relax;
    Frame();
    EXPECT_TRUE(game->Relax()->IsOpenRequested());
    EXPECT_TRUE(game->Host()->IsAnimationQueued());
    EXPECT_EQ(game->Host()->GetQueuedAnimation(), CharacterAnimation::DialogGesture);
    // The delay runs from the frame that queued it, so it may already have
    // run by one frame.
    EXPECT_LE(game->Host()->GetQueuedDelay(), 3.1f + 0.0001f);
    EXPECT_GE(game->Host()->GetQueuedDelay(), 3.1f - 0.1f - 0.0001f);
    Frames(30);
    game->Relax()->action = WindowAction::MainMenu;
    Frame();
    EXPECT_FALSE(game->Host()->IsAnimationQueued()) << "the offer's gesture goes with it";
    EXPECT_FALSE(game->Relax()->IsOpenRequested());
    EXPECT_TRUE(game->MainMenu()->IsOpenRequested());
    Frames(30);

    // The introduction, closed with Play: the flag is cleared and saved, and
    // without a saved game the map opens on a fresh game.
    profile->SetShowIntroduction(true);
    profile->SetScore(77);
    game->MainMenu()->action = WindowAction::Introduction;
    Frame();
    EXPECT_FALSE(game->MainMenu()->IsOpenRequested());
    EXPECT_TRUE(game->Introduction()->IsOpenRequested());
    Frames(30);
    game->Map()->mode = 0;
    game->Introduction()->action = WindowAction::Play;
    Frame();
    EXPECT_FALSE(profile->IsShowIntroduction());
    EXPECT_FALSE(game->Introduction()->IsOpenRequested());
    EXPECT_EQ(game->Map()->mode, 2);
    EXPECT_EQ(profile->GetScore(), 0);
    Frames(30);
    game->Map()->action = WindowAction::MainMenu;
    // The gesture the introduction queued with its delay went with it: the
    // host stays idle past the delay, over the map and the menu.
    EXPECT_FALSE(game->Host()->IsAnimationQueued());
    Frames(120);
    EXPECT_EQ(game->Host()->GetCurrentAnimation(), CharacterAnimation::MenuIdle);

    // The place view from the main menu and back.
    game->MainMenu()->action = WindowAction::Upgrade;
    Frame();
    EXPECT_TRUE(game->Upgrade()->IsActive());
    EXPECT_EQ(game->Upgrade()->GetMode(), Vorlane::GUIUpgradeWindow::MODE_SHOW_PLACE);
    EXPECT_FALSE(game->MainMenu()->IsOpenRequested());
    game->Upgrade()->action = WindowAction::MainMenu;
    Frame();
    EXPECT_FALSE(game->Upgrade()->IsActive());
    EXPECT_TRUE(game->MainMenu()->IsOpenRequested());
    EXPECT_EQ(game->Host()->GetCurrentAnimation(), CharacterAnimation::MenuIdle);
}

// The story is told only while the profile's flag is pending, and the flag is
// cleared when the game-complete screen is done, not before.
TEST_F(GameFlow, TheGameCompleteStoryFollowsTheProfilesPendingFlag)
{
    Vorlane::Profile* profile = game->Current();
    ASSERT_NE(profile, nullptr);
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        profile->SetGameCompletePending(pending);
        game->StageComplete()->action = WindowAction::GameComplete;
        Frame();
        EXPECT_EQ(game->GameComplete()->storyEnabled, pending);
        EXPECT_EQ(game->Host()->GetMode(), 0);
        if (pending) {
            EXPECT_EQ(game->Host()->GetQueuedAnimation(), CharacterAnimation::DialogGesture);
        } else {
            EXPECT_EQ(game->Host()->GetCurrentAnimation(), CharacterAnimation::MenuIdle);
        }
        EXPECT_EQ(profile->IsGameCompletePending(), pending);
        Frames(30);
        game->GameComplete()->action = WindowAction::Done;
        Frame();
        EXPECT_FALSE(profile->IsGameCompletePending());
        Frames(30);
    }
}

} // namespace
