// A Direct3D 7 render system over the recording fake, for the tests of what
// the render system creates: cameras, lights and textures. The window is
// 1024 x 768 and shared by the whole program (closing SDL's last window
// unloads drivers the leak checker cannot name).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "platform/ddraw/FakeDirectDraw.h"
#include "tests/engine/core/TestWindow.h"

struct FakeRenderFixture : ::testing::Test {
    Platform::FakeDirectDraw fake;
    KestrelEngine::MessageManager log{"Test", false, false, "", ""};
    KestrelEngine::Config config{&log, nullptr, "", "test", false, "1024x768x32", false, false};
    KestrelEngine::EngineVariables& vars = config.GetEngineVariables();
    KestrelEngine::Window* window = SharedTestWindow(1024, 768);
    std::unique_ptr<KestrelEngine::RenderSystem_D3D7> rs;

    void SetUp() override { CreateRenderSystem(); }

    void CreateRenderSystem()
    {
        vars.v_fullscreen = false;
        vars.v_mode = "1024x768x32";
        // Keep the requested size: the offscreen desktop is 1024 x 768 too.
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
