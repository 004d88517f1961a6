// A whole Engine for framework tests: a temporary install folder, the manual
// clock, the recording Direct3D fake and scripted DirectInput, so frames run
// headless and keys can be pressed by scan code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/win32/Clock.h"

namespace FrameworkTest {

// A base, so that the clock is manual before the engine's timers start.
struct ManualClock {
    ManualClock() { Platform::UseManualClock(5000ull * 1000000); }
    ~ManualClock() { Platform::UseRealClock(); }
};

class EngineRig : public ::testing::Test, private ManualClock {
protected:
    void SetUp() override
    {
        settings.title = "Test";
        settings.version = 100;
        settings.installPath = dir.Win();
        settings.applicationName = "game";
        settings.configFolder = dir.Win();
        settings.packFolder = "Data";
        settings.defaultVideoMode = "640x480x32";
        settings.defaultFullscreen = false;
    }
    void TearDown() override
    {
        engine.reset();
        inputOverride.reset();
    }

    void StartEngine()
    {
        inputOverride = std::make_unique<Platform::ScopedDirectInputOverride>(&input);
        engine = std::make_unique<KestrelEngine::Engine>(settings);
    }

    // One frame of the given length, with the keys to press in it.
    void BeginFrame(unsigned milliseconds = 20)
    {
        Platform::AdvanceManualClockMs(milliseconds);
        engine->BeginFrame();
    }
    void EndFrame() { engine->EndFrame(0); }

    void Key(Platform::BYTE code, bool down) { input.keyboard.SetKey(code, down); }

    bool Logged(const std::string& fragment) const
    {
        KestrelEngine::MessageManager* log = engine->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    Platform::FakeDirectDraw fake;
    Platform::FakeDirectInput input;
    TempFolder dir;
    KestrelEngine::EngineSettings settings;
    std::unique_ptr<Platform::ScopedDirectInputOverride> inputOverride;
    std::unique_ptr<KestrelEngine::Engine> engine;
};

} // namespace FrameworkTest
