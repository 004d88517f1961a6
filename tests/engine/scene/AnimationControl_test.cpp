// The frame clock (clips forward, looping, limited, reversed; pauses; state
// copies) and the skeleton's matrix order.
#include "engine/scene/AnimationControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/Skeleton.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;

namespace {

// Runs the animations on a clock that moves only when a test calls Step. Step updates the timers
// but not the animations, so a test calls Update on its AnimationControl after it.
class AnimationControlTest : public ::testing::Test {
protected:
    AnimationControlTest()
    {
        // The manual clock must be in place before the TimerManager is built, so that no real time
        // gets into its first reading.
        Platform::UseManualClock(1000000000ull);
        timers = std::make_unique<TimerManager>();
        timers->Update();
    }
    ~AnimationControlTest() override { Platform::UseRealClock(); }
    void Step(double seconds)
    {
        // The clock counts whole nanoseconds. Adding 0.5 rounds to the nearest one, where a plain
        // cast could lose one whenever the product falls just under a whole number.
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        timers->Update();
    }
    std::unique_ptr<TimerManager> timers;
};

TEST_F(AnimationControlTest, ClipTable)
{
    struct Case {
        const char* what;
        uint32_t first, last;
        bool loop;
        uint32_t limit;
        int steps; // of 0.05 s at 10 frames per second
        uint32_t a, b;
        float blend;
        bool playing;
        uint32_t loops;
    };
    // The frame position is time * speed: 9 steps of 0.05 s at 10 frames per second give 4.5,
    // which is frames 4 and 5 with blend 0.5. After 19 steps it is 9.5, and taking off the clip's
    // length of 9 leaves 0.5. A reversed clip counts down from its first frame, so position 2.25
    // shows 9 - 2.25 = 6.75, frames 6 and 7 with blend 0.75.
    const Case cases[] = {
        {"forward 0.45 s", 0, 9, false, 0, 9, 4, 5, 0.5f, true, 0},
        {"forward to the end", 0, 9, false, 0, 18, 9, 0, 0.0f, false, 0},
        {"loop wraps at 9.5", 0, 9, true, 0, 19, 0, 1, 0.5f, true, 1},
        {"loop limit 1 holds the first frame", 0, 9, true, 1, 19, 0, 1, 0.0f, false, 0},
        {"reversed at 2.25", 9, 0, false, 0, 0, 6, 7, 0.75f, true, 0},
        {"sub-clip offsets by its first frame", 20, 29, false, 0, 9, 24, 25, 0.5f, true, 0},
    };
    for (const Case& c : cases) {
        AnimationControl anim(nullptr, timers.get(), 30);
        anim.AddAnimation(1, c.first, c.last);
        anim.SetAnimation(1);
        anim.speed = 10.0f;
        anim.loop = c.loop;
        anim.loopLimit = c.limit;
        anim.Play();
        // The row with no steps has its position set by hand, after Play.
        if (c.steps == 0)
            anim.currentFrame = 2.25f;
        for (int i = 0; i < c.steps; ++i) {
            Step(0.05);
            anim.Update();
        }
        if (c.steps == 0) {
            Step(0.001);
            // With speed 0 the update works out the frame pair and blend again but leaves the
            // position at 2.25.
            anim.speed = 0.0f;
            anim.Update();
        }
        EXPECT_EQ(anim.GetFrameA(), c.a) << c.what;
        EXPECT_EQ(anim.GetFrameB(), c.b) << c.what;
        EXPECT_NEAR(anim.GetBlend(), c.blend, 1e-3) << c.what;
        EXPECT_EQ(anim.IsPlaying(), c.playing) << c.what;
        EXPECT_EQ(anim.GetLoopCount(), c.loops) << c.what;
    }
}

TEST_F(AnimationControlTest, InterpolateOffAndUnknownClip)
{
    AnimationControl anim(nullptr, timers.get(), 10);
    anim.speed = 10.0f;
    anim.interpolate = false;
    anim.Play();
    Step(0.05);
    anim.Update();
    // The position is 0.5 here, so the blend would be 0.5 with interpolation on.
    EXPECT_EQ(anim.GetBlend(), 0.0f);
    anim.SetAnimation(42); // created as (0, 0) on the next update
    Step(0.05);
    anim.Update();
    ASSERT_EQ(anim.GetClips().count(42), 1u);
    EXPECT_EQ(anim.GetFrameA(), 0u);
    EXPECT_EQ(anim.GetFrameB(), 0u);
}

TEST_F(AnimationControlTest, AbsurdSpeedsStillWrapInsideTheClip)
{
    // A model file's speed is whatever the file says; one frame of it must
    // neither stall the loop wrap nor leave frames outside the clip.
    for (float speed : {2e11f, 1e30f, INFINITY, NAN}) {
        AnimationControl anim(nullptr, timers.get(), 10);
        // At 2e11 one 0.05 s step moves 1e10 frames. Floats of that size lie 1024 apart, so
        // subtracting the clip length of 9 over and over would never change the value.
        anim.speed = speed;
        anim.loop = true;
        anim.Play();
        Step(0.05);
        anim.Update();
        EXPECT_LT(anim.GetFrameA(), 10u) << speed;
        EXPECT_LT(anim.GetFrameB(), 10u) << speed;
        // Both comparisons are false for NaN, so a NaN blend fails here too.
        EXPECT_TRUE(anim.GetBlend() >= 0.0f && anim.GetBlend() < 1.0f) << speed;
    }
}

TEST_F(AnimationControlTest, SeededPausesWaitAtTheFirstFrame)
{
    // The pause is drawn from the shared random generator, so a fixed seed makes it repeatable.
    SetRandomSeed(7);
    AnimationControl anim(nullptr, timers.get(), 10);
    anim.speed = 10.0f;
    anim.loop = true;
    anim.pauseMinimum = 1.0f;
    anim.pauseMaximum = 2.0f;
    anim.Play();
    const float pause = anim.GetPauseLeft();
    EXPECT_GE(pause, 1.0f);
    EXPECT_LT(pause, 2.0f);
    // Waiting: the frame does not move until the pause has passed.
    int frames = 0;
    // A remainder under 0.0001 s counts as no pause, which absorbs float error from the repeated
    // subtraction. The limit of 100 frames ends the loop if the pause never runs down.
    while (anim.GetPauseLeft() >= 0.0001f && frames < 100) {
        Step(0.1);
        anim.Update();
        ++frames;
        if (anim.GetPauseLeft() >= 0.0001f) {
            EXPECT_EQ(anim.GetFrameA(), 0u);
        }
    }
    // The frame the pause runs out already moves on.
    EXPECT_EQ(anim.GetFrameA(), 1u);
    // A pause of 1.34 s takes 14 steps of 0.1 s. The small subtraction keeps a pause that is
    // almost exactly 12 steps long from being rounded up to 13.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(pause / 0.1f - 1e-4f)));
    for (int i = 0; i < 4; ++i) {
        Step(0.1);
        anim.Update();
    }
    // The step that ended the pause moved one whole frame (0.1 s * 10), and four more steps make
    // 5.
    EXPECT_EQ(anim.GetFrameA(), 5u);
    // Past the end it waits a new pause at frame 0.
    for (int i = 0; i < 5; ++i) {
        Step(0.1);
        anim.Update();
    }
    EXPECT_EQ(anim.GetFrameA(), 0u);
    // The bound is 0.9 and not 1.0 because one step may already have come off the new pause.
    EXPECT_GE(anim.GetPauseLeft(), 0.9f);
    EXPECT_TRUE(anim.IsPlaying());

    // The same seed must give the same first pause, although speed and loop are left unset this
    // time.
    SetRandomSeed(7);
    AnimationControl again(nullptr, timers.get(), 10);
    again.pauseMinimum = 1.0f;
    again.pauseMaximum = 2.0f;
    again.Play();
    EXPECT_EQ(again.GetPauseLeft(), pause);
}

TEST_F(AnimationControlTest, AssignNeedsTheSameFrameCount)
{
    AnimationControl source(nullptr, timers.get(), 10);
    source.AddAnimation(3, 2, 5);
    source.speed = 4.0f;
    source.loop = true;
    source.SetAnimation(3);
    // With 12 frames against 10, Assign copies nothing at all: no clips, no speed, and the current
    // clip stays -1, which means none is set.
    AnimationControl other(nullptr, timers.get(), 12);
    other.Assign(source);
    EXPECT_EQ(other.GetClips().count(3), 0u);
    EXPECT_EQ(other.speed, 0.0f);
    EXPECT_EQ(other.GetCurrentClip(), -1);
    AnimationControl same(nullptr, timers.get(), 10);
    same.Assign(source);
    EXPECT_EQ(same.GetClips().count(3), 1u);
    EXPECT_EQ(same.speed, 4.0f);
    EXPECT_EQ(same.GetCurrentClip(), 3);
    const AnimationControl copy(source);
    EXPECT_TRUE(copy.loop);
}

TEST(SkeletonTest, CombinedMatrixRotatesThenScalesThenMoves)
{
    Skeleton skeleton(nullptr, 1);
    Bone& bone = skeleton.GetBone(0);
    EXPECT_EQ(bone.scale.x, 0.0f); // a new bone has no scale
    // A quarter turn about the z axis, in radians.
    bone.rotation = Quaternion::FromAxisAngle(Vector3(0, 0, 1), 1.5707964f);
    bone.scale = Vector3(2, 3, 1);
    bone.position = Vector3(10, 0, 0);
    bone.box.Set(Vector3(0, 0, 0), Vector3(1, 1, 1));
    skeleton.Update();
    // (1, 0, 0) turns to (0, 1, 0), is scaled to (0, 3, 0), then moved.
    const Vector3 p = bone.combinedMatrix * Vector3(1, 0, 0);
    EXPECT_NEAR(p.x, 10.0f, 1e-4);
    EXPECT_NEAR(p.y, 3.0f, 1e-4);
    EXPECT_NEAR(p.z, 0.0f, 1e-4);
    // A corner (x, y) of the unit box lands at (10 - 2y, 3x), so the world box runs from 8 to 10
    // in x and from 0 to 3 in y.
    EXPECT_NEAR(bone.box.worldMax.x, 10.0f, 1e-4);
    EXPECT_NEAR(bone.box.worldMin.x, 8.0f, 1e-4);
    EXPECT_NEAR(bone.box.worldMax.y, 3.0f, 1e-4);
    const Skeleton copy(skeleton);
    EXPECT_EQ(copy.GetBoneCount(), 1u);
    // Element 3 of the matrix holds the x translation. The copy has it without an Update of its
    // own.
    EXPECT_NEAR(copy.GetBone(0).combinedMatrix[3], 10.0f, 1e-6);
}

} // namespace

