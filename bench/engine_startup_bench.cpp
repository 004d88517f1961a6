// Start-up cost: building the Engine alone, and building it up to its first
// presented frame, at 1024x768 offscreen over an empty data folder. Process
// start to the first frame is this plus the loader's own start, which the
// first-frame figure of a fresh run (--benchmark_repetitions=1) shows best.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSettings.h"
#include "engine/Engine.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"

namespace {

using namespace KestrelEngine;
namespace fs = std::filesystem;

EngineSettings Settings(const fs::path& root)
{
    const std::string windows = Platform::ToWindowsPath(root.string());
    return BenchSupport::BenchEngineSettings("Start-up bench", "bench", windows, windows, false);
}

void Run(benchmark::State& state, bool firstFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Platform::TemporaryFolder scratch("engine-startup-bench");
    const fs::path root = scratch.Host();
    fs::create_directories(root / "data");
    const EngineSettings settings = Settings(root);
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>(settings);
        if (firstFrame) {
            engine->BeginFrame();
            engine->EndFrame(0);
        }
        state.PauseTiming(); // the release is not start-up
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_EngineConstruction(benchmark::State& state)
{
    Run(state, false);
}
void BM_EngineToFirstPresentedFrame(benchmark::State& state)
{
    Run(state, true);
}

BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineToFirstPresentedFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
