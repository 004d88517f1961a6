// The system clocks: milliseconds and the performance counter, both from
// CLOCK_MONOTONIC (the counter in nanoseconds), the multimedia timer's period
// calls and Sleep. Tests switch to a manual clock and advance it by hand.
#pragma once

#include <cstdint>

#include "platform/types/WinTypes.h"

namespace Platform {

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
};

// Milliseconds, wrapping after about 49.7 days.
DWORD GetTickCount();
DWORD timeGetTime();
// Nanoseconds; the frequency is 1000000000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Periods from 1 to 1000000 ms; a period of 0 is refused.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Under the manual clock this advances the clock instead of waiting.
void Sleep(DWORD milliseconds);

// The manual clock (process-wide, safe from any thread). Time is kept in
// nanoseconds; to test the millisecond wrap, start at e.g.
// 0xFFFFFF00ull * 1000000 (GetTickCount then reads 0xFFFFFF00).
void UseManualClock(std::uint64_t startNanoseconds);
void AdvanceManualClock(std::uint64_t nanoseconds);
void AdvanceManualClockMs(std::uint64_t milliseconds);
void UseRealClock();
bool IsManualClock();

// For tests: make timeGetDevCaps fail (the engine then uses the counter), and
// read how many periods are begun and not yet ended.
void SetTimerDevCapsFailing(bool failing);
int GetActiveTimerPeriods();

} // namespace Platform
