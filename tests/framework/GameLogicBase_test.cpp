// The level's states with the timer that runs only while playing, the log
// line naming the level, and the cheat keys that only cheat mode reads.
#include "framework/core/GameLogicBase.h"

#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/core/Timer.h"
#include "engine/scene/ShaderDescriptor.h"
#include "framework/core/Level.h"
#include "framework/core/ScoreKeeper.h"
#include "platform/dinput/KeyCodes.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;

namespace {

// Keeps the base's Update and records each cheat key it reports as a pair of shift state and key
// number.
class RecordingLogic : public GameLogicBase {
public:
    using GameLogicBase::GameLogicBase;
    void OnCheatKey(bool shift, int32_t n) override { cheats.emplace_back(shift, n); }
    std::vector<std::pair<bool, int32_t>> cheats;
};

class GameLogicBaseTest : public FrameworkTest::EngineRig {
protected:
    void SetUp() override
    {
        EngineRig::SetUp();
        StartEngine();
        // The indices must be set before the logic is built, because its constructor logs the
        // level's name.
        level.stageIndex = 0;
        level.levelIndex = 0;
        logic = std::make_unique<RecordingLogic>(engine.get(), nullptr, &stage, &level, 3);
    }
    void TearDown() override
    {
        // The logic was built on the engine, so it has to go before the rig takes the engine down.
        logic.reset();
        EngineRig::TearDown();
    }

    // Starts the level's time as the derived logic does.
    void StartTimer() { logic->GetLevelTimer()->SetPaused(false); }
    // Runs one empty frame of the given length, which moves the level timer on unless it is
    // paused.
    void Advance(unsigned ms)
    {
        BeginFrame(ms);
        EndFrame();
    }

    Stage stage;
    Level level;
    std::unique_ptr<RecordingLogic> logic;
};

TEST_F(GameLogicBaseTest, StartsPlayingWithAPausedTimerAtZeroAndNamesTheLevelFromOne)
{
    EXPECT_TRUE(Logged("Loading level 1-1..."));
    EXPECT_EQ(logic->GetState(), GameLogicBase::STATE_PLAYING);
    EXPECT_FALSE(logic->IsStateChanged());
    EXPECT_TRUE(logic->IsTimerPaused());
    Advance(500);
    EXPECT_FLOAT_EQ(logic->GetTime(), 0.0f);
    EXPECT_EQ(logic->GetScore(), 0);
    EXPECT_EQ(logic->GetLives(), 3);

    // Both indices count from zero while the log counts from one, so 2 and 9 read as 3-10.
    level.stageIndex = 2;
    level.levelIndex = 9;
    RecordingLogic other(engine.get(), nullptr, &stage, &level, 1);
    EXPECT_TRUE(Logged("Loading level 3-10..."));
}

TEST_F(GameLogicBaseTest, PauseStopsTheTimerAndResumeContinuesWithoutThePausedSpan)
{
    StartTimer();
    Advance(1000);
    logic->SetPaused(true);
    EXPECT_EQ(logic->GetState(), GameLogicBase::STATE_PAUSED);
    EXPECT_TRUE(logic->IsStateChanged());
    EXPECT_TRUE(logic->IsTimerPaused());
    // The five paused seconds must not count: the time stays at 1.0, and the 0.5 after the resume
    // makes it 1.5.
    Advance(5000);
    EXPECT_NEAR(logic->GetTime(), 1.0f, 1e-3);
    // Cleared by hand, so that the next check sees only the flag raised by the resume.
    logic->SetStateChanged(false);
    logic->SetPaused(false);
    EXPECT_TRUE(logic->IsStateChanged());
    Advance(500);
    EXPECT_NEAR(logic->GetTime(), 1.5f, 1e-3);
}

TEST_F(GameLogicBaseTest, TheSameStateRaisesNoFlagAndFinalStatesIgnorePause)
{
    logic->SetState(GameLogicBase::STATE_PLAYING);
    EXPECT_FALSE(logic->IsStateChanged());

    for (int32_t final : {GameLogicBase::STATE_WON, GameLogicBase::STATE_LOST}) {
        SCOPED_TRACE(final);
        // Each round goes back to playing with a running timer, so that a paused timer afterwards
        // is the work of the final state.
        logic->SetState(GameLogicBase::STATE_PLAYING);
        StartTimer();
        logic->SetState(final);
        EXPECT_TRUE(logic->IsTimerPaused());
        logic->SetStateChanged(false);
        logic->SetPaused(true);
        // If a final state let the pause through, this resume would set the state back to playing
        // and start the timer.
        logic->SetPaused(false);
        EXPECT_EQ(logic->GetState(), final);
        EXPECT_FALSE(logic->IsStateChanged());
        EXPECT_TRUE(logic->IsTimerPaused());
    }
}

TEST_F(GameLogicBaseTest, ScoreGoesThroughTheScoreKeeper)
{
    // Checked in both directions: points added to the keeper show in the logic, and a score set on
    // the logic shows in the keeper.
    logic->GetScoreKeeper()->AddScore(120);
    EXPECT_EQ(logic->GetScore(), 120);
    logic->SetScore(7);
    EXPECT_EQ(logic->GetScoreKeeper()->GetScore(), 7);
}

TEST_F(GameLogicBaseTest, CheatKeysOnlyInCheatModeInAscendingOrderWithShift)
{
    // No console at all: nothing is read.
    Key(Platform::DIK_F1, true);
    BeginFrame();
    logic->Update();
    EndFrame();
    // Released after each step, because a key still held down would not count as a new press in
    // the next one.
    Key(Platform::DIK_F1, false);
    EXPECT_TRUE(logic->cheats.empty());

    engine->CreateConsole("Test", KestrelEngine::ShaderDescriptor(), 0, u'_', u']', u'^', "~", 0.9f, 300.0f, 1000.0f);
    engine->GetConsole()->SetEnabled(false);
    Key(Platform::DIK_F1, true);
    BeginFrame();
    logic->Update();
    EndFrame();
    Key(Platform::DIK_F1, false);
    EXPECT_TRUE(logic->cheats.empty()) << "a disabled console is no cheat mode";

    engine->GetConsole()->SetEnabled(true);
    Key(Platform::DIK_LSHIFT, true);
    // F12 goes down before F1, yet F1 must be reported first: the order follows the key numbers,
    // not the presses.
    Key(Platform::DIK_F12, true);
    Key(Platform::DIK_F1, true);
    BeginFrame();
    logic->Update();
    EndFrame();
    const std::vector<std::pair<bool, int32_t>> expected = {{true, 1}, {true, 12}};
    EXPECT_EQ(logic->cheats, expected);

    // Held keys are not pressed again; shift released gives false.
    Key(Platform::DIK_LSHIFT, false);
    Key(Platform::DIK_F2, true);
    BeginFrame();
    logic->Update();
    EndFrame();
    // F1 and F12 are still held, so only F2 may add an entry. A wrong size has to stop the test
    // before the index below.
    ASSERT_EQ(logic->cheats.size(), 3u);
    EXPECT_EQ(logic->cheats[2], std::make_pair(false, 2));
}

} // namespace
