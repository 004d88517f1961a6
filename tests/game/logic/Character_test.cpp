// The host's animation state machine: requests now and queued, cross-fades
// between figures, the return to idle, hover reactions, praise and the
// upgrade mode.
#include "tests/game/logic/CharacterRig.h"

#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"

namespace CharacterTest {
namespace {

using Vorlane::Character;
using Vorlane::CharacterAnimation;
using A = CharacterAnimation;

// Drives the host's animation through direct and delayed requests, the cursor and praise, and
// reads the resulting state back. A request with delay 0 takes effect at once; a delayed one sits
// in a single queue slot until its time comes. Three figures carry the clips, and a change of
// figure cross-fades for half a second, so several checks wait slightly longer than that. A
// request for the animation already running is ignored, so a test that needs a clip to start
// afresh has to move to another one before it.
class CharacterAnimationTest : public CharacterRig { };

TEST_F(CharacterAnimationTest, StartsClearedAndEveryIdHasItsFigure)
{
    EXPECT_EQ(character->GetCurrentAnimation(), A::None);
    EXPECT_FALSE(character->IsVisible());
    EXPECT_TRUE(character->IsSpeechHidden());
    const struct {
        A id;
        int figure;
    } cases[] = {{A::None, -1},         {A::MenuIdle, 2}, {A::MenuFarewell, 2}, {A::DialogIdle, 1},
                 {A::DialogGesture, 1}, {A::GameIdle, 0}, {A::Talk, 0},         {A::LevelLost, 0}};
    // None maps to -1, so a result must be checked before it serves as a figure index.
    for (const auto& c : cases)
        EXPECT_EQ(Character::FigureOf(c.id), c.figure) << int(c.id);
    // Figure 0 hangs under the in-game window, the others under the menus.
    EXPECT_EQ(character->GetFigureWindow(0)->GetParent(), screens.fixture->data->inGameWindow);
    EXPECT_EQ(character->GetFigureWindow(2)->GetParent(), screens.background->GetMenuParentWindow());
    EXPECT_EQ(character->GetFigureWindow(2)->GetDepth(), 20);
    // The hover window covers the figure's box.
    const KestrelEngine::GUIWindow* hover = character->GetHoverWindow(2);
    EXPECT_FLOAT_EQ(hover->position.x, FIGURES[2].x0);
    EXPECT_FLOAT_EQ(hover->position.y, FIGURES[2].y0);
    EXPECT_FLOAT_EQ(hover->size.x, FIGURES[2].x1 - FIGURES[2].x0);
}

TEST_F(CharacterAnimationTest, RequestingTheCurrentAnimationAgainChangesNothing)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Run(0.2f);
    const float time = character->GetAnimationTime();
    EXPECT_NEAR(time, 0.2f, 0.001f);
    // Neither form of the repeated request may restart the clip or fill the queue. No frame runs
    // in between, so the times can be compared exactly.
    character->SetAnimation(A::GameIdle, 0.0f);
    character->SetAnimation(A::GameIdle, 1.5f);
    EXPECT_EQ(character->GetAnimationTime(), time);
    EXPECT_FALSE(character->IsAnimationQueued());
    // An id without a figure is no request.
    character->SetAnimation(A::None, 0.0f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::GameIdle);
}

TEST_F(CharacterAnimationTest, DelayedGestureWaitsThenCrossFadesAndLoopsItsIdle)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    character->SetAnimation(A::DialogGesture, 3.1f);
    // Just short of the 3.1 s delay: until the request fires, the other figure stays hidden and no
    // fade begins.
    Run(3.0f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::GameIdle);
    EXPECT_FALSE(Shown(1));
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);

    ASSERT_TRUE(Until([&] { return character->GetCurrentAnimation() == A::DialogGesture; }, 10));
    EXPECT_FALSE(character->IsAnimationQueued());
    EXPECT_EQ(character->GetPreviousAnimation(), A::GameIdle);
    // 0.24 s of a half-second fade is 0.48, which both figures meet within 0.05, one rising and
    // the other falling.
    Run(0.24f);
    EXPECT_NEAR(Alpha(1), 0.5f, 0.05f);
    EXPECT_NEAR(Alpha(0), 0.5f, 0.05f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));

    // Frames 14 to 31 at 8 a second, then the dialog idle loops.
    ASSERT_TRUE(Until([&] { return character->GetCurrentAnimation() == A::DialogIdle; }, 200));
    EXPECT_TRUE(character->GetFigureControl(1)->loop);
    // A control still playing after 4 s shows that the idle loops instead of running out.
    Run(4.0f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::DialogIdle);
    EXPECT_TRUE(character->GetFigureControl(1)->IsPlaying());
    // Same figure: no fade.
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
}

