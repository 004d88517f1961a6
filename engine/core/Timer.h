// A pausable clock answering the seconds since its start, driven by the
// multimedia timer (milliseconds) or the performance counter.
#pragma once

#include <cstdint>

namespace KestrelEngine {

class Timer {
public:
    Timer(float start, bool usePerformanceCounter);
    virtual ~Timer() = default;

    float GetTime() const;
    // The same reading at full precision; the frame time is taken from it so
    // that long runs do not lose milliseconds to float rounding.
    double GetTimeExact() const;
    void SetPaused(bool pause);
    void SetTime(float seconds);
    void SetTimeExact(double seconds);

    bool IsPaused() const { return paused; }
    bool UsesPerformanceCounter() const { return usePerformanceCounter; }

    // Read directly by the game layer, as the flag of a plain record.
    bool paused;

private:
    std::int64_t ReadCounter() const;
    std::uint32_t ReadMs() const;

    bool usePerformanceCounter;
    std::int64_t frequency;
    std::int64_t startCount;
    std::int64_t pauseCount;
    std::uint32_t startMs;
    std::uint32_t pauseMs;
};

} // namespace KestrelEngine
