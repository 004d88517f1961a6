/*
 * Supplies every time reading here from one nanosecond source, which returns the monotonic clock
 * or a stored manual value, as a process-wide flag decides. Millisecond readings are that value
 * divided down and the performance counter is the value itself, so the two stay in step. Sleep
 * follows the same flag. The period calls check their range and keep a count, and have no effect
 * on how time is measured.
 */
#include "platform/win32/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace Platform {

namespace {

constexpr std::uint64_t NANOSECONDS_PER_MS = 1000000;
constexpr UINT SHORTEST_PERIOD = 1;
constexpr UINT LONGEST_PERIOD = 1000000;

std::atomic<bool> manual{false};
std::atomic<std::uint64_t> manualNow{0};
std::atomic<bool> devCapsFailing{false};
std::atomic<int> activePeriods{0};

std::uint64_t NowNanoseconds()
{
    if (manual.load())
        return manualNow.load();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

} // namespace

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits: 4294967301 ms reads as 5, so elapsed time has to be taken as
    // an unsigned difference.
    return static_cast<DWORD>(NowNanoseconds() / NANOSECONDS_PER_MS);
}

DWORD timeGetTime()
{
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(NowNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS) || devCapsFailing.load())
        return TIMERR_NOCANDO;
    caps->wPeriodMin = SHORTEST_PERIOD;
    caps->wPeriodMax = LONGEST_PERIOD;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period)
{
    if (period < SHORTEST_PERIOD || period > LONGEST_PERIOD)
        return TIMERR_NOCANDO;
    ++activePeriods;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    if (period < SHORTEST_PERIOD || period > LONGEST_PERIOD)
        return TIMERR_NOCANDO;
    --activePeriods;
    return TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    if (manual.load()) {
        // Widened before multiplying, because 5000 ms is already 5000000000 ns and would not fit
        // in 32 bits.
        manualNow.fetch_add(static_cast<std::uint64_t>(milliseconds) * NANOSECONDS_PER_MS);
        return;
    }
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // When a signal interrupts the wait, nanosleep writes the time left into ts, so the loop
    // sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void UseManualClock(std::uint64_t startNanoseconds)
{
    // Stored before the flag, so a thread that sees the flag set here does not read an older
    // manual time.
    manualNow.store(startNanoseconds);
    manual.store(true);
}

void AdvanceManualClock(std::uint64_t nanoseconds)
{
    manualNow.fetch_add(nanoseconds);
}

void AdvanceManualClockMs(std::uint64_t milliseconds)
{
    manualNow.fetch_add(milliseconds * NANOSECONDS_PER_MS);
}

void UseRealClock()
{
    manual.store(false);
}

bool IsManualClock()
{
    return manual.load();
}

void SetTimerDevCapsFailing(bool failing)
{
    devCapsFailing.store(failing);
}

int GetActiveTimerPeriods()
{
    return activePeriods.load();
}

} // namespace Platform