TEST_F(CharacterAnimationTest, QueuedRequestOutlivesAnImmediateOne)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Frame();
    character->SetAnimation(A::DialogGesture, 1.0f);
    // The immediate request takes over the current clip but leaves the queue slot alone.
    character->SetAnimation(A::Praise0, 0.0f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::Praise0);
    EXPECT_TRUE(character->IsAnimationQueued());
    Run(0.96f);
    // Rules out the gesture without naming a clip, because the praise may have ended by now and
    // gone back to the game idle.
    EXPECT_NE(character->GetCurrentAnimation(), A::DialogGesture);
    // Brings the total to 1.02 s, just past the delay of 1 s.
    Run(0.06f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::DialogGesture);

    // A later queued request replaces the earlier one.
    character->SetAnimation(A::MenuIdle, 0.5f);
    character->SetAnimation(A::DialogIdle, 0.3f);
    EXPECT_EQ(character->GetQueuedAnimation(), A::DialogIdle);
}

TEST_F(CharacterAnimationTest, QueuedRequestForTheCurrentIdDoesNothingWhenItFires)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Frame();
    // Queued while GameIdle runs, so it is accepted. The immediate request that follows then makes
    // the queued id the current one.
    character->SetAnimation(A::BadSwap, 0.4f);
    character->SetAnimation(A::BadSwap, 0.0f);
    Run(0.5f);
    EXPECT_FALSE(character->IsAnimationQueued());
    EXPECT_EQ(character->GetCurrentAnimation(), A::BadSwap);
    // The clip was not restarted: its time runs on from the first request.
    EXPECT_NEAR(character->GetAnimationTime(), 0.5f, 0.03f);
}

TEST_F(CharacterAnimationTest, OneShotClipsReturnToTheirIdle)
{
    const struct {
        A id;
        A after;
    } cases[] = {{A::Praise2, A::GameIdle},      {A::BadSwap, A::GameIdle},      {A::Talk, A::GameIdle},
                 {A::MenuFarewell, A::MenuIdle}, {A::MenuGreeting, A::MenuIdle}, {A::DialogGesture, A::DialogIdle}};
    // One host runs through the cases in turn. Every case asks for a clip other than the idle in
    // which the last one ended, so no request is dropped as a repeat.
    for (const auto& c : cases) {
        character->SetAnimation(c.id, 0.0f);
        EXPECT_FALSE(character->GetFigureControl(Character::FigureOf(c.id))->loop);
        EXPECT_TRUE(Until([&] { return character->GetCurrentAnimation() == c.after; }, 200)) << int(c.id);
    }
}

TEST_F(CharacterAnimationTest, LevelLostFadesTheCharacterOut)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Run(1.0f);
    character->SetAnimation(A::LevelLost, 0.0f);
    // Frames 46 to 56: the figure shows the clip's frames on its sheet.
    Run(0.3f);
    // 48 is the clip's third frame: the number counts from the start of the sheet, not from the
    // clip's first frame.
    EXPECT_EQ(character->GetFigureControl(0)->GetFrameA(), 48u);
    ASSERT_TRUE(Until([&] { return character->GetCurrentAnimation() == A::None; }, 200));
    // None is set when the clip ends, yet the figure stays visible for the half-second fade that
    // follows.
    EXPECT_TRUE(character->IsVisible());
    Run(0.52f);
    EXPECT_FALSE(character->IsVisible());
    // Back at its idle clip for the next time it is shown.
    EXPECT_EQ(character->GetFigureControl(0)->GetCurrentClip(), int32_t(A::GameIdle));
}

