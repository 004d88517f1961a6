// A level frame on the sample data at 1024x768 offscreen: the largest board
// with every item animating and its shadows, the border and environment with
// their particles and lights, the floating texts and the host character,
// stepped by the level logic, the refresh off. Beside it, in the same run,
// the same level paused (everything drawn, no level logic) and the bare
// clear-and-present floor. Reports milliseconds per frame, OpenGL calls per frame and heap
// allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/BenchSettings.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Random.h"
#include "engine/gui/GUIManager.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/Character.h"
#include "game/data/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/files/KnownFolders.h"

namespace {

using namespace KestrelEngine;
using namespace Vorlane;

constexpr int WARM_UP_FRAMES = 60;

EngineSettings Settings()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return BenchSupport::BenchEngineSettings("Level bench", "level_bench", Platform::GetExecutableFolder(),
                                             Platform::GetExecutableFolder() + "\\level_bench_user", true, "Data");
}

// The sample data's level with the most cells.
Vorlane::Level* LargestLevel(Engine* engine, LevelManager& levels, Vorlane::Stage** stage)
{
    Vorlane::Level* largest = nullptr;
    std::size_t most = 0;
    for (uint32_t s = 0; s < levels.GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels.GetStage(s)->levelCount; ++l) {
            GameLogicData probe(engine, "en", levels.GetStage(s), levels.GetLevel(s, l));
            probe.LoadBoard(levels.GetLevel(s, l)->boardName);
            if (probe.cellRecords.size() > most) {
                most = probe.cellRecords.size();
                largest = levels.GetLevel(s, l);
                *stage = levels.GetStage(s);
            }
        }
    return largest;
}

// logicSeconds, when given, sums the time spent in the level logic's update.
void Measure(benchmark::State& state, const std::function<void()>& frame, const double* logicSeconds = nullptr)
{
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    const std::uint64_t calls = Platform::GlCallCount();
    const std::uint64_t allocated = BenchSupport::AllocationCount();
    const double logicBefore = logicSeconds ? *logicSeconds : 0.0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Both counts are read before the first counter is stored: storing one
    // allocates its name and its map node.
    const double perFrame = frames ? 1.0 / double(frames) : 0.0;
    const double glCalls = double(Platform::GlCallCount() - calls) * perFrame;
    const double allocations = double(BenchSupport::AllocationCount() - allocated) * perFrame;
    const double logicMs = logicSeconds ? (*logicSeconds - logicBefore) * 1000.0 * perFrame : 0.0;
    state.counters["gl_calls_per_frame"] = glCalls;
    state.counters["allocations_per_frame"] = allocations;
    if (logicSeconds)
        state.counters["logic_ms_per_frame"] = logicMs;
}

void LevelFrame(benchmark::State& state, bool paused)
{
    Engine engine(Settings());
    // Frames run free: the benchmark times the frame, not the display.
    engine.GetConfig()->GetEngineVariables().v_vsync = false;
    engine.GetGUIManager()->SetScreenSize(800.0f, 600.0f);
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    engine.GetConfig()->Register("g_camera_type", VariableType::Int, false, false, &cameraType, "1", false);
    engine.GetConfig()->Register("g_camera_value", VariableType::Float, false, false, &cameraValue, "1", false);
    {
        GameFramework::SoundPlayer sounds(&engine, 0.0f, 0.0f);
        GameData gameData(&engine, "en");
        gameData.Load();
        LevelManager levels(&engine);
        ProfileManager profiles(engine.GetMessageManager(), engine.GetFileManager(), &sounds,
                                Platform::GetExecutableFolder() + "\\level_bench_user");
        Profile* profile = static_cast<Profile*>(profiles.GetOrCreateProfile(u"Bench"));
        profiles.SelectProfile(profile, false);
        // No tutorial: its speeches would make frames differ.
        for (int f = FLAG_TUTORIAL_SWAP; f <= FLAG_TUTORIAL_CAMERA; ++f)
            profile->SetFlag(f, false);
        Character character(&engine, &levels, &profiles, &sounds, &gameData, nullptr);
        Vorlane::Stage* stage = nullptr;
        Vorlane::Level* level = LargestLevel(&engine, levels, &stage);
        if (!level) {
            state.SkipWithError("no sample levels: build the data target");
            return;
        }
        GameLogicData levelData(&engine, "en", stage, level);
        levelData.Load();
        SetRandomSeed(11);
        GameLogic logic(&engine, &profiles, &sounds, &gameData, &levelData, stage, level, 3, &character);
        double logicSeconds = 0.0;
        auto frame = [&] {
            engine.BeginFrame();
            character.Update();
            const auto start = std::chrono::steady_clock::now();
            logic.Update();
            logicSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            engine.EndFrame(0);
        };
        // Past the start swing and the character's greeting.
        for (int i = 0; i < 150; ++i)
            frame();
        if (paused)
            logic.SetPaused(true);
        Measure(state, frame, &logicSeconds);
    }
    engine.GetConfig()->Unregister("g_camera_type");
    engine.GetConfig()->Unregister("g_camera_value");
}

void BM_LevelFramePlayed(benchmark::State& state)
{
    LevelFrame(state, false);
}
void BM_LevelFramePaused(benchmark::State& state)
{
    LevelFrame(state, true);
}

void BM_ClearAndPresentFloor(benchmark::State& state)
{
    Engine engine(Settings());
    engine.GetConfig()->GetEngineVariables().v_vsync = false;
    Measure(state, [&] {
        engine.BeginFrame();
        engine.EndFrame(0);
    });
}

BENCHMARK(BM_LevelFramePlayed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFramePaused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearAndPresentFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
