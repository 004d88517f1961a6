// The backing's own pacing where the swap does not wait: one refresh between
// presents, none added where the swap already waited, and a fresh schedule
// after a late frame or free-running frames.
#include "platform/ddraw/gl/GlPresentPacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using Platform::GlPresentPacer;
using namespace std::chrono;

namespace {

using Clock = GlPresentPacer::Clock;

struct Present {
    double atMs;   // since the first present
    double waitMs; // the hold expected after it
};

double Ms(Clock::duration d)
{
    return duration<double, std::milli>(d).count();
}

} // namespace

TEST(GlPresentPacer, HoldsEachPresentToOneRefresh)
{
    const double period = 1000.0 / 60.0;
    struct Case {
        const char* name;
        int rate;
        std::vector<Present> presents;
    };
    const Case cases[] = {
        // A swap that does not wait: each frame is held to the next refresh.
        {"free swap", 60, {{0, 0}, {1, period - 1}, {period + 2, period - 2}, {2 * period + 0.5, period - 0.5}}},
        // The display's rate decides; an unknown rate counts as 60 Hz.
        {"120 Hz", 120, {{0, 0}, {1, 1000.0 / 120 - 1}}},
        {"unknown rate", 0, {{0, 0}, {2, period - 2}}},
        // A swap that waited for the blank: presents come a refresh apart,
        // give or take, and nothing is added.
        {"waiting swap", 60, {{0, 0}, {period - 1, 0}, {2 * period + 1, 0}, {3 * period, 0}}},
        // More than a refresh late: a new schedule, no burst to catch up.
        {"late frame", 60, {{0, 0}, {3 * period, 0}, {3 * period + 1, period - 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlPresentPacer pacer;
        const Clock::time_point start = Clock::now();
        double heldUntil = 0;
        for (const Present& p : c.presents) {
            // A present never comes before the previous hold ended.
            const double at = std::max(p.atMs, heldUntil);
            const auto wait =
                pacer.Hold(start + duration_cast<Clock::duration>(duration<double, std::milli>(at)), c.rate);
            EXPECT_NEAR(Ms(wait), p.waitMs, 0.01) << "present at " << at << " ms";
            heldUntil = at + Ms(wait);
        }
    }
}

TEST(GlPresentPacer, FreeFramesStartANewSchedule)
{
    GlPresentPacer pacer;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(pacer.Hold(start, 60), Clock::duration::zero());
    pacer.Reset();
    // Right after the reset there is no earlier present to keep a refresh from.
    EXPECT_EQ(pacer.Hold(start + milliseconds(1), 60), Clock::duration::zero());
    EXPECT_GT(pacer.Hold(start + milliseconds(2), 60), milliseconds(15));
}
