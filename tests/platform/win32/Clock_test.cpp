/*
 * Checks the Windows timing calls against a clock that the tests set and advance themselves, plus
 * one short run on the real clock. The manual clock counts nanoseconds, and the millisecond and
 * counter calls are both derived from it. Clock mode and the simulated failure are shared by the
 * whole process, so the fixture restores them after each test.
 */
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

class ManualClock : public ::testing::Test {
protected:
    void TearDown() override
    {
        UseRealClock();
        SetTimerDevCapsFailing(false);
    }
};

TEST_F(ManualClock, MillisecondsWrapAt32BitsWhileDifferencesStayRight)
{
    // Milliseconds times 1000000 gives nanoseconds. Adding 0x200 to 0xFFFFFF00 makes 0x100000100,
    // of which 32 bits keep 0x100.
    UseManualClock(0xFFFFFF00ull * 1000000ull);
    DWORD start = timeGetTime();
    EXPECT_EQ(start, 0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), start);
    AdvanceManualClockMs(0x200);
    DWORD later = timeGetTime();
    EXPECT_EQ(later, 0x100u); // wrapped
    // Unsigned subtraction wraps the same way, so the elapsed time is right across the wrap.
    EXPECT_EQ(static_cast<DWORD>(later - start), 0x200u);
}

TEST_F(ManualClock, CounterIsNanosecondsAndSleepAdvancesInsteadOfWaiting)
{
    UseManualClock(5);
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    QueryPerformanceCounter(&before);
    EXPECT_EQ(before.QuadPart, 5);
    Sleep(250);
    AdvanceManualClock(7);
    QueryPerformanceCounter(&after);
    // 250 ms are 250000000 ns, plus the 7 added directly.
    EXPECT_EQ(after.QuadPart - before.QuadPart, 250000007);
    // The clock stands at 250000012 ns, and the part below a millisecond is dropped.
    EXPECT_EQ(timeGetTime(), 250u);
}

TEST_F(ManualClock, RealClockMovesForward)
{
    UseRealClock();
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    DWORD ms = timeGetTime();
    Sleep(2);
    QueryPerformanceCounter(&b);
    // Only lower bounds are checked, as a busy machine may sleep longer.
    EXPECT_GE(b.QuadPart - a.QuadPart, 2000000);
    EXPECT_GE(static_cast<DWORD>(timeGetTime() - ms), 1u);
}

TEST_F(ManualClock, PeriodsOfOneMillisecondAreOfferedAndCounted)
{
    TIMECAPS caps;
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    // Compared with the starting count, so periods already active do not matter.
    int active = GetActiveTimerPeriods();
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(GetActiveTimerPeriods(), active + 1);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(GetActiveTimerPeriods(), active);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    SetTimerDevCapsFailing(true);
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOCANDO);
}

} // namespace
