// An idle engine on an empty scene with "v_vsync" 1, headless: presents are
// held to the display's refresh (60 Hz offscreen), so the process should use
// well under half a core. Reports frames per second and the cores used (the
// whole process's CPU time, the OpenGL driver's threads included, over wall
// time); the same with "v_vsync" 0 for comparison.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineVariables.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"

using namespace KestrelEngine;

namespace {

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleEngine(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool vsync = state.range(0) != 0;
    TempFolder install;
    EngineSettings settings = TestSupport::TestEngineSettings(install, 640, 480);
    settings.logToFile = false;
    settings.saveConfig = false;
    Engine engine(settings);
    engine.GetConfig()->GetEngineVariables().v_vsync = vsync;
    for (int i = 0; i < 10; ++i) {
        engine.BeginFrame();
        engine.EndFrame(0);
    }
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.BeginFrame();
        engine.EndFrame(0);
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["frames_per_second"] = wall > 0 ? double(frames) / wall : 0.0;
    state.counters["cores"] = wall > 0 ? cpu / wall : 0.0;
}

BENCHMARK(BM_IdleEngine)->ArgName("vsync")->Arg(1)->Arg(0)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
