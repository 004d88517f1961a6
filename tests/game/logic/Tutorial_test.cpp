// The tutorial inside a headless level (no host character, so every speech
// counts as ended at once): which track starts and when, the swap track's
// pointer and its jump on an early match, the camera track's turn and view
// switch, the cell tracks, and the profile flags kept or cleared.
#include "game/logic/Tutorial.h"

#include "tests/game/logic/LevelRig.h"

namespace LevelTest {
namespace {

// Tutorial tracks are played here inside a whole level, advanced by frames of a tenth of a second.
// A test first chooses the pending profile flags and then starts the level, because the first
// frame, run inside StartLevel, may already start a track. From there it runs frames until a step
// is reached, with a frame limit so that a stuck track fails instead of hanging. A track that runs
// to its end clears its flag, while one dropped by a win keeps it.
const std::vector<std::string> FIVE = {"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"};
const std::vector<std::string> LOCKED = {"ooooo", "ooxoo", "ooooo", "ooooo", "ooooo"};
// No row or column holds three equal items in line, so nothing matches until the test makes a
// swap.
const std::vector<std::string> CALM = {"34012", "12140", "41213", "23401", "01234"};

class TutorialTest : public LevelRig {
protected:
    Tutorial* T() const { return logic->GetTutorial(); }
    // A new profile has every tutorial pending, so the whole range is cleared before the wanted
    // flags are set. The loop relies on the tutorial flags being consecutive from the swap flag to
    // the camera flag.
    void Only(std::initializer_list<int> flags)
    {
        for (int f = FLAG_TUTORIAL_SWAP; f <= FLAG_TUTORIAL_CAMERA; ++f)
            profile->SetFlag(f, false);
        for (int f : flags)
            profile->SetFlag(f, true);
    }
    bool PointerShown() const { return T()->GetPointer()->IsShown(); }
    bool StepIs(int step) const { return T()->GetStep() == step; }
};

struct ChoiceCase {
    const char* name;
    std::vector<int> flags;
    uint32_t levelIndex;
    std::vector<std::string> grid;
    Tutorial::Track expected;
};

TEST_F(TutorialTest, TheFirstPendingTrackWhoseConditionHoldsStarts)
{
    // The cases show both order and conditions. With the camera and locked-item flags set on the
    // locked grid, level index 1 gives the camera track; index 0 rules the camera out, so the
    // locked-item track starts; and without a locked cell none does.
    const ChoiceCase cases[] = {
        {"all pending",
         {FLAG_TUTORIAL_SWAP, FLAG_TUTORIAL_CAMERA, FLAG_TUTORIAL_LOCKED_ITEM},
         1,
         LOCKED,
         Tutorial::TRACK_SWAP},
        {"camera next", {FLAG_TUTORIAL_CAMERA, FLAG_TUTORIAL_LOCKED_ITEM}, 1, LOCKED, Tutorial::TRACK_CAMERA},
        {"no camera on a first level",
         {FLAG_TUTORIAL_CAMERA, FLAG_TUTORIAL_LOCKED_ITEM},
         0,
         LOCKED,
         Tutorial::TRACK_LOCKED_ITEM},
        {"no locked cell", {FLAG_TUTORIAL_CAMERA, FLAG_TUTORIAL_LOCKED_ITEM}, 0, FIVE, Tutorial::TRACK_NONE},
        {"no bonus yet", {FLAG_TUTORIAL_BONUS_0, FLAG_TUTORIAL_BONUS_1}, 1, FIVE, Tutorial::TRACK_NONE},
        {"nothing pending", {}, 1, LOCKED, Tutorial::TRACK_NONE},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Only({});
        for (int f : c.flags)
            profile->SetFlag(f, true);
        levelRecord.levelIndex = c.levelIndex;
        StartLevel(c.grid);
        EXPECT_EQ(T()->GetRunningTrack(), c.expected);
        EXPECT_EQ(T()->GetStep(), 0);
        // The rig's pointers only borrow what the logic owns. They must let go before the logic is
        // destroyed and before the next StartLevel resets them, or the board would be deleted
        // twice.
        board.release();
        items.release();
        bonuses.release();
        logic.reset();
    }
}

TEST_F(TutorialTest, ABonusOnTheBoardStartsItsTrackAndItsCellIsTheTarget)
{
    Only({FLAG_TUTORIAL_BONUS_1});
    StartLevel(FIVE);
    // A pending flag is not enough: the track waits until a bonus is on the board.
    EXPECT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_NONE);
    logic->OnCheatKey(false, 4);
    LogicFrame();
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_BONUS_1);
    const Cell* target = T()->GetTarget(Tutorial::TRACK_BONUS_1);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(board->GetItem(target)->GetBonus(), nullptr);

    // After the three-second wait the pointer stands on the bonus and fades in.
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(1); }, 40));
    EXPECT_TRUE(PointerShown());
    EXPECT_TRUE(T()->GetPointer()->worldMatrix == target->GetTransform());
    // No speech to wait for here: the pointer fades out and the track ends.
    ASSERT_TRUE(LogicFramesUntil([&] { return T()->GetRunningTrack() == Tutorial::TRACK_NONE; }, 40));
    EXPECT_FALSE(profile->GetFlag(FLAG_TUTORIAL_BONUS_1));
    EXPECT_LT(T()->GetPointerAlpha(), 0.0001f);
}

