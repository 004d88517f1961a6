// The screen flow on a small game of recorded screens: when codes are seen,
// the start-up walk, level data lifetimes, level won and lost, game over and
// game complete, and no dialog over an ended level.
#include "tests/framework/GameBaseRig.h"

using namespace GameBaseTest;

namespace {

// Each screen keeps a record of its shows and hides, and a code placed in record.report is given
// out during that screen's next update. The flow acts on it one frame later, which is why most
// steps below run Frame(2).
class GameBaseFlowTest : public GameRig { };

TEST_F(GameBaseFlowTest, ACodeSetInOneFrameIsHandledOnceInTheNext)
{
    Start();
    ASSERT_EQ(game->logos->record.shows, 1);
    game->logos->record.report = WindowAction::Done;

    Frame(); // the logos report during their update
    EXPECT_EQ(game->logos->record.hides, 0);
    EXPECT_EQ(game->loading->record.shows, 0);

    Frame(); // the first pass handles it; the clear stops passes 2 and 3
    EXPECT_EQ(game->logos->record.hides, 1);
    EXPECT_EQ(game->loading->record.shows, 1);
    EXPECT_EQ(game->loading->GetDataKeeper(), game->Data());
    EXPECT_EQ(game->logos->action, WindowAction::None);

    Frame(); // loaded: every screen exists; no profile leads to the welcome
    EXPECT_EQ(game->loading->record.hides, 1);
    ASSERT_NE(game->welcome, nullptr);
    EXPECT_EQ(game->welcome->record.shows, 1);
    EXPECT_EQ(game->mainMenu->record.shows, 0);

    // Extra frames show that no code is handled twice: both counts must stay at 1.
    Frame(5);
    EXPECT_EQ(game->welcome->record.shows, 1);
    EXPECT_EQ(game->loading->record.shows, 1);
}

TEST_F(GameBaseFlowTest, WithAProfileTheStartUpEndsInTheMainMenu)
{
    Start();
    // Selected before the loading screen has finished, since that is when the flow chooses between
    // the welcome screen and the main menu.
    game->Profiles()->SelectProfile(game->Profiles()->GetOrCreateProfile(u"Anna"), true);
    ToMenus();
    EXPECT_EQ(game->mainMenu->record.shows, 1);
    EXPECT_EQ(game->welcome->record.shows, 0);
}

TEST_F(GameBaseFlowTest, PlayFromTheMainMenuContinuesASavedGameOrStartsAFreshOne)
{
    Start();
    ToMenus();
    ProfileBase* profile = MakeProfile();
    // Values that differ from a fresh game's, so the reset to score 0 and 3 lives can be seen.
    // There is no saved game yet, so Play starts afresh.
    profile->SetScore(700);
    profile->SetLives(1);

    game->mainMenu->record.report = WindowAction::Play;
    Frame(2);
    EXPECT_EQ(game->startGame->record.shows, 1);
    EXPECT_EQ(game->startGame->lastMode, 2);
    EXPECT_EQ(profile->GetScore(), 0);
    EXPECT_EQ(profile->GetLives(), 3);

    // With a saved game the same code leads to the continue screen, and the start screen's count
    // stays at 1.
    profile->SetSavedGame(true);
    game->startGame->record.report = WindowAction::MainMenu;
    Frame(2);
    game->mainMenu->record.report = WindowAction::Play;
    Frame(2);
    EXPECT_EQ(game->continueGame->record.shows, 1);
    EXPECT_EQ(game->startGame->record.shows, 1);
}

TEST_F(GameBaseFlowTest, TheLevelDataOfALevelLivesUntilTheNextLevelStarts)
{
    Start();
    ToMenus();
    MakeProfile();
    // The counter covers the game's data as well as the data of levels, so one is alive before any
    // level starts.
    ASSERT_EQ(game->keepersAlive, 1); // the game data

    StartLevel();
    EXPECT_EQ(game->levelLoading->record.hides, 1);
    EXPECT_EQ(game->display->record.shows, 1);
    EXPECT_EQ(game->display->gameLogic, game->Logic());
    // The game's data plus that of the first level.
    EXPECT_EQ(game->keepersAlive, 2);

    // Leave through the in-game menu: the logic goes, its data stays.
    game->display->record.report = WindowAction::GameMenu;
    Frame(2);
    EXPECT_EQ(game->Logic()->GetState(), GameLogicBase::STATE_PAUSED);
    game->gameMenu->record.report = WindowAction::MenuExit;
    Frame(2);
    game->menuExit->record.report = WindowAction::MainMenu;
    Frame(2);
    // Leaving destroys the logic, yet the count below stays at 2: the level's data is not released
    // along with it.
    EXPECT_EQ(game->Logic(), nullptr);
    EXPECT_EQ(game->display->record.hides, 1);
    EXPECT_EQ(game->keepersAlive, 2);

    game->mainMenu->record.report = WindowAction::Play;
    Frame(2);
    StartLevel();
    EXPECT_EQ(game->keepersAlive, 3); // this level's and the one before

    game->restart->record.report = WindowAction::Map;
    Frame(2);
    EXPECT_EQ(game->startGame->lastMode, 6);
    StartLevel();
    // Three levels and the game's data make four keepers created. With three still alive, exactly
    // one has been freed, the first level's.
    EXPECT_EQ(game->levelKeepersMade, 3);
    EXPECT_EQ(game->keepersAlive, 3); // the first level's data is gone
}

// The position played, the position the profile should hold after the win, and whether that win
// finishes the game.
struct WonCase {
    LevelPosition played;
    LevelPosition next;
    bool finished;
};

void PrintTo(const WonCase& c, std::ostream* out)
{
    *out << c.played.stage << "-" << c.played.level;
}

class GameBaseLevelWonTest : public GameRig, public ::testing::WithParamInterface<WonCase> { };

TEST_P(GameBaseLevelWonTest, MovesTheProfileOnAndBanksTheScore)
{
    const WonCase& c = GetParam();
    Start();
    ToMenus();
    ProfileBase* profile = MakeProfile();
    // Must come before StartLevel, because the level that starts is the one at the profile's
    // current position.
    profile->SetCurrentPosition(c.played);
    profile->SetScore(100);
    StartLevel();

    GameLogicBase* logic = game->Logic();
    // The win moves these 40 points onto the banked 100, making 140, and sets the logic's score to
    // 0 so that a total of the two does not count them twice.
    logic->SetScore(40);
    logic->SetState(GameLogicBase::STATE_WON);
    // One frame is enough here: the flow reads the logic's state directly and does not wait for a
    // screen to report.
    Frame();

    EXPECT_EQ(profile->GetCurrentPosition(), c.next);
    EXPECT_EQ(profile->IsGameFinished(), c.finished);
    EXPECT_EQ(profile->HasSavedGame(), !c.finished);
    EXPECT_EQ(profile->GetScore(), 140);
    EXPECT_EQ(logic->GetScore(), 0);
    ASSERT_EQ(profile->GetResultCount(), 1u);
    // The result is filed under the level just played, although the current position has already
    // moved on.
    EXPECT_EQ(profile->GetResult(0)->stage, c.played.stage);
    EXPECT_EQ(profile->GetResult(0)->level, c.played.level);
    EXPECT_EQ(game->levelComplete->record.shows, 1);
    EXPECT_EQ(game->levelComplete->levelPosition, c.played);
    EXPECT_FALSE(game->display->active);
    // The logic waits behind the level-complete screen.
    EXPECT_EQ(game->Logic(), logic);

    // The won logic is still there, so these frames check that the win is not handled again.
    Frame(3);
    EXPECT_EQ(game->levelComplete->record.shows, 1);
}

// Positions count from zero. The cases cross from the last level of stage 0 into stage 1, step
// within a stage, and win the very last level, where the position stays put and the game is
// finished.
INSTANTIATE_TEST_SUITE_P(Positions, GameBaseLevelWonTest,
                         ::testing::Values(WonCase{{0, 1}, {1, 0}, false}, WonCase{{1, 0}, {1, 1}, false},
                                           WonCase{{1, 1}, {1, 1}, true}));

TEST_F(GameBaseFlowTest, FromTheLevelCompleteScreenToTheStageAndGameComplete)
{
    Start();
    ToMenus();
    ProfileBase* profile = MakeProfile();
    // The last level, so the win leads on to the end of the game. Its 90 points are banked and
    // return as the score of the high-score entry.
    profile->SetCurrentPosition({1, 1});
    StartLevel();
    game->Logic()->SetScore(90);
    game->Logic()->SetState(GameLogicBase::STATE_WON);
    Frame();

    game->levelComplete->record.report = WindowAction::StageComplete;
    Frame(2);
    EXPECT_EQ(game->stageComplete->record.shows, 1);
    EXPECT_EQ(game->stageComplete->levelPosition, LevelPosition(1, 1));
    game->stageComplete->record.report = WindowAction::GameComplete;
    Frame(2);
    // The logic that waited behind the earlier screens is gone by the time the game-complete
    // screen is up.
    EXPECT_EQ(game->Logic(), nullptr);
    EXPECT_EQ(game->gameComplete->record.shows, 1);

    game->gameComplete->record.report = WindowAction::Done;
    Frame(2);
    EXPECT_EQ(game->highScoresScreen->record.shows, 1);
    EXPECT_EQ(game->highScoresScreen->mode, 10);
    ASSERT_NE(game->highScoresScreen->newEntry, nullptr);
    EXPECT_EQ(game->highScoresScreen->newEntry->score, 90);
    EXPECT_EQ(game->highScoresScreen->newEntry->name, u"Anna");
}

TEST_F(GameBaseFlowTest, GameCompleteWithoutAScoreGoesToTheMainMenu)
{
    Start();
    ToMenus();
    MakeProfile();
    // Shown directly, without playing a level, so the profile's score is still zero and no
    // high-score entry is due.
    game->gameComplete->Show();
    game->gameComplete->record.report = WindowAction::Done;
    Frame(2);
    EXPECT_EQ(game->mainMenu->record.shows, 1);
    EXPECT_EQ(game->highScoresScreen->record.shows, 0);
}

// The banked score, the lost level's score, and whether their total should lead to the high-score
// screen.
struct LostCase {
    std::int32_t profileScore;
    std::int32_t levelScore;
    bool highScores;
};

void PrintTo(const LostCase& c, std::ostream* out)
{
    *out << c.profileScore << "+" << c.levelScore;
}

class GameBaseGameOverTest : public GameRig, public ::testing::WithParamInterface<LostCase> { };

TEST_P(GameBaseGameOverTest, ATotalOfZeroGoesToTheMainMenuElseToTheHighScores)
{
    const LostCase& c = GetParam();
    Start();
    ToMenus();
    ProfileBase* profile = MakeProfile();
    StartLevel();
    // Gives the loss a saved game to clear; otherwise the check below would prove nothing.
    profile->SetSavedGame(true);
    profile->SetScore(c.profileScore);
    game->Logic()->SetScore(c.levelScore);
    game->Logic()->SetState(GameLogicBase::STATE_LOST);
    Frame();
    EXPECT_EQ(game->gameOver->record.shows, 1);
    EXPECT_FALSE(profile->HasSavedGame());
    EXPECT_FALSE(game->display->active);
    // The lost level's score is not banked.
    EXPECT_EQ(profile->GetScore(), c.profileScore);

    game->gameOver->record.report = WindowAction::Done;
    Frame(2);
    EXPECT_EQ(game->Logic(), nullptr);
    EXPECT_EQ(game->mainMenu->record.shows, c.highScores ? 0 : 1);
    EXPECT_EQ(game->highScoresScreen->record.shows, c.highScores ? 1 : 0);
    // On the way to the main menu no entry is expected, so it is examined only in the other case.
    if (c.highScores) {
        EXPECT_EQ(game->highScoresScreen->mode, 11);
        ASSERT_NE(game->highScoresScreen->newEntry, nullptr);
        // The entry uses the sum even though the level's part was never banked: 0 and 120 give
        // 120, 300 and 0 give 300.
        EXPECT_EQ(game->highScoresScreen->newEntry->score, c.profileScore + c.levelScore);
    }
}

// Either part alone must be enough to reach the high scores; only 0+0 goes to the main menu.
INSTANTIATE_TEST_SUITE_P(Totals, GameBaseGameOverTest,
                         ::testing::Values(LostCase{0, 0, false}, LostCase{0, 120, true}, LostCase{300, 0, true}));

TEST_F(GameBaseFlowTest, NoDialogOpensOverAWonOrLostLevel)
{
    for (std::int32_t end : {GameLogicBase::STATE_WON, GameLogicBase::STATE_LOST}) {
        Start();
        ToMenus();
        // Each pass uses its own profile name, as both games run on the same rig.
        MakeProfile(end == GameLogicBase::STATE_WON ? u"Won" : u"Lost");
        StartLevel();
        game->Logic()->SetState(end);
        // Queued together with the level's end, so the pause code arrives when the end has already
        // been handled and must be ignored.
        game->display->record.report = WindowAction::Pause;
        Frame(); // the end is handled; the display's code comes during the update
        Frame();
        EXPECT_EQ(game->pause->record.shows, 0);
        game->display->record.report = WindowAction::GameMenu;
        Frame(2);
        EXPECT_EQ(game->gameMenu->record.shows, 0);
        // A dialog that opened would have set the state to paused. It must still be the won or
        // lost state.
        EXPECT_EQ(game->Logic()->GetState(), end);
        // Ends this game before the next pass starts another.
        game.reset();
    }
}

TEST_F(GameBaseFlowTest, PauseAndResumeDuringPlay)
{
    Start();
    ToMenus();
    MakeProfile();
    StartLevel();
    game->display->record.report = WindowAction::Pause;
    Frame(2);
    EXPECT_EQ(game->pause->record.shows, 1);
    // The display stays shown beneath the dialog but inactive, and Resume makes it active again.
    EXPECT_FALSE(game->display->active);
    EXPECT_EQ(game->Logic()->GetState(), GameLogicBase::STATE_PAUSED);

    game->pause->record.report = WindowAction::Resume;
    Frame(2);
    EXPECT_EQ(game->pause->record.hides, 1);
    EXPECT_TRUE(game->display->active);
    EXPECT_EQ(game->Logic()->GetState(), GameLogicBase::STATE_PLAYING);
}

TEST_F(GameBaseFlowTest, TheExitDialogsQuitLeavesTheDialogUp)
{
    Start();
    ToMenus();
    game->welcome->record.report = WindowAction::Exit;
    Frame(2);
    EXPECT_EQ(game->exit->record.shows, 1);
    EXPECT_EQ(game->exit->lastMode, 1);
    EXPECT_FALSE(game->IsQuitRequested());

    game->exit->record.report = WindowAction::Quit;
    Frame(2);
    EXPECT_TRUE(game->IsQuitRequested());
    // A quit only raises the request flag. The dialog is not hidden, so it remains on screen while
    // the game ends.
    EXPECT_TRUE(game->exit->record.visible);
    EXPECT_EQ(game->exit->record.hides, 0);
}

TEST_F(GameBaseFlowTest, ProfileScreensPassTheSelectedName)
{
    Start();
    ToMenus();
    MakeProfile(u"Anna");
    // Hidden by hand because the test opens the profiles screen itself, without going through the
    // flow.
    game->welcome->Hide();
    game->profiles->Show();
    // The flow hands this name to the rename screen and later to the delete screen, so it has to
    // be set before either code is reported.
    game->profiles->selectedName = u"Anna";

    game->profiles->record.report = WindowAction::RenameProfile;
    Frame(2);
    EXPECT_EQ(game->rename->oldName, u"Anna");
    game->rename->record.report = WindowAction::NameConflict;
    Frame(2);
    EXPECT_EQ(game->nameConflict->lastMode, 4);
    game->nameConflict->record.report = WindowAction::RenameProfile;
    Frame(2);
    // Back from the conflict the rename screen keeps the name it had.
    EXPECT_EQ(game->rename->record.shows, 2);
    EXPECT_EQ(game->rename->oldName, u"Anna");

    game->rename->record.report = WindowAction::Profiles;
    Frame(2);
    // The rename was never carried out, so the name selected at the start is still the one passed
    // on.
    game->profiles->record.report = WindowAction::DeleteProfile;
    Frame(2);
    EXPECT_EQ(game->remove->name, u"Anna");
}

} // namespace
