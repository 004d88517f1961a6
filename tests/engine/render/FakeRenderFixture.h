// A Direct3D 7 render system over the recording fake, for the tests of what
// the render system creates: cameras, lights and textures. The shared service
// rig up to the render layer, on the shared 1024 x 768 window (the offscreen
// desktop's size, so the requested size is kept).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineVariables.h"
#include "support/ServiceRig.h"
#include "support/TestWindow.h"

inline TestSupport::RigOptions FakeRenderOptions()
{
    TestSupport::RigOptions options;
    options.top = TestSupport::Layer::Render;
    options.width = 1024;
    options.height = 768;
    options.manualClock = false;
    return options;
}

struct FakeRenderFixture : ::testing::Test {
    TestSupport::ServiceRig rig{FakeRenderOptions()};
    Platform::FakeDirectDraw& fake = *rig.fake;
    KestrelEngine::MessageManager& log = rig.log;
    KestrelEngine::Config& config = rig.config;
    KestrelEngine::EngineVariables& vars = config.GetEngineVariables();
    KestrelEngine::Window* window = rig.window;
    std::unique_ptr<KestrelEngine::RenderSystem_D3D7>& rs = rig.render;

    void SetUp() override
    {
        // What the rig built for the render system is the tests' to see.
        rig.cameras.reset();
        rig.lights.reset();
        fake.ClearLog();
        log.ClearRecords();
    }

    // A fresh render system in place of the rig's.
    void CreateRenderSystem()
    {
        vars.v_fullscreen = false;
        vars.v_mode = "1024x768x32";
        rs = std::make_unique<KestrelEngine::RenderSystem_D3D7>(&log, &config, window, false, true);
        fake.ClearLog();
        log.ClearRecords();
    }

    bool Logged(KestrelEngine::MessageType type, const std::string& fragment) const
    {
        for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
            const KestrelEngine::MessageRecord record = log.GetRecord(i);
            if (record.type == type && record.text.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    unsigned Count(KestrelEngine::MessageType type) const
    {
        unsigned n = 0;
        for (unsigned i = 0; i < log.GetRecordCount(); ++i)
            n += log.GetRecord(i).type == type ? 1 : 0;
        return n;
    }
};
