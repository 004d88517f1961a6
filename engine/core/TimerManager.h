// Owns every Timer of the program in a pool, owns the main timer, and turns
// the main timer's progress into the clamped frame time once per tick.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Timer.h"

namespace KestrelEngine {

class TimerManager {
public:
    static constexpr double MIN_FRAME_TIME = 0.001;
    static constexpr double MAX_FRAME_TIME = 0.1;

    TimerManager();
    virtual ~TimerManager();

    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // The timer belongs to the manager: give it back with DestroyTimer.
    Timer* CreateTimer(float start, bool usePerformanceCounter);
    // Null and timers the pool does not hold are ignored.
    void DestroyTimer(Timer* timer);

    void Update();

    float GetFrameTime() const { return static_cast<float>(frameTime); }
    int GetFramesPerSecond() const { return framesPerSecond; }
    Timer* GetMainTimer() const { return mainTimer; }

private:
    void AddTimer(Timer* timer);

    std::uint32_t period;
    std::vector<std::size_t> freeSlots; // top = back, reused first
    std::vector<std::size_t> liveSlots; // creation order
    std::vector<Timer*> slots;
    Timer* mainTimer;
    double lastTime;
    double frameTime;
    int framesPerSecond;
    int framesCounted;
    double secondsCounted;
};

} // namespace KestrelEngine
