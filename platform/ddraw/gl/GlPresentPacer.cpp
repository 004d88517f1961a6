#include "platform/ddraw/gl/GlPresentPacer.h"

namespace Platform {

namespace {

const int UNKNOWN_REFRESH_RATE = 60;

} // namespace

GlPresentPacer::Clock::duration GlPresentPacer::Hold(Clock::time_point now, int refreshRate)
{
    const int rate = refreshRate > 0 ? refreshRate : UNKNOWN_REFRESH_RATE;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // A frame more than a refresh late (or the first) starts a new schedule
    // rather than running several frames free to catch up.
    if (!started || now > due + period) {
        started = true;
        due = now + period;
        return Clock::duration::zero();
    }
    // A swap that waited returns about one refresh after the last: within a
    // quarter of a refresh it counts as on time, so the pacer never adds its
    // own wait to the display's and never drifts against the blank.
    Clock::duration wait = Clock::duration::zero();
    if (now < due - period / 4)
        wait = due - now;
    due += period;
    return wait;
}

} // namespace Platform
