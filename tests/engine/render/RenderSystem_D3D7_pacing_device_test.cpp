// With "v_vsync" on, presenting on the OpenGL backing waits for the display's
// refresh even where the swap does not (SDL's offscreen driver here); with it
// off, frames run free.
#include "engine/render/RenderSystem_D3D7.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/ServiceRig.h"

using namespace KestrelEngine;

namespace {

double SecondsForPresents(bool vsync, int presents)
{
    TestSupport::RigOptions options;
    options.top = TestSupport::Layer::Scene;
    options.fakeDevice = false;
    options.manualClock = false;
    options.vsync = vsync;
    TestSupport::ServiceRig rig(options);
    EXPECT_TRUE(rig.render->IsDeviceReady());
    rig.models->Present(); // the schedule starts at the first present
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < presents; ++i) {
        rig.render->Refresh();
        rig.models->Render();
        rig.models->Present();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(RenderSystemPacing, VsyncHoldsPresentsToTheRefreshWhereTheSwapDoesNotWait)
{
    // The offscreen display reports no rate: 60 Hz. Six presents after the
    // first take at least five refreshes, however fast the machine.
    EXPECT_GE(SecondsForPresents(true, 6), 5.0 / 60.0);
}
