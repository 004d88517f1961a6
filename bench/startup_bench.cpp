// The game's start-up on the generated sample data, offscreen and silent:
//  - process start to the first presented frame: a fresh process of this
//    program builds the game and runs its first frame; the parent times it
//    from just before the spawn to the moment the child reports the frame
//    (steady clocks agree across processes). The first run is cold; the
//    others are warm.
//  - the start-up load of the game data behind its loading screen: from the
//    worker's start to its end, and the main thread's waiting frame around it.
//  - peak resident memory at the main menu and in the largest level (a fresh
//    process each), beside the size of the data.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/core/Level.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/core/LevelManagerBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/screens/WindowAction.h"
#include "game/app/Game.h"
#include "game/data/GameData.h"
#include "game/app/GameLoader.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/KnownFolders.h"
#include "platform/win32/Windowing.h"

// POSIX leaves this declaration to the program. RunChild() passes it on, which is how the
// variables set by Environment reach the children.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A whole number of nanoseconds, so a child can print it and the parent can parse it back without
// rounding.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Derives from the game to reach its windows. The Play methods press a button by storing the
// window's action, which takes effect in later frames. They dereference the window, so it must
// exist by then.
struct BenchGame : Vorlane::Game {
    using Game::Game;
    bool MenusBuilt() const { return welcomeWindow != nullptr && mainMenuWindow != nullptr; }
    void PlayFromTheMainMenu() { mainMenuWindow->action = GameFramework::WindowAction::Play; }
    void PlayFromTheMap() { startGameLogicWindow->action = GameFramework::WindowAction::Play; }
};

// One turn of the main loop: empties the message queue without waiting, then updates the game
// once.
void Frame(Vorlane::Game& game)
{
    Platform::MSG message;
    while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
        Platform::TranslateMessage(&message);
        Platform::DispatchMessageA(&message);
    }
    game.Update();
}

std::unique_ptr<BenchGame> MakeGame()
{
    return std::make_unique<BenchGame>(Vorlane::GameLoader::STUDIO_NAME, Vorlane::GameLoader::TITLE,
                                       Vorlane::GameLoader::VERSION);
}

// Reads the kernel's high-water mark of resident memory, in kB. The mark never falls when memory
// is freed, so it covers the process from its start. Returns -1 if the line is absent.
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A fresh user folder and the headless drivers, for this process and its children.
struct Environment {
    Environment()
    {
        // The 0 keeps a driver the caller has already chosen. The user folder below is always
        // replaced, so saved profiles cannot influence a run.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", user.Host().c_str(), 1);
    }
    // Initialised before the constructor's body, which needs its path. The object has to live as
    // long as the children that use the folder.
    Platform::TemporaryFolder user{"startup-bench"};
};

// ---- the child's parts -------------------------------------------------------

