// The representative frame through the whole engine on the OpenGL backing,
// headless: 64 animated, lit models, two particle systems and a GUI window
// with buttons and a line of text, at 1024 x 768. Reports wall and main-thread
// CPU time per frame, OpenGL calls and heap allocations per steady-state
// frame. The scaling runs grow the models and the particles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSettings.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineVariables.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/files/VirtualDrive.h"
#include "support/FrameScene.h"
#include "support/TempFolder.h"

namespace {

using namespace KestrelEngine;

void BM_EngineFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FrameScene::Size size;
    size.models = int(state.range(0));
    size.particlesPerSystem = std::uint32_t(state.range(1)) / FrameScene::PARTICLE_SYSTEM_COUNT;
    TempFolder root;
    FrameScene::WriteData(root.Host(), size);
    EngineSettings settings = BenchSupport::BenchEngineSettings("Frame bench", "bench", root.Win(), root.Win(), false);
    Engine engine(settings);
    // Frames run free: the benchmark times the frame, not the display.
    engine.GetConfig()->GetEngineVariables().v_vsync = false;
    FrameScene::Scene scene = FrameScene::Build(engine, size);
    for (int i = 0; i < FrameScene::WARM_UP_FRAMES; ++i)
        scene.Frame();
    scene.FillPools();

    const std::uint64_t calls = Platform::GlCallCount();
    const std::uint64_t allocated = BenchSupport::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        ++frames;
    }
    // Both counts before the counters are written: filling the counter map
    // allocates too.
    const std::uint64_t allocations = BenchSupport::AllocationCount() - allocated;
    const std::uint64_t glCalls = Platform::GlCallCount() - calls;
    state.counters["gl_calls_per_frame"] = frames ? double(glCalls) / double(frames) : 0.0;
    state.counters["allocations_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["particles"] = double(scene.Particles());
}

// Models, particles in all: the representative frame first, then the scaling runs.
BENCHMARK(BM_EngineFrame)
    ->ArgNames({"models", "particles"})
    ->Args({64, 2000})
    ->Args({256, 2000})
    ->Args({1024, 2000})
    ->Args({64, 20000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
