// The services the controls stand on, for one test: the rig's log,
// configuration and manual-clock timers, a headless window and a scripted
// DirectInput (or the SDL backing), with frame helpers in the engine's order.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/input/Controls_DI7.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/win32/Clock.h"
#include "support/ServiceRig.h"

inline constexpr int POSITION[2] = {0, 0};

inline TestSupport::RigOptions CoreServices()
{
    TestSupport::RigOptions options;
    options.top = TestSupport::Layer::Core;
    options.packFolder = "";
    return options;
}

class InputRig {
public:
    // fake false: the real SDL backing, fed by the shared pump.
    explicit InputRig(bool useFake = true)
    {
        // Video and the GL library stay loaded for the whole program, as in
        // the game: unloading the driver per test leaves its allocations
        // without a module name, and the leak checker cannot tell them apart.
        static const bool videoKept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)videoKept;
        // A window of the rig's own, not the program's shared one: typed keys
        // and the cursor live in the window, and a test must not find those
        // another test left.
        window = std::make_unique<KestrelEngine::Window>(log, config, "Input test", 0u, 0u, false, 640u, 480u, false,
                                                         false, POSITION);
        if (useFake)
            override = std::make_unique<Platform::ScopedDirectInputOverride>(&fake);
    }

    ~InputRig()
    {
        controls.reset();
        override.reset();
        window.reset();
    }

    KestrelEngine::Controls_DI7& Make(bool buffered = true)
    {
        controls = std::make_unique<KestrelEngine::Controls_DI7>(log, timers, config, window.get(), buffered);
        return *controls;
    }

    // The input part of Engine::BeginFrame, after `seconds` of frame time.
    void BeginFrame(double seconds = 0.016)
    {
        Platform::AdvanceManualClock(static_cast<std::uint64_t>(seconds * 1e9));
        timers->Update();
        controls->Update();
    }
    // The input part of Engine::EndFrame.
    void EndFrame() { controls->ClearPressedKeys(); }

    void Frame(double seconds = 0.016)
    {
        BeginFrame(seconds);
        EndFrame();
    }

    std::vector<std::string> LogTexts() const
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            texts.push_back(log->GetRecord(i).text);
        return texts;
    }

    // The core services in the engine's order, on the manual clock; the
    // controls are made by Make, so that a test can script failures first.
    TestSupport::ServiceRig services{CoreServices()};
    KestrelEngine::MessageManager* log = &services.log;
    KestrelEngine::Config* config = &services.config;
    KestrelEngine::TimerManager* timers = &services.timers;
    Platform::FakeDirectInput& fake = services.input;
    std::unique_ptr<KestrelEngine::Window> window;
    std::unique_ptr<Platform::ScopedDirectInputOverride> override;
    std::unique_ptr<KestrelEngine::Controls_DI7> controls;
};