TEST_F(CharacterAnimationTest, HoveringTheIdleMenuFigureGreetsOnce)
{
    character->SetAnimation(A::MenuIdle, 0.0f);
    Run(1.0f);
    screens.CursorAt(660, 180);
    // The reaction comes with the cursor's move itself, with no frame in between.
    EXPECT_EQ(character->GetCurrentAnimation(), A::MenuGreeting);
    ASSERT_TRUE(Until([&] { return character->GetCurrentAnimation() == A::MenuIdle; }, 200));
    // The cursor still rests on the figure: entering triggers the greeting, staying does not.
    Run(3.0f);
    EXPECT_EQ(character->GetCurrentAnimation(), A::MenuIdle);
    // Leaving and coming back greets again.
    screens.CursorAt(400, 400);
    screens.CursorAt(660, 180);
    EXPECT_EQ(character->GetCurrentAnimation(), A::MenuGreeting);

    // Not from a clip other than the idle.
    ASSERT_TRUE(Until([&] { return character->GetCurrentAnimation() == A::MenuIdle; }, 200));
    screens.CursorAt(400, 400);
    character->SetAnimation(A::MenuFarewell, 0.0f);
    // The cursor enters the box again, but the farewell is running and the greeting starts from
    // the idle.
    screens.CursorAt(660, 180);
    EXPECT_EQ(character->GetCurrentAnimation(), A::MenuFarewell);
}

TEST_F(CharacterAnimationTest, EachIdleFigureHasItsOwnHoverReaction)
{
    const struct {
        A idle, reaction;
        float x, y; // inside that figure's box only
    } cases[] = {{A::GameIdle, A::Talk, 120, 40},
                 {A::DialogIdle, A::DialogGesture, 40, 200},
                 {A::MenuIdle, A::MenuGreeting, 700, 250}};
    for (const auto& c : cases) {
        // Parks the cursor outside the boxes, so that the move below counts as entering one. The
        // 0.6 s then outlast the cross-fade from the previous case's figure.
        screens.CursorAt(400, 400);
        character->SetAnimation(c.idle, 0.0f);
        Run(0.6f);
        screens.CursorAt(c.x, c.y);
        EXPECT_EQ(character->GetCurrentAnimation(), c.reaction) << int(c.idle);
    }
    // Over the wrong figure nothing happens.
    screens.CursorAt(400, 400);
    character->SetAnimation(A::GameIdle, 0.0f);
    Run(0.6f);
    // This point is in the box of the menu figure, which is not the one on show.
    screens.CursorAt(700, 250);
    EXPECT_EQ(character->GetCurrentAnimation(), A::GameIdle);
}

TEST_F(CharacterAnimationTest, PraiseRotatesNineSoundsAndPicksTheClip)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Frame();
    std::vector<int32_t> played;
    const A clips[] = {A::Praise0, A::Praise1, A::Praise2, A::Praise2};
    for (int i = 0; i < 10; ++i) {
        // k runs through 0, 1, 2 and 7. 7 gets the same clip as 2, while the speech key keeps the
        // 7.
        const int k = i % 4 == 3 ? 7 : i % 4;
        character->Praise(k);
        EXPECT_EQ(character->GetCurrentAnimation(), clips[i % 4]) << i;
        EXPECT_EQ(character->GetSpeechKey(), "CHARACTER_PRAISE_" + std::to_string(k));
        const std::vector<int32_t> now = SoundsStartedNow();
        ASSERT_EQ(now.size(), 1u) << i;
        played.push_back(now[0]);
        Run(0.1f);
    }
    // The sound follows the number of praises given, not k: 6 to 14 are nine sounds, so the tenth
    // praise starts over at 6. The counter itself does not wrap.
    EXPECT_EQ(played, (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12, 13, 14, 6}));
    EXPECT_EQ(character->GetPraiseCounter(), 10u);
}

