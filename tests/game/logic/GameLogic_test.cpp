// One level played headless through the level logic: the pieces it builds,
// a level won by a swap and one lost to the clock (also in the middle of a
// cascade), pause, the hint after a quiet spell, the cheat keys, the relax
// mode copied at the start, and a missing camera file.
#include "game/logic/GameLogic.h"

#include "game/logic/Environment.h"
#include "game/logic/Tutorial.h"
#include "tests/game/logic/LevelRig.h"

namespace LevelTest {
namespace {

// Plays whole levels headless on a board of five by five cells, in logic frames of 0.1 s, so the
// frame counts in the tests are tenths of a second. A test changes the level record or the profile
// before the start, because the level takes its settings over then, and steps frames until a state
// or a board flag shows. FIVE gives the shape with every cell present; CALM sets the colours
// afterwards, so that one known swap makes a line.
const std::vector<std::string> FIVE = {"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"};
// No line; swapping (2, 2) with (2, 3) makes a line of three 1s in row 2.
const std::vector<std::string> CALM = {"34012", "12140", "41213", "23401", "01234"};

class GameLogicTest : public LevelRig {
protected:
    // Lets the start swing end, so that clicks land where the cells are drawn.
    void StartCalm()
    {
        StartLevel(FIVE);
        ASSERT_TRUE(LogicFramesUntil([&] { return !logic->GetCameraControl()->IsLevelStartMove(); }, 40));
        Arrange(CALM);
    }
    // Needs StartCalm before it. Rows count upward from the last string of the grid, so (2, 3) is
    // the second 1 in "12140", above the 2 in "41213". Swapping the two turns row 2 into "41113".
    void SwapIntoLine()
    {
        ClickTurned(At(2, 2));
        ClickTurned(At(2, 3));
    }
};

TEST_F(GameLogicTest, BuildsTheLevelAndStartsItsClockAndCameraSwing)
{
    profile->SetRelaxMode(false);
    StartLevel(FIVE);
    GameFramework::ScoreKeeper* keeper = logic->GetScoreKeeper();
    EXPECT_EQ(std::vector<int32_t>({keeper->GetPoints(0), keeper->GetPoints(1), keeper->GetPoints(2),
                                    keeper->GetPoints(3), keeper->GetPoints(4)}),
              std::vector<int32_t>({10, 150, 250, 500, 1000}));
    ASSERT_NE(logic->GetBoard(), nullptr);
    ASSERT_NE(logic->GetEnvironment(), nullptr);
    ASSERT_NE(logic->GetTutorial(), nullptr);
    EXPECT_EQ(board->GetCells().size(), 25u);
    EXPECT_FALSE(logic->relaxMode);
    EXPECT_FLOAT_EQ(board->timeLimit, 600.0f);
    EXPECT_EQ(board->soulsTarget, 100u);
    EXPECT_TRUE(logic->GetCameraControl()->IsLevelStartMove());
    EXPECT_EQ(logic->GetState(), GameFramework::GameLogicBase::STATE_PLAYING);
    EXPECT_FALSE(logic->IsTimerPaused());
    const float before = logic->GetTime();
    LogicFrame();
    EXPECT_GT(logic->GetTime(), before);
}

TEST_F(GameLogicTest, ALevelIsWonAboutASecondAndAHalfAfterTheEmptiedBoardSettles)
{
    // One soul is enough, so the single line from the swap completes the board.
    levelRecord.soulsTarget = 1;
    StartCalm();
    SwapIntoLine();
    ASSERT_TRUE(LogicFramesUntil([&] { return board->complete; }, 100));
    // The board has let go of every item; the camera swings away at once.
    EXPECT_TRUE(logic->GetCameraControl()->IsLevelEndMove());
    EXPECT_EQ(board->soulsCollected, 1u);
    // Completing the board is not yet the win: the state waits until the last items are gone, and
    // then for the delay timed below.
    EXPECT_EQ(logic->GetState(), GameFramework::GameLogicBase::STATE_PLAYING);
    ASSERT_TRUE(LogicFramesUntil([&] { return !items->HasActiveItems(); }, 100));
    int frames = 0;
    ASSERT_TRUE(LogicFramesUntil(
        [&] {
            // The predicate counts its own calls, so frames holds the number of checks made up to
            // the win.
            ++frames;
            return logic->GetState() == GameFramework::GameLogicBase::STATE_WON;
        },
        40));
    // Frames of 0.1 s: the state changes in the first frame past 1.3 s.
    EXPECT_GE(frames, 13);
    EXPECT_LE(frames, 16);
    EXPECT_TRUE(logic->IsStateChanged());
    EXPECT_TRUE(logic->IsTimerPaused());
    EXPECT_GT(logic->GetScore(), 0);

    // Won is final: pause and resume leave it, and the camera keeps its end pose.
    logic->SetPaused(true);
    logic->SetPaused(false);
    // Ten more frames are a full second, in which the camera must not leave the end of its move.
    for (int k = 0; k < 10; ++k)
        LogicFrame();
    EXPECT_EQ(logic->GetState(), GameFramework::GameLogicBase::STATE_WON);
    EXPECT_FLOAT_EQ(logic->GetCameraControl()->GetMoveProgress(), 1.0f);
}

TEST_F(GameLogicTest, ALevelIsLostWhenItsTimeRunsOut)
{
    levelRecord.timeLimit = 2;
    StartLevel(FIVE);
    int frames = 0;
    ASSERT_TRUE(LogicFramesUntil(
        [&] {
            ++frames;
            return logic->GetState() == GameFramework::GameLogicBase::STATE_LOST;
        },
        40));
    EXPECT_TRUE(board->failed);
    EXPECT_FLOAT_EQ(board->timeLeft, 0.0f);
    // 2 s are 20 frames; the bounds leave a little room for rounding and for where the check falls
    // within a frame.
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 22);
    EXPECT_TRUE(logic->IsStateChanged());
    EXPECT_FALSE(logic->GetCameraControl()->IsLevelEndMove());
}

TEST_F(GameLogicTest, TimeRunningOutDuringACascadeLosesAtOnce)
{
    StartCalm();
    SwapIntoLine();
    // Pending groups mean that the cascade is still running. Cheat key 2 then takes the time left
    // to 0, and a single frame must be enough to lose.
    ASSERT_TRUE(LogicFramesUntil([&] { return !board->GetPendingGroups().empty(); }, 30));
    logic->OnCheatKey(false, 2);
    LogicFrame();
    EXPECT_EQ(logic->GetState(), GameFramework::GameLogicBase::STATE_LOST);
}

TEST_F(GameLogicTest, PauseStopsTheLevelButNotTheCamera)
{
    StartLevel(FIVE);
    LogicFrame();
    logic->SetPaused(true);
    const float timeLeft = board->timeLeft;
    const float idle = logic->GetIdleTime();
    // Just one frame in, the start swing is still under way, so its progress can show that the
    // camera keeps moving.
    const float progress = logic->GetCameraControl()->GetMoveProgress();
    const float played = logic->GetTime();
    for (int k = 0; k < 5; ++k)
        LogicFrame();
    EXPECT_FLOAT_EQ(board->timeLeft, timeLeft);
    EXPECT_FLOAT_EQ(logic->GetIdleTime(), idle);
    EXPECT_FLOAT_EQ(logic->GetTime(), played);
    EXPECT_GT(logic->GetCameraControl()->GetMoveProgress(), progress);
    logic->SetPaused(false);
    LogicFrame();
    EXPECT_LT(board->timeLeft, timeLeft);
    EXPECT_GT(logic->GetIdleTime(), idle);
}

TEST_F(GameLogicTest, AHintFollowsElevenQuietSeconds)
{
    StartLevel(FIVE);
    // A hint needs a possible move to point at.
    ASSERT_GT(board->GetMoveCount(), 0u);
    auto hinting = [&] {
        for (const Item* item : board->GetItems())
            if (item && item->GetState() == ItemState::Hinting)
                return true;
        return false;
    };
    // 105 frames are 10.5 s: past 10 s of idling but short of the 11 s at which the hint comes.
    // The 10 frames allowed afterwards reach 11.5 s.
    for (int k = 0; k < 105; ++k)
        LogicFrame();
    EXPECT_FALSE(hinting());
    EXPECT_GT(logic->GetIdleTime(), 10.0f);
    ASSERT_TRUE(LogicFramesUntil(hinting, 10));
    // The hint starts the idle time over, so the next one needs another quiet spell.
    EXPECT_LT(logic->GetIdleTime(), 0.5f);
}

TEST_F(GameLogicTest, CheatKeysWithoutShift)
{
    StartLevel(FIVE);
    // The first argument is the shift key. With it held, both keys must leave the board as it is.
    logic->OnCheatKey(true, 1);
    logic->OnCheatKey(true, 2);
    EXPECT_EQ(board->soulsCollected, 0u);
    // The missing 0.1 s is one frame already run at the start, not the work of the key.
    EXPECT_FLOAT_EQ(board->timeLeft, 600.0f - 0.1f);
    logic->OnCheatKey(false, 1);
    EXPECT_EQ(board->soulsCollected, board->soulsTarget);
    logic->OnCheatKey(false, 2);
    EXPECT_FLOAT_EQ(board->timeLeft, 0.0f);

    auto bonusCount = [&](BonusKind kind) {
        int n = 0;
        for (const Item* item : board->GetItems())
            if (item && item->GetBonus() && item->GetBonus()->GetKind() == kind)
                ++n;
        return n;
    };
    const BonusKind kinds[] = {BonusKind::ItemDestruction, BonusKind::CombinationDestruction,
                               BonusKind::ColorDestruction};
    for (int k = 0; k < 3; ++k) {
        // Counted anew for each key, so that only the bonus this key adds is measured.
        const int before = bonusCount(kinds[k]);
        logic->OnCheatKey(false, 3 + k);
        EXPECT_EQ(bonusCount(kinds[k]), before + 1) << k;
    }
    // These two calls need only return; nothing is checked after them.
    logic->OnCheatKey(false, 6);
    logic->OnCheatKey(false, 12);
}

TEST_F(GameLogicTest, RelaxModeIsCopiedAtTheStart)
{
    profile->SetRelaxMode(true);
    StartLevel(FIVE);
    EXPECT_TRUE(logic->relaxMode);
    EXPECT_TRUE(board->untimed);
    // The level goes by its own copy, so a change to the profile must not start the clock: the
    // time left stays at the full limit.
    profile->SetRelaxMode(false);
    for (int k = 0; k < 3; ++k)
        LogicFrame();
    EXPECT_TRUE(logic->relaxMode);
    EXPECT_FLOAT_EQ(board->timeLeft, board->timeLimit);
}

TEST_F(GameLogicTest, AMissingCameraFileIsFatalBeforeTheLevelIsBuilt)
{
    levelRecord.cameraFileName = "gone_camera";
    // Loads the level without starting it, because the constructor itself is what must throw. The
    // models counted next already include those of the loaded level.
    LoadLevel(Forge::BoardFromGrid(FIVE, PITCH));
    const std::size_t models = engine->GetModelManager()->GetModels().GetCount();
    EXPECT_THROW(std::make_unique<GameLogic>(engine.get(), profiles.get(), sounds.get(), data.get(), level.get(),
                                             &stageRecord, &levelRecord, 3, nullptr),
                 FatalError);
    EXPECT_TRUE(LoggedText("data\\boards\\gone_camera.ini"));
    // An equal count shows that the failed start left no model behind in the engine.
    EXPECT_EQ(engine->GetModelManager()->GetModels().GetCount(), models);
}

} // namespace
} // namespace LevelTest