TEST_F(TutorialTest, ABonusGoneDuringTheWaitEndsItsTrackSilentlyAndClearsTheFlag)
{
    Only({FLAG_TUTORIAL_BONUS_0});
    StartLevel(FIVE);
    logic->OnCheatKey(false, 3);
    LogicFrame();
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_BONUS_0);
    Item* item = board->GetItem(T()->GetTarget(Tutorial::TRACK_BONUS_0));
    Bonus* bonus = item->GetBonus();
    // Taking the bonus off by hand during the opening wait leaves the track without its target.
    // The pointer is kept so that the item can get it back.
    item->SetBonus(nullptr);
    ASSERT_TRUE(LogicFramesUntil([&] { return T()->GetRunningTrack() == Tutorial::TRACK_NONE; }, 80));
    item->SetBonus(bonus);
    EXPECT_FALSE(PointerShown());
    // The flag is cleared although the player was shown nothing.
    EXPECT_FALSE(profile->GetFlag(FLAG_TUTORIAL_BONUS_0));
}

TEST_F(TutorialTest, SwapTrackPointsAtTheLastMoveAndFollowsTheSelection)
{
    Only({FLAG_TUTORIAL_SWAP});
    StartLevel(FIVE);
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_SWAP);
    // The opening wait lasts about seven seconds, so just past 6.9 the track must still be in step
    // 0. The result is not checked here because the next line does that.
    LogicFramesUntil([&] { return T()->GetStepTime() > 6.9f; }, 80);
    EXPECT_EQ(T()->GetStep(), 0);
    // Without a host each speech ends at once, so the steps before 5 pass quickly.
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(5); }, 40));
    // Two moves or more keep the unsigned subtraction below from wrapping, and make the last move
    // differ from the first, so pointing at move 0 would be noticed.
    ASSERT_GE(board->GetMoveCount(), 2u);
    const uint32_t last = board->GetMoveCount() - 1;
    Cell* first = board->GetMoveFirstCell(last);
    Cell* second = board->GetMoveSecondCell(last);
    EXPECT_TRUE(PointerShown());
    EXPECT_TRUE(T()->GetPointer()->worldMatrix == first->GetTransform());

    // Selecting the first cell of the move sends the pointer to the second. The flag stays set,
    // since the track is not finished.
    board->SetSelectedCell(first);
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(6); }, 5));
    EXPECT_TRUE(T()->GetPointer()->worldMatrix == second->GetTransform());
    EXPECT_TRUE(profile->GetFlag(FLAG_TUTORIAL_SWAP));
}

TEST_F(TutorialTest, AnEarlyMatchJumpsToThePraiseAndTheTrackRunsToItsEnd)
{
    Only({FLAG_TUTORIAL_SWAP});
    StartLevel(FIVE);
    // The clicks are aimed through the camera, so its opening move has to be over first.
    ASSERT_TRUE(LogicFramesUntil([&] { return !logic->GetCameraControl()->IsLevelStartMove(); }, 40));
    Arrange(CALM);
    ASSERT_EQ(T()->GetStep(), 0);
    // The first click selects the centre 2 and the second swaps it with the 1 printed above it.
    // The middle row then changes from 41213 to 41113, a match of three.
    ClickTurned(At(2, 2));
    ClickTurned(At(2, 3));
    // The counter covers a single frame, so the loop stops right after the frame of the match and
    // the step is read at that moment.
    ASSERT_TRUE(LogicFramesUntil([&] { return board->destroyedThisFrame > 0; }, 30));
    // The jump to step 6 and its match lead straight to the praise step.
    EXPECT_EQ(T()->GetStep(), 7);
    EXPECT_FALSE(PointerShown());
    ASSERT_TRUE(LogicFramesUntil([&] { return T()->GetRunningTrack() == Tutorial::TRACK_NONE; }, 60));
    EXPECT_FALSE(profile->GetFlag(FLAG_TUTORIAL_SWAP));
}

TEST_F(TutorialTest, WinningOrLosingDropsTheTrackButKeepsItsFlag)
{
    Only({FLAG_TUTORIAL_SWAP});
    StartLevel(FIVE);
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_SWAP);
    logic->OnCheatKey(false, 1);
    LogicFrame();
    EXPECT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_NONE);
    // Keeping the flag lets the track start again in a later level.
    EXPECT_TRUE(profile->GetFlag(FLAG_TUTORIAL_SWAP));
}

