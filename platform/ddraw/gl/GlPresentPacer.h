// Holds the OpenGL backing's presents to the display's refresh where the swap
// itself does not wait for it: SDL's offscreen driver, a virtual display, a
// driver that ignores the swap interval. Where the swap does wait, presents
// already arrive one refresh apart and the pacer never sleeps.
#pragma once

#include <chrono>

namespace Platform {

class GlPresentPacer {
public:
    using Clock = std::chrono::steady_clock;

    // After a present that asked for the refresh: how long to wait before the
    // next frame starts (zero when this one came late or on time), and the
    // schedule advances by one refresh of the rate (Hz, 60 when unknown).
    Clock::duration Hold(Clock::time_point now, int refreshRate);
    // Frames run free: the next paced present starts a new schedule.
    void Reset() { started = false; }

private:
    bool started = false;
    Clock::time_point due;
};

} // namespace Platform
