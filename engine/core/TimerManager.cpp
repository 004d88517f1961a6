/*
 * Keeps the timers in a slot vector with one index list for live slots and one for free slots, so
 * a destroyed timer's slot is reused before the vector grows. The constructor requests the
 * shortest multimedia timer period and creates the main timer, which Update reads to derive the
 * frame time and the frame rate. The destructor deletes the timers still live, then ends the
 * period it began.
 */
#include "engine/core/TimerManager.h"

#include <algorithm>

#include "platform/win32/Clock.h"

namespace KestrelEngine {

TimerManager::TimerManager()
    : period(0), mainTimer(nullptr), lastTime(0.0), frameTime(0.0), framesPerSecond(0), framesCounted(0),
      secondsCounted(0.0)
{
    Platform::TIMECAPS caps{};
    if (Platform::timeGetDevCaps(&caps, sizeof(caps)) == Platform::TIMERR_NOERROR) {
        period = caps.wPeriodMin;
        Platform::timeBeginPeriod(period);
    }
    // The performance counter is only the fallback for a missing multimedia timer.
    mainTimer = CreateTimer(0.0f, period == 0);
}

TimerManager::~TimerManager()
{
    DestroyTimer(mainTimer);
    mainTimer = nullptr;
    freeSlots.clear();
    for (std::size_t slot : liveSlots) {
        delete slots[slot];
        slots[slot] = nullptr;
    }
    liveSlots.clear();
    slots.clear();
    if (period != 0)
        Platform::timeEndPeriod(period);
}

Timer* TimerManager::CreateTimer(float start, bool usePerformanceCounter)
{
    Timer* timer = new Timer(start, usePerformanceCounter);
    try {
        AddTimer(timer);
    } catch (...) {
        delete timer;
        throw;
    }
    return timer;
}

void TimerManager::AddTimer(Timer* timer)
{
    std::size_t slot = slots.size();
    if (!freeSlots.empty())
        slot = freeSlots.back();
    // The steps that can throw come before the free slot is taken off its list, so a failure
    // leaves the pool as it was and CreateTimer can delete the timer.
    liveSlots.push_back(slot);
    if (slot == slots.size()) {
        try {
            slots.push_back(timer);
        } catch (...) {
            liveSlots.pop_back();
            throw;
        }
    } else {
        slots[slot] = timer;
    }
    if (!freeSlots.empty() && freeSlots.back() == slot)
        freeSlots.pop_back();
}

void TimerManager::DestroyTimer(Timer* timer)
{
    if (!timer)
        return;
    auto it = std::find_if(liveSlots.begin(), liveSlots.end(), [&](std::size_t slot) { return slots[slot] == timer; });
    if (it == liveSlots.end())
        return;
    const std::size_t slot = *it;
    // Without a main timer, Update reuses lastTime, and the zero step is raised to MIN_FRAME_TIME.
    if (timer == mainTimer)
        mainTimer = nullptr;
    delete timer;
    slots[slot] = nullptr;
    freeSlots.push_back(slot);
    liveSlots.erase(it);
}

void TimerManager::Update()
{
    const double now = mainTimer ? mainTimer->GetTimeExact() : lastTime;
    frameTime = now - lastTime;
    lastTime = now;

    // Counted on the real frame times, before the clamp.
    secondsCounted += frameTime;
    framesCounted += 1;
    if (secondsCounted >= 1.0) {
        // The surplus is carried over: 1.016 seconds leaves 0.016 towards the next count.
        secondsCounted -= 1.0;
        framesPerSecond = framesCounted;
        framesCounted = 0;
    }

    frameTime = std::clamp(frameTime, MIN_FRAME_TIME, MAX_FRAME_TIME);
}

} // namespace KestrelEngine