int ChildFirstFrame()
{
    auto game = MakeGame();
    Frame(*game);
    // The clock is read before anything is printed, and the game is destroyed afterwards, so
    // neither output nor teardown counts.
    std::printf("%lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    return 0;
}

// Tests before each frame, so no frame runs if the condition already holds. The final test catches
// a condition that came true in the very last frame. The condition may thus be called once more
// after succeeding and must not have side effects.
bool RunUntil(BenchGame& game, const std::function<bool()>& condition, int limit = 5000)
{
    for (int i = 0; i < limit && !condition(); ++i)
        Frame(game);
    return condition();
}

// Prints one line for the parent to parse. The non-zero results become the exit status, which
// RunChild() turns into an empty string: 2 means the menus never appeared, 3 that the level never
// started.
int ChildMemory(bool level)
{
    auto game = MakeGame();
    GameFramework::ProfileManagerBase* profiles = game->GetProfileManager();
    profiles->SelectProfile(profiles->GetOrCreateProfile(u"Bench"), true);
    if (!RunUntil(*game, [&] { return game->MenusBuilt(); }))
        return 2;
    // Lets the menu run on for a while, so that what it allocates after being built is included.
    for (int i = 0; i < 100; ++i)
        Frame(*game);
    if (level) {
        // The level with the most cells, read from the board files.
        GameFramework::LevelManagerBase* levels = game->GetLevelManager();
        GameFramework::LevelPosition largest;
        size_t most = 0;
        for (uint32_t s = 0; s < levels->GetStageCount(); ++s)
            for (uint32_t l = 0; l < levels->GetLevelCount(s); ++l) {
                auto* record = static_cast<Vorlane::Level*>(levels->GetLevel(s, l));
                // Lives for one pass of the loop, so the scan holds one board at a time.
                Vorlane::GameLogicData board(game->GetEngine(), "en", nullptr, record);
                board.LoadBoard(record->boardName);
                // A strict comparison: of several boards with equally many cells, the first one
                // wins.
                if (board.cellRecords.size() > most) {
                    most = board.cellRecords.size();
                    largest = GameFramework::LevelPosition(s, l);
                }
            }
        GameFramework::ProfileBase* profile = profiles->GetCurrentProfile();
        profile->SetFurthestPosition(largest);
        profile->SetCurrentPosition(largest);
        game->PlayFromTheMainMenu();
        // Time for the map window to come up, because PlayFromTheMap() needs it.
        for (int i = 0; i < 200; ++i)
            Frame(*game);
        game->PlayFromTheMap();
        if (!RunUntil(*game, [&] { return game->GetGameLogic() != nullptr; }))
            return 3;
        for (int i = 0; i < 300; ++i)
            Frame(*game);
        // Asks the running game which level it plays instead of repeating the chosen position, so
        // the report names what was really measured.
        const GameFramework::Level* played = game->GetGameLogic()->GetLevel();
        // The order and types of the fields must match the sscanf in BM_PeakResidentMemory.
        std::printf("%ld %u %u %zu\n", PeakResidentKb(), played->stageIndex, played->levelIndex, most);
    } else {
        std::printf("%ld\n", PeakResidentKb());
    }
    std::fflush(stdout);
    return 0;
}

// ---- the parent's side ---------------------------------------------------------

std::string SelfPath()
{
    // The link names the running executable whatever the working directory or argv[0].
    return fs::read_symlink("/proc/self/exe").string();
}

// Runs this program with the argument; its first output line, or "" on failure.
std::string RunChild(const std::string& argument, int64_t* spawnedAt = nullptr)
{
    // The child's standard output goes into this pipe. The parent reads it to the end and then
    // collects the exit status.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // argv needs writable character pointers, hence the local copies.
    std::string self = SelfPath(), arg = argument;
    char* argv[] = {self.data(), arg.data(), nullptr};
    // Stamped after the pipe and the file actions are ready, so only the spawn itself and the
    // child's work are timed.
    if (spawnedAt)
        *spawnedAt = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading. While it is open, read()
    // would never report the end and the loop would hang.
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t n;
    // Reading comes before waitpid: a child that filled the pipe would block, and waiting for its
    // exit first would deadlock.
    while (spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    // The order matters: after a failed spawn pid is not a child's, and the first test keeps it
    // away from waitpid. A child killed by a signal counts as failed too.
    if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    // Without a newline find gives npos, and substr then returns the whole text.
    return output.substr(0, output.find('\n'));
}

void BM_ProcessStartToFirstPresentedFrame(benchmark::State& state)
{
    Environment environment;
    // Negative means not yet measured, so only the first iteration fills it.
    double cold = -1.0;
    for (auto _ : state) {
        int64_t spawnedAt = 0;
        const std::string line = RunChild("--child-first-frame", &spawnedAt);
        if (line.empty()) {
            state.SkipWithError("the game did not reach its first frame");
            return;
        }
        // The child's time stamp minus the parent's: 250000000 ns become 0.25 s.
        const double seconds = double(std::strtoll(line.c_str(), nullptr, 10) - spawnedAt) * 1e-9;
        if (cold < 0.0)
            cold = seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cold_ms"] = cold * 1000.0;
    // Reported beside the result for comparison; nothing here tests against it.
    state.counters["goal_ms"] = 250.0;
}

// The load runs inside one frame: the loading screen starts the worker and
// waits for it, pumping messages, re-presenting and polling every 20 ms, so
// that frame is the worker's load as the main thread lives it.
void BM_GameDataLoadBehindTheLoadingScreen(benchmark::State& state)
{
    Environment environment;
    double others = 0.0, loads = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = MakeGame();
        double longest = 0.0, total = 0.0;
        int frames = 0;
        // Ends when both menu windows exist. The limit stops a load that never finishes.
        while (!game->MenusBuilt() && frames < 5000) {
            const auto before = Clock::now();
            Frame(*game);
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            longest = std::max(longest, seconds);
            total += seconds;
            ++frames;
        }
        if (!game->MenusBuilt()) {
            state.SkipWithError("the start-up loading never ended");
            return;
        }
        // The slowest frame is taken to be the one containing the load.
        state.SetIterationTime(longest);
        loads += longest;
        // Mean of the remaining frames in ms: 11 frames of 1.1 s in total with a longest of 1.0 s
        // give 0.1 / 10 * 1000 = 10. The max avoids a division by zero when there was only one
        // frame.
        others += (total - longest) / std::max(frames - 1, 1) * 1000.0;
        ++runs;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["other_frames_ms"] = others / runs;
    // Derived from the 20 ms polling interval, not counted: a mean load of 0.8 s gives 40.
    state.counters["main_thread_polls"] = loads / runs * 1000.0 / 20.0;
    state.counters["goal_ms"] = 1000.0;
}

void BM_PeakResidentMemory(benchmark::State& state)
{
    Environment environment;
    long menuKb = -1, levelKb = -1;
    unsigned stage = 0, level = 0;
    size_t cells = 0;
    for (auto _ : state) {
        // Separate processes, because the peak of one would otherwise hide the other's.
        const std::string menu = RunChild("--child-memory-menu");
        const std::string inLevel = RunChild("--child-memory-level");
        if (menu.empty() || inLevel.empty()) {
            state.SkipWithError("the game did not reach the menu or the level");
            return;
        }
        menuKb = std::strtol(menu.c_str(), nullptr, 10);
        std::sscanf(inLevel.c_str(), "%ld %u %u %zu", &levelKb, &stage, &level, &cells);
    }
    std::error_code error;
    // With the error code a missing file does not throw; data_MB then shows -1.
    const auto pack = fs::file_size(fs::path(SelfPath()).parent_path() / "data" / "pack0.pak", error);
    state.counters["menu_peak_MB"] = double(menuKb) / 1024.0;
    state.counters["level_peak_MB"] = double(levelKb) / 1024.0;
    // The indices count from zero, the reported numbers from one.
    state.counters["level_stage"] = stage + 1;
    state.counters["level_number"] = level + 1;
    state.counters["level_cells"] = double(cells);
    state.counters["data_MB"] = error ? -1.0 : double(pack) / (1024.0 * 1024.0);
}

// Six iterations: the first supplies cold_ms, and all six enter the reported time.
BENCHMARK(BM_ProcessStartToFirstPresentedFrame)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameDataLoadBehindTheLoadingScreen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The child modes are handled before the benchmark library starts. A child therefore prints only
// its own line and never runs the benchmarks, which would spawn further children. The strings must
// match those given to RunChild().
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--child-first-frame") == 0)
        return ChildFirstFrame();
    if (argc == 2 && std::strcmp(argv[1], "--child-memory-menu") == 0)
        return ChildMemory(false);
    if (argc == 2 && std::strcmp(argv[1], "--child-memory-level") == 0)
        return ChildMemory(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
