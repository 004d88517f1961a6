/*
 * Drives TimerManager and Timer with a hand-moved clock, so frame times, frame rate, pauses and
 * the counter's wrap come out as known numbers. The manual clock is set before a timer is built,
 * because timers count from construction, and the real clock is put back afterwards because the
 * setting is shared by the whole process. The pool test runs on the real clock and so compares
 * with a wide tolerance.
 */
#include "engine/core/TimerManager.h"

#include <gtest/gtest.h>

#include "platform/win32/Clock.h"

using namespace KestrelEngine;

namespace {

constexpr std::uint64_t MS = 1000000; // nanoseconds

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override { Platform::UseManualClock(1000 * MS); }
    void TearDown() override
    {
        // Only one test turns this failure on, but it is platform-wide state: left on, it would
        // change which counter later managers use.
        Platform::SetTimerDevCapsFailing(false);
        Platform::UseRealClock();
    }
};

TEST_F(ManualClock, FrameTimeIsClamped)
{
    TimerManager timers;
    struct Case {
        std::uint64_t frameNs;
        float expected;
    };
    // Frame times are held between 0.001 and 0.1 s: 200 ms becomes 0.1, 200000 ns (0.2 ms) becomes
    // 0.001, and 50 ms passes through as 0.05.
    const Case cases[] = {
        {200 * MS, 0.1f}, {200000, 0.001f}, {50 * MS, 0.05f}, {0, 0.001f},
        {100 * MS, 0.1f}, {1 * MS, 0.001f}, {5 * MS, 0.005f},
    };
    timers.Update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameNs);
        Platform::AdvanceManualClock(c.frameNs);
        timers.Update();
        EXPECT_NEAR(timers.GetFrameTime(), c.expected, 1e-6);
    }
}

TEST_F(ManualClock, FirstFrameCountsFromConstruction)
{
    TimerManager timers;
    Platform::AdvanceManualClockMs(30);
    timers.Update();
    EXPECT_NEAR(timers.GetFrameTime(), 0.03f, 1e-6);
}

TEST_F(ManualClock, FramesPerSecondUseTheUnclampedTimes)
{
    // Must come before the manager is built. The half-millisecond steps below are finer than a
    // millisecond counter can show.
    Platform::SetTimerDevCapsFailing(true); // nanosecond counter behind the main timer
    TimerManager timers;
    EXPECT_TRUE(timers.GetMainTimer()->UsesPerformanceCounter());
    timers.Update();
    // 2100 steps of 0.5 ms make 1.05 s, just over a second. Counting the clamped 0.001 s per frame
    // would give about 1000 frames a second; the true times give 2000.
    for (int i = 0; i < 2100; ++i) {
        Platform::AdvanceManualClock(MS / 2);
        timers.Update();
    }
    EXPECT_NEAR(timers.GetFrameTime(), 0.001f, 1e-7);
    EXPECT_NEAR(timers.GetFramesPerSecond(), 2000, 1);
}

TEST_F(ManualClock, PeriodIsHeldForTheManagersLife)
{
    // Compared as a difference, so periods already active do not matter. The inner block ends the
    // manager's life before the last check.
    const int before = Platform::GetActiveTimerPeriods();
    {
        TimerManager timers;
        EXPECT_EQ(Platform::GetActiveTimerPeriods(), before + 1);
        EXPECT_FALSE(timers.GetMainTimer()->UsesPerformanceCounter());
    }
    EXPECT_EQ(Platform::GetActiveTimerPeriods(), before);
}

TEST(TimerWrap, MillisecondCounterWrapsWithoutAJump)
{
    // After 200 ms, 56 ms remain before the wrap, so 80 more leave the counter at 24. Unsigned
    // 32-bit subtraction still yields 80 across that point, and the total is 280 ms.
    Platform::UseManualClock(0xFFFFFF00ull * MS); // 256 ms before the wrap
    {
        TimerManager timers;
        Timer* timer = timers.CreateTimer(0.0f, false);
        timers.Update();
        Platform::AdvanceManualClockMs(200);
        timers.Update();
        Platform::AdvanceManualClockMs(80); // crosses 0xFFFFFFFF
        EXPECT_LT(Platform::timeGetTime(), 100u);
        timers.Update();
        EXPECT_NEAR(timers.GetFrameTime(), 0.08f, 1e-6);
        EXPECT_NEAR(timer->GetTime(), 0.28f, 1e-6);
        EXPECT_NEAR(timers.GetMainTimer()->GetTime(), 0.28f, 1e-6);
    }
    Platform::UseRealClock();
}

// Runs the same body twice; the parameter becomes Timer's second constructor argument and picks
// its clock.
class TimerOnEachClock : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Platform::UseManualClock(1000 * MS); }
    void TearDown() override { Platform::UseRealClock(); }
};

TEST_P(TimerOnEachClock, PauseResumeAndSetTime)
{
    Timer timer(1.5f, GetParam());
    EXPECT_NEAR(timer.GetTime(), 1.5f, 1e-6);
    Platform::AdvanceManualClockMs(3500);
    EXPECT_NEAR(timer.GetTime(), 5.0f, 1e-6);

    timer.SetPaused(true);
    timer.SetPaused(true); // no second pause mark
    // These 3 s must not count: the timer stays at 5.0 through the pause and the resume, and the
    // next 250 ms bring it to 5.25.
    Platform::AdvanceManualClockMs(3000);
    EXPECT_NEAR(timer.GetTime(), 5.0f, 1e-6);
    timer.SetPaused(false);
    EXPECT_NEAR(timer.GetTime(), 5.0f, 1e-6);
    Platform::AdvanceManualClockMs(250);
    EXPECT_NEAR(timer.GetTime(), 5.25f, 1e-6);

    timer.SetPaused(true);
    timer.SetTime(2.5f); // runs at once from the new time
    EXPECT_FALSE(timer.IsPaused());
    Platform::AdvanceManualClockMs(500);
    EXPECT_NEAR(timer.GetTime(), 3.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimerOnEachClock, ::testing::Values(false, true));

TEST(TimerPool, DestroyIgnoresForeignAndNullTimersAndReusesSlots)
{
    TimerManager timers;
    Timer foreign(0.0f, false);
    timers.DestroyTimer(&foreign); // not the pool's: must not be deleted
    timers.DestroyTimer(nullptr);

    Timer* a = timers.CreateTimer(1.0f, false);
    Timer* b = timers.CreateTimer(2.0f, true);
    timers.DestroyTimer(a);
    // The timer is deleted by now, so its address can only be compared with the pool's entries,
    // never read through.
    timers.DestroyTimer(a); // already gone: ignored
    timers.DestroyTimer(b);
    Timer* c = timers.CreateTimer(3.0f, false);
    Timer* d = timers.CreateTimer(4.0f, false);
    // Real time passes between creation and this check, hence the 0.05 s tolerance.
    EXPECT_NEAR(c->GetTime(), 3.0f, 0.05f);
    EXPECT_NEAR(d->GetTime(), 4.0f, 0.05f);
    timers.DestroyTimer(c);
    // d and the main timer are deleted with the manager (checked by the leak checker).
}

} // namespace
