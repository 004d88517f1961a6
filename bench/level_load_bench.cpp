// Starting a level on the sample data, as the level-loading screen and the
// first frame do it: the level's data (board file, environment list, its
// models and particle systems), the level logic with everything it builds,
// and the first played frame. Beside it, the time to read the same files
// from the pack and nothing more. The game data is loaded once beforehand,
// as at start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSettings.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/Random.h"
#include "engine/gui/GUIManager.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/CameraControl.h"
#include "game/data/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "platform/files/KnownFolders.h"

namespace {

using namespace KestrelEngine;
using namespace Vorlane;
using Clock = std::chrono::steady_clock;

// Both benchmarks build a LevelRun before their timed loops, so engine start-up, the game data
// load and the search for a level stay out of the results. The constructor creates the engine
// first and then the objects that take a pointer to it, and leaves level and stage pointing at the
// chosen board. One benchmark then builds the level data and logic from those pointers and runs a
// frame; the other asks LevelFiles for the names and opens each one. Both measure with a steady
// clock and report the time by hand, which lets them leave out work inside the loop.
struct LevelRun {
    LevelRun()
    {
        // The last argument 0 keeps a driver the caller has already set. Both variables must be in
        // place before the engine is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const EngineSettings settings =
            BenchSupport::BenchEngineSettings("Level load bench", "level_load_bench", Platform::GetExecutableFolder(),
                                              Platform::GetExecutableFolder() + "\\level_bench_user", true, "Data");
        engine = std::make_unique<Engine>(settings);
        engine->GetGUIManager()->SetScreenSize(800.0f, 600.0f);
        // The config is given the addresses of this struct's own fields, so the destructor has to
        // unregister both names while the engine still exists.
        engine->GetConfig()->Register("g_camera_type", VariableType::Int, false, false, &cameraType, "1", false);
        engine->GetConfig()->Register("g_camera_value", VariableType::Float, false, false, &cameraValue, "1", false);
        sounds = std::make_unique<GameFramework::SoundPlayer>(engine.get(), 0.0f, 0.0f);
        gameData = std::make_unique<GameData>(engine.get(), "en");
        gameData->Load();
        levels = std::make_unique<LevelManager>(engine.get());
        profiles = std::make_unique<ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(), sounds.get(),
                                                    settings.configFolder);
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Bench"), false);
        // The largest board.
        std::size_t most = 0;
        // Each probe loads only the board, which is enough to count its cells. The strict
        // comparison keeps the first of equal boards: with 40, 60 and 60 cells the second is
        // chosen. With no stages, or only boards without cells, level stays null, and both
        // benchmarks test for that.
        for (uint32_t s = 0; s < levels->GetStageCount(); ++s)
            for (uint32_t l = 0; l < levels->GetStage(s)->levelCount; ++l) {
                GameLogicData probe(engine.get(), "en", levels->GetStage(s), levels->GetLevel(s, l));
                probe.LoadBoard(levels->GetLevel(s, l)->boardName);
                if (probe.cellRecords.size() > most) {
                    most = probe.cellRecords.size();
                    level = levels->GetLevel(s, l);
                    stage = levels->GetStage(s);
                }
            }
    }
    ~LevelRun()
    {
        // Objects holding a pointer to the engine go first, in the reverse of their creation. The
        // engine itself is left to the member destructors, since the two Unregister calls still
        // need its config.
        profiles.reset();
        levels.reset();
        gameData.reset();
        sounds.reset();
        engine->GetConfig()->Unregister("g_camera_type");
        engine->GetConfig()->Unregister("g_camera_value");
    }

    // The files the level's start reads, in the pack's names.
    std::vector<std::string> LevelFiles() const
    {
        // The order matters: the environment list must stay at index 1, where it is opened below.
        std::vector<std::string> files = {"data\\boards\\" + level->boardName + ".vlf",
                                          GameLogicData::EnvironmentFileName(level->environmentName),
                                          CameraControl::CameraFilePath(level)};
        std::unique_ptr<FileTextual> list(engine->GetFileManager()->OpenTextual(files[1], false));
        // The list starts with its entry count. Each entry is a model name, three integers and a
        // particle name. The integers are not used here but must be read to reach the particle
        // name.
        const int32_t count = list->ReadInt();
        const std::string folder = "data\\environments\\" + level->environmentName;
        for (int32_t i = 0; i < count; ++i) {
            std::string model, particles;
            list->ReadWord(model, false);
            list->ReadInt();
            list->ReadInt();
            list->ReadInt();
            list->ReadWord(particles, false);
            files.push_back(folder + "\\models\\" + model + ".mlf");
            // These two spellings mark an entry without particles. A list of 3 entries, one of
            // them so marked, gives 3 fixed files, 3 models and 2 particle files, 8 in all. Names
            // that occur twice are listed twice.
            if (particles != "_none_" && particles != "_NONE_")
                files.push_back(folder + "\\particles\\" + particles + ".psf");
        }
        return files;
    }

    // Declared ahead of engine, so these two are destroyed after it; the config was given their
    // addresses.
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    std::unique_ptr<GameData> gameData;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<ProfileManager> profiles;
    // Borrowed from levels and not deleted here. Both are set together, so testing level is
    // enough.
    Vorlane::Level* level = nullptr;
    Vorlane::Stage* stage = nullptr;
};

// Every pass builds the level data and the logic anew, so no pass starts from objects left by the
// one before. The engine, profiles, sounds and game data are shared by all passes.
void BM_LevelLoadToFirstFrame(benchmark::State& state)
{
    LevelRun run;
    if (!run.level) {
        state.SkipWithError("no sample levels: build the data target");
        return;
    }
    Engine* engine = run.engine.get();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto levelData = std::make_unique<GameLogicData>(engine, "en", run.stage, run.level);
        levelData->Load();
        // Seeding again in each pass, before the logic is built, starts its random draws from the
        // same point every time.
        SetRandomSeed(5);
        auto logic = std::make_unique<GameLogic>(engine, run.profiles.get(), run.sounds.get(), run.gameData.get(),
                                                 levelData.get(), run.stage, run.level, 3, nullptr);
        engine->BeginFrame();
        logic->Update();
        engine->EndFrame(0);
        // The time is taken before the two resets, so tearing the level down is not counted.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The logic was given a raw pointer to the level data, so it must go first.
        logic.reset();
        levelData.reset();
    }
}

void BM_LevelFilesFromPack(benchmark::State& state)
{
    LevelRun run;
    if (!run.level) {
        state.SkipWithError("no sample levels: build the data target");
        return;
    }
    // The names are gathered once, ahead of the loop, so parsing the environment list is not
    // timed.
    const std::vector<std::string> files = run.LevelFiles();
    FileManager* fileManager = run.engine->GetFileManager();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& name : files) {
            std::unique_ptr<FileBinary> file(fileManager->Open(name, false, true));
            bytes += file->GetSize();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["files"] = double(files.size());
    // The sum runs over all iterations, so it is divided back to one pass: 6 MB over 3 iterations
    // is reported as 2 MB. The test avoids dividing by zero when no iteration ran.
    state.counters["bytes"] = state.iterations() ? double(bytes) / double(state.iterations()) : 0.0;
}

BENCHMARK(BM_LevelLoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_LevelFilesFromPack)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