TEST_F(CharacterAnimationTest, DisabledPraiseDoesNothingAtAll)
{
    character->SetAnimation(A::GameIdle, 0.0f);
    Frame();
    character->SetPraiseEnabled(false);
    character->Praise(1);
    EXPECT_EQ(character->GetCurrentAnimation(), A::GameIdle);
    EXPECT_TRUE(character->GetSpeechKey().empty());
    EXPECT_TRUE(SoundsStartedNow().empty());
    EXPECT_EQ(character->GetPraiseCounter(), 0u);
    // A say without delay waits for the next frame, so one must pass before a speech can be ruled
    // out.
    Frame();
    EXPECT_TRUE(character->IsSpeechHidden());
    character->SetPraiseEnabled(true);
    character->Praise(1);
    EXPECT_EQ(character->GetCurrentAnimation(), A::Praise1);
    // The disabled call left the rotation alone, so the counter stands at 1, not 2.
    EXPECT_EQ(character->GetPraiseCounter(), 1u);
}

TEST_F(CharacterAnimationTest, UpgradeModeMovesTheGameFigureAndTalkSaysTheStage)
{
    Vorlane::Profile* profile = screens.Select(u"Player");
    // In these cases the key's number is the stage brought down to an even one: 3 gives 2 at
    // either level, 4 gives 4 and 0 stays 0.
    const struct {
        uint32_t stage, level;
        std::string key;
    } cases[] = {{3, 0, "CHARACTER_UPGRADE_2"},
                 {3, 1, "CHARACTER_UPGRADE_2"},
                 {4, 1, "CHARACTER_UPGRADE_4"},
                 {0, 0, "CHARACTER_UPGRADE_0"}};
    // Upgrade mode hangs the in-game figure and the speech under the menu's parent window, at the
    // menu figure's depth. SetMode(0) puts the figure back at depth 1.
    character->SetMode(Character::UpgradeMode);
    EXPECT_EQ(character->GetFigureWindow(0)->GetParent(), screens.background->GetMenuParentWindow());
    EXPECT_EQ(character->GetSpeechRootWindow()->GetParent(), screens.background->GetMenuParentWindow());
    EXPECT_EQ(character->GetFigureWindow(0)->GetDepth(), 20);
    for (const auto& c : cases) {
        profile->SetCurrentPosition(GameFramework::LevelPosition(c.stage, c.level));
        // Moves away from Talk, since a repeated Talk would be ignored and leave the previous
        // case's key pending.
        character->SetAnimation(A::MenuIdle, 0.0f);
        character->SetAnimation(A::Talk, 0.0f);
        EXPECT_TRUE(character->IsSayPending());
        EXPECT_EQ(character->GetPendingKey(), c.key) << c.stage << "-" << c.level;
        EXPECT_FLOAT_EQ(character->GetPendingDelay(), 1.0f);
        EXPECT_FLOAT_EQ(character->GetPendingDuration(), 4.0f);
    }
    // Talk in the normal mode says nothing.
    character->SetMode(0);
    EXPECT_EQ(character->GetFigureWindow(0)->GetParent(), screens.fixture->data->inGameWindow);
    EXPECT_EQ(character->GetFigureWindow(0)->GetDepth(), 1);
    // Lets the last pending say, due after 1 s, go off. Otherwise it would still be pending in the
    // final check.
    Run(1.2f);
    character->SetAnimation(A::GameIdle, 0.0f);
    character->SetAnimation(A::Talk, 0.0f);
    EXPECT_FALSE(character->IsSayPending());
}

} // namespace
} // namespace CharacterTest
