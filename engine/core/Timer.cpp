/*
 * Measures elapsed seconds as the distance between a clock reading and a stored start point, in
 * performance-counter ticks or in milliseconds. Pausing freezes the reading at a saved value, and
 * resuming moves the start point forward by the length of the pause, so paused stretches do not
 * count. Setting the time places the start point that many seconds in the past and leaves the
 * timer running.
 */
#include "engine/core/Timer.h"

#include <cmath>

#include "platform/win32/Clock.h"

namespace KestrelEngine {

namespace {

// seconds * scale truncated toward zero, kept inside int64 so that absurd
// inputs cannot overflow the conversion.
std::int64_t TruncatedScale(double seconds, double scale)
{
    const double value = std::trunc(seconds * scale);
    if (!(value == value))
        return 0; // NaN
    if (value >= 9.2e18)
        return INT64_C(9200000000000000000);
    if (value <= -9.2e18)
        return -INT64_C(9200000000000000000);
    return static_cast<std::int64_t>(value);
}

} // namespace

Timer::Timer(float start, bool usePerformanceCounter)
    : paused(false), usePerformanceCounter(usePerformanceCounter), frequency(0), startCount(0), pauseCount(0),
      startMs(0), pauseMs(0)
{
    if (usePerformanceCounter) {
        Platform::LARGE_INTEGER value;
        value.QuadPart = 0;
        Platform::QueryPerformanceFrequency(&value);
        // GetTimeExact divides by the frequency, so a count of zero is replaced by 1.
        frequency = value.QuadPart > 0 ? value.QuadPart : 1;
    }
    SetTime(start);
}

std::int64_t Timer::ReadCounter() const
{
    Platform::LARGE_INTEGER value;
    value.QuadPart = 0;
    Platform::QueryPerformanceCounter(&value);
    return value.QuadPart;
}

std::uint32_t Timer::ReadMs() const
{
    return Platform::timeGetTime();
}

double Timer::GetTimeExact() const
{
    if (usePerformanceCounter) {
        const std::int64_t now = paused ? pauseCount : ReadCounter();
        return static_cast<double>(now - startCount) / static_cast<double>(frequency);
    }
    const std::uint32_t now = paused ? pauseMs : ReadMs();
    // Unsigned difference: the counter's wrap after 49.7 days cancels out.
    const std::uint32_t elapsed = now - startMs;
    return static_cast<double>(elapsed) * 0.001;
}

float Timer::GetTime() const
{
    return static_cast<float>(GetTimeExact());
}

void Timer::SetPaused(bool pause)
{
    // A repeated pause would overwrite the frozen reading, and a repeated resume would shift the
    // start point twice.
    if (pause == paused)
        return;
    paused = pause;
    if (usePerformanceCounter) {
        const std::int64_t now = ReadCounter();
        if (pause) {
            pauseCount = now;
        } else {
            // Started at 100, paused at 250 and resumed at 400, the start becomes 250, so the
            // reading is still 150 ticks.
            startCount += now - pauseCount;
        }
    } else {
        const std::uint32_t now = ReadMs();
        if (pause) {
            pauseMs = now;
        } else {
            startMs += now - pauseMs;
        }
    }
}

void Timer::SetTime(float seconds)
{
    SetTimeExact(seconds);
}

void Timer::SetTimeExact(double seconds)
{
    if (usePerformanceCounter) {
        startCount = ReadCounter() - TruncatedScale(seconds, static_cast<double>(frequency));
    } else {
        const std::int64_t ms = TruncatedScale(seconds, 1000.0);
        // The start may lie before the counter's zero: 5 seconds set at reading 2000 stores 2000 -
        // 5000 modulo 2^32, and the unsigned difference in GetTimeExact gives 5000 again.
        startMs = ReadMs() - static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
    }
    paused = false;
}

} // namespace KestrelEngine
