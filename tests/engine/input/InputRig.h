// The services the controls stand on, for one test: a log, a configuration, a
// manual-clock timer manager, a headless window and a scripted DirectInput
// (or the SDL backing), with frame helpers in the engine's order.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/input/Controls_DI7.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "support/TempFolder.h"
#include "platform/win32/Clock.h"

inline constexpr int POSITION[2] = {0, 0};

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
        Platform::UseManualClock(1000000000ull);
        log = std::make_unique<KestrelEngine::MessageManager>("Test", false, false, "", "");
        files = std::make_unique<KestrelEngine::FileManager>(log.get(), folder.Win(), "");
        config = std::make_unique<KestrelEngine::Config>(log.get(), files.get(), folder.Win(), "game", false,
                                                         "640x480x32", false, false);
        timers = std::make_unique<KestrelEngine::TimerManager>();
        window = std::make_unique<KestrelEngine::Window>(log.get(), config.get(), "Input test", 0u, 0u, false, 640u,
                                                         480u, false, false, POSITION);
        if (useFake)
            override = std::make_unique<Platform::ScopedDirectInputOverride>(&fake);
    }

    ~InputRig()
    {
        controls.reset();
        override.reset();
        window.reset();
        timers.reset();
        config.reset();
        files.reset();
        log.reset();
        Platform::UseRealClock();
    }

    KestrelEngine::Controls_DI7& Make(bool buffered = true)
    {
        controls = std::make_unique<KestrelEngine::Controls_DI7>(log.get(), timers.get(), config.get(), window.get(),
                                                                 buffered);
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

    TempFolder folder;
    std::unique_ptr<KestrelEngine::MessageManager> log;
    std::unique_ptr<KestrelEngine::FileManager> files;
    std::unique_ptr<KestrelEngine::Config> config;
    std::unique_ptr<KestrelEngine::TimerManager> timers;
    std::unique_ptr<KestrelEngine::Window> window;
    Platform::FakeDirectInput fake;
    std::unique_ptr<Platform::ScopedDirectInputOverride> override;
    std::unique_ptr<KestrelEngine::Controls_DI7> controls;
};