TEST_F(TutorialTest, CameraTrackTurnsTheBoardOnceAndShowsTheOtherView)
{
    Only({FLAG_TUTORIAL_CAMERA});
    StartLevel(FIVE);
    CameraControl* camera = logic->GetCameraControl();
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_CAMERA);
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(1); }, 80));
    // Thirty frames are three seconds. The angle runs two behind the step time, so at a step time
    // of 3 it is about 1.
    for (int k = 0; k < 30; ++k)
        LogicFrame();
    EXPECT_NEAR(camera->demonstrationAngle, T()->GetStepTime() - 2.0f, 1e-4f);
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(2); }, 80));
    // The full turn ends at zero, leaving no leftover angle for the steps that follow.
    EXPECT_FLOAT_EQ(camera->demonstrationAngle, 0.0f);

    ASSERT_EQ(camera->GetCameraType(), 1);
    // The level starts in view 1. Step 6 shows view 0 and step 7 brings view 1 back.
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(6); }, 60));
    EXPECT_EQ(camera->GetCameraType(), 0);
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(7); }, 60));
    EXPECT_EQ(camera->GetCameraType(), 1);
    ASSERT_TRUE(LogicFramesUntil([&] { return T()->GetRunningTrack() == Tutorial::TRACK_NONE; }, 5));
    EXPECT_FALSE(profile->GetFlag(FLAG_TUTORIAL_CAMERA));
}

// The track's view switch is shown, never stored: the player's saved view
// stays as it was, and the level's view comes back when the track ends or is
// dropped by the timer.
TEST_F(TutorialTest, TheCameraTrackLeavesThePlayersSavedViewAlone)
{
    struct Case {
        const char* type;
        const char* value;
        bool dropped;
    };
    // Each starting view is tried with the track running to its end and with the track dropped.
    // Type 2 also has a value of its own, 0.4, which must come back too.
    const Case cases[] = {
        {"1", "1", false}, {"0", "1", false}, {"2", "0.4", false},
        {"1", "1", true},  {"0", "1", true},  {"2", "0.4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.dropped ? " dropped" : " ended"));
        Config* config = engine->GetConfig();
        // Set before StartLevel, so that the level's camera starts in the view under test.
        config->Set("g_camera_type", c.type);
        config->Set("g_camera_value", c.value);
        Only({FLAG_TUTORIAL_CAMERA});
        StartLevel(FIVE);
        CameraControl* camera = logic->GetCameraControl();
        // Remembered as the view to return to, because the track is about to show another one.
        const int32_t type = camera->GetCameraType();
        ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(6); }, 200));
        EXPECT_NE(camera->GetCameraType(), type) << "the other view is shown";
        // The shown view has changed while the stored variable still holds the player's choice.
        EXPECT_EQ(config->GetValue("g_camera_type"), c.type);
        if (c.dropped)
            logic->OnCheatKey(false, 2); // the time runs out in the switch's step
        ASSERT_TRUE(LogicFramesUntil([&] { return T()->GetRunningTrack() == Tutorial::TRACK_NONE; }, 200));
        EXPECT_EQ(config->GetValue("g_camera_type"), c.type);
        EXPECT_EQ(camera->GetCameraType(), type);
        if (type == 2)
            EXPECT_NEAR(camera->GetTargetViewValue(), 0.4f, 1e-4f);
        // Every case gets a fresh rig. The SetUp after the last case leaves one standing for the
        // test framework's own TearDown.
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace LevelTest

namespace LevelTest {
namespace {

TEST_F(TutorialTest, WithTheHostTheTrackWaitsForEachSpeechAndPraiseIsOffMeanwhile)
{
    Only({FLAG_TUTORIAL_SWAP});
    // The host has to exist before the level starts, because the logic receives its pointer on
    // construction.
    MakeCharacter();
    StartLevel(FIVE);
    ASSERT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_SWAP);
    EXPECT_FALSE(character->IsPraiseEnabled());
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(1); }, 80));
    // When the step begins, the speech is only pending. It becomes the shown one in a later frame.
    EXPECT_EQ(character->GetPendingKey(), "CHARACTER_TUTORIAL_MAKE_SWAP_0");
    // The speech shows from the next frame and holds the track for its nine seconds.
    for (int k = 0; k < 30; ++k)
        LogicFrame();
    EXPECT_FALSE(character->IsSpeechHidden());
    EXPECT_EQ(character->GetSpeechKey(), "CHARACTER_TUTORIAL_MAKE_SWAP_0");
    // Three seconds in, the speech is still showing and the track has not moved on.
    EXPECT_EQ(T()->GetStep(), 1);
    // The limit of 150 frames is fifteen seconds, enough for the rest of the nine-second speech.
    ASSERT_TRUE(LogicFramesUntil([&] { return StepIs(2); }, 150));
    EXPECT_TRUE(character->IsSpeechHidden());

    // A won level drops the track and keeps its flag.
    logic->OnCheatKey(false, 1);
    LogicFrame();
    EXPECT_EQ(T()->GetRunningTrack(), Tutorial::TRACK_NONE);
    EXPECT_TRUE(profile->GetFlag(FLAG_TUTORIAL_SWAP));
}

TEST_F(TutorialTest, WithNothingToTeachThePraiseStaysOn)
{
    Only({});
    MakeCharacter();
    // Praise is switched off first, so finding it on afterwards proves that starting the level
    // turned it on.
    character->SetPraiseEnabled(false);
    StartLevel(FIVE);
    EXPECT_TRUE(character->IsPraiseEnabled());
}

} // namespace
} // namespace LevelTest