TEST_F(AnimationControlTest, SeekToEndPlaysOutTheClipsLastFrame)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AnimationControl anim(nullptr, timers.get(), 30);
        anim.AddAnimation(1, 0, 9);
        anim.SetAnimation(1);
        anim.speed = 10.0f;
        anim.loop = loop;
        anim.Play();
        // SeekToEnd stops just short of the last frame, so it is the next update that crosses the
        // end. The 0.05 s step adds 0.5 frames to nearly 9, which ends the clip or wraps it.
        anim.SeekToEnd();
        EXPECT_LT(anim.currentFrame, 9.0f);
        EXPECT_GT(anim.currentFrame, 8.99f);
        Step(0.05);
        anim.Update();
        // Once: the clip ends on its last frame. Looping: it wraps to the start.
        EXPECT_EQ(anim.IsPlaying(), loop);
        EXPECT_EQ(anim.GetLoopCount(), loop ? 1u : 0u);
    }
}

TEST_F(AnimationControlTest, RandomizePicksAFrameOrAPauseFromTheStart)
{
    // With a fixed seed the draws are the same in every run, so the range and count checks below
    // cannot fail by chance.
    SetRandomSeed(12345);
    AnimationControl anim(nullptr, timers.get(), 30);
    anim.AddAnimation(1, 0, 9);
    anim.SetAnimation(1);
    // Without pauses: a frame anywhere in the clip, never the same every time.
    anim.pauseMinimum = anim.pauseMaximum = 0.0f;
    // Each starts at the opposite end of the clip, so the first draws replace them.
    float lowest = 9.0f, highest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        anim.Randomize();
        EXPECT_EQ(anim.GetPauseLeft(), 0.0f);
        EXPECT_GE(anim.currentFrame, 0.0f);
        EXPECT_LE(anim.currentFrame, 9.0f);
        lowest = std::min(lowest, anim.currentFrame);
        highest = std::max(highest, anim.currentFrame);
    }
    EXPECT_LT(lowest, 3.0f);
    EXPECT_GT(highest, 6.0f);
    // With pauses of 2 to 3 seconds, about half the draws pause at frame 0
    // and the others start at a random frame at once.
    anim.pauseMinimum = 2.0f;
    anim.pauseMaximum = 3.0f;
    int paused = 0;
    for (int i = 0; i < 50; ++i) {
        anim.Randomize();
        if (anim.GetPauseLeft() > 0.0f) {
            ++paused;
            // The lower bound is 0 and not the 2 s minimum, so a pause shorter than the minimum is
            // accepted here.
            EXPECT_GE(anim.GetPauseLeft(), 0.0f);
            EXPECT_LE(anim.GetPauseLeft(), 3.0f);
            EXPECT_EQ(anim.currentFrame, 0.0f);
        }
    }
    // Half of 50 draws is 25; the wide margins leave room for an uneven run.
    EXPECT_GT(paused, 10);
    EXPECT_LT(paused, 40);
}
