// The real game's frame: the game object with all its screens over the
// generated sample data, on the OpenGL backing headless at 1024x768 with the
// refresh off, walked by the whole-game tests' driver to the main menu, the
// map, a level left idle and a level played by a seeded script of moves. Per
// frame: wall time, the whole process's CPU (the OpenGL driver's threads
// included), the main thread's CPU, heap allocations counted at malloc (all
// threads, and the main thread's own) and OpenGL calls. After the run the
// figures are set against the ones kept in bench/game_frame_baseline.txt (the
// previous commit's); GAME_BENCH_WRITE_BASELINE=1 writes this run's there.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Random.h"
#include "game/board/Board.h"
#include "game/logic/GameLogic.h"
#include "game/data/LevelManager.h"
#include "game/app/PlaythroughDriver.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/win32/Windowing.h"

namespace {

using Playthrough::PlaythroughDriver;

constexpr int FRAMES = 300;
constexpr int WARM_UP_FRAMES = 150; // past the appear clips, the host's greeting and the first board fill
constexpr std::uint32_t LEVEL_SEED = 35;
constexpr std::int32_t UNREACHED_SOULS = 1000000;
constexpr const char* BASELINE_FILE = KESTREL_BENCH_FOLDER "/game_frame_baseline.txt";
// The figures compared with the baseline, in the order they are printed.
const char* const FIGURES[] = {"wall_ms", "process_cpu_ms", "main_cpu_ms", "allocations", "main_allocs", "gl_calls"};

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

using Figures = std::map<std::string, double>;
// Each screen's figures per frame, in the order measured, for the comparison.
std::vector<std::pair<std::string, Figures>>& Results()
{
    static std::vector<std::pair<std::string, Figures>> results;
    return results;
}

// One game for the whole run, walked forward from screen to screen: each
// benchmark takes it from where the one before left it.
class GameWalk {
public:
    bool Start()
    {
        driver.Start();
        driver.Game().GetEngine()->GetConfig()->GetEngineVariables().v_vsync = false;
        if (!driver.WaitFor("welcome"))
            return false;
        driver.Type("Bench");
        return driver.Click("accept") && driver.WaitFor("main_menu");
    }
    bool OpenTheMap()
    {
        if (!driver.Click("start"))
            return false;
        driver.WaitUntil([&] { return driver.CurrentScreen() == "introduction" || driver.CurrentScreen() == "map"; });
        if (driver.CurrentScreen() == "introduction" && !driver.Click("continue"))
            return false;
        return driver.WaitFor("map");
    }
    bool StartTheLevel()
    {
        // The first level is won by a line or two; with a target out of
        // reach the script plays it for as long as it is timed.
        auto* levels = static_cast<Vorlane::LevelManager*>(driver.Game().GetLevelManager());
        if (Vorlane::Level* first = levels ? levels->GetLevel(0, 0) : nullptr)
            first->soulsTarget = UNREACHED_SOULS;
        KestrelEngine::SetRandomSeed(LEVEL_SEED);
        return driver.Click("start") && driver.WaitFor("level");
    }
    Vorlane::Board* LevelBoard() const
    {
        Vorlane::GameLogic* logic = Playthrough::Logic(driver);
        return logic ? logic->GetBoard() : nullptr;
    }
    std::string Screen() const { return driver.CurrentScreen(); }

    // One frame of the game as the driver runs it, without the driver's own
    // bookkeeping (the screen names it builds each frame would count too).
    void Frame()
    {
        Platform::MSG message;
        while (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        }
        driver.Game().Update();
        Platform::AdvanceManualClockMs(driver.FrameMs());
    }
    // The mouse events of a click on a GUI point, queued for the next frames.
    void QueueMove(const KestrelEngine::Vector2& gui) { driver.QueueMove(gui); }
    void QueueButton(bool down) { driver.QueueButton(down); }

private:
    PlaythroughDriver driver;
};

// Made on first use; main ends it before the program's statics go, the
// OpenGL backing among them.
std::unique_ptr<GameWalk>& WalkSlot()
{
    static std::unique_ptr<GameWalk> walk;
    return walk;
}

GameWalk* TheWalk()
{
    std::unique_ptr<GameWalk>& walk = WalkSlot();
    if (!walk) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        walk = std::make_unique<GameWalk>();
        if (!walk->Start())
            walk.reset();
    }
    return walk.get();
}

// Times the frames and stores the figures; frame() runs one frame.
template <class FrameFunction>
void Measure(benchmark::State& state, const std::string& key, const std::string& screen, GameWalk& walk,
             FrameFunction frame, int warmUpFrames = WARM_UP_FRAMES)
{
    for (int i = 0; i < warmUpFrames; ++i)
        frame();
    if (walk.Screen() != screen) {
        state.SkipWithError(("left " + screen + " for \"" + walk.Screen() + "\"").c_str());
        return;
    }
    const std::uint64_t calls = Platform::GlCallCount();
    const std::uint64_t allocated = BenchSupport::AllocationCount();
    const std::uint64_t mainAllocated = BenchSupport::ThreadAllocationCount();
    const double processCpu = ProcessCpuSeconds();
    const double mainCpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Every figure is read before the first counter is stored: storing one
    // allocates.
    const double perFrame = frames ? 1.0 / double(frames) : 0.0;
    Figures figures;
    const double allocations = double(BenchSupport::AllocationCount() - allocated) * perFrame;
    const double mainAllocations = double(BenchSupport::ThreadAllocationCount() - mainAllocated) * perFrame;
    const double glCalls = double(Platform::GlCallCount() - calls) * perFrame;
    const double process = (ProcessCpuSeconds() - processCpu) * 1000.0 * perFrame;
    const double main = (ThreadCpuSeconds() - mainCpu) * 1000.0 * perFrame;
    figures["wall_ms"] = wall * 1000.0 * perFrame;
    figures["process_cpu_ms"] = process;
    figures["main_cpu_ms"] = main;
    figures["allocations"] = allocations;
    figures["main_allocs"] = mainAllocations;
    figures["gl_calls"] = glCalls;
    for (const auto& [name, value] : figures)
        state.counters[name] = value;
    state.counters["cores"] = figures["wall_ms"] > 0 ? process / figures["wall_ms"] : 0.0;
    if (walk.Screen() != screen)
        state.SkipWithError(("left " + screen + " for \"" + walk.Screen() + "\"").c_str());
    else
        Results().emplace_back(key, figures);
}

void BM_MainMenu(benchmark::State& state)
{
    GameWalk* walk = TheWalk();
    if (!walk || walk->Screen() != "main_menu") {
        state.SkipWithError("the game did not reach the main menu");
        return;
    }
    Measure(state, "main_menu", "main_menu", *walk, [&] { walk->Frame(); });
}

void BM_Map(benchmark::State& state)
{
    GameWalk* walk = TheWalk();
    if (!walk || !walk->OpenTheMap()) {
        state.SkipWithError("the game did not reach the map");
        return;
    }
    Measure(state, "map", "map", *walk, [&] { walk->Frame(); });
}

void BM_LevelIdle(benchmark::State& state)
{
    GameWalk* walk = TheWalk();
    if (!walk || walk->Screen() != "map" || !walk->StartTheLevel()) {
        state.SkipWithError("the game did not start the level");
        return;
    }
    Measure(state, "level_idle", "level", *walk, [&] { walk->Frame(); });
}

// A move every PACE frames: the mouse to a seeded pick of the board's moves,
// a click on its first cell, then on its second; frames between let the
// board resolve.
void BM_LevelPlayed(benchmark::State& state)
{
    constexpr int PACE = 64;
    GameWalk* walk = TheWalk();
    if (!walk || walk->Screen() != "level") {
        state.SkipWithError("the game is not in the level");
        return;
    }
    std::minstd_rand random(LEVEL_SEED);
    int tick = 0;
    Vorlane::Cell* second = nullptr;
    auto frame = [&] {
        const int step = tick++ % PACE;
        Vorlane::Board* board = walk->LevelBoard();
        if (step == 0) {
            second = nullptr;
            if (board && board->GetMoveCount() > 0) {
                const std::uint32_t k = std::uint32_t(random() % board->GetMoveCount());
                second = board->GetMoveSecondCell(k);
                walk->QueueMove(board->GetCellScreenPosition(board->GetMoveFirstCell(k)));
            }
        } else if (second && board) {
            // A frame hovering each cell before its press, as a player's click.
            if (step == 2 || step == 6)
                walk->QueueButton(true);
            else if (step == 3 || step == 7)
                walk->QueueButton(false);
            else if (step == 4)
                walk->QueueMove(board->GetCellScreenPosition(second));
        }
        walk->Frame();
    };
    // The level is already under way: a short warm-up, so the moves fall
    // within the timed frames.
    Measure(state, "level_played", "level", *walk, frame, PACE);
}

BENCHMARK(BM_MainMenu)->Iterations(FRAMES)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Map)->Iterations(FRAMES)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelIdle)->Iterations(FRAMES)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelPlayed)->Iterations(FRAMES)->Unit(benchmark::kMillisecond)->UseRealTime();

// "<screen> <figure> <value>" lines.
std::map<std::string, Figures> ReadBaseline()
{
    std::map<std::string, Figures> baseline;
    std::ifstream in(BASELINE_FILE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string screen, figure;
        double value = 0;
        if (line.empty() || line[0] == '#' || !(fields >> screen >> figure >> value))
            continue;
        baseline[screen][figure] = value;
    }
    return baseline;
}

void WriteBaseline(const std::vector<std::pair<std::string, Figures>>& results)
{
    std::ofstream out(BASELINE_FILE, std::ios::trunc);
    out << "# The game frame benchmark's figures per frame at the previous commit (screen figure value),\n"
           "# written by GAME_BENCH_WRITE_BASELINE=1 bin/game_frame_bench on the release build.\n";
    for (const auto& [screen, figures] : results)
        for (const char* figure : FIGURES)
            out << screen << ' ' << figure << ' ' << figures.at(figure) << '\n';
}

// This run against the baseline: each figure, the baseline's, and now/before.
void Compare()
{
    const auto baseline = ReadBaseline();
    std::printf("\n%-13s %-15s %11s %11s %8s\n", "screen", "figure", "baseline", "now", "ratio");
    for (const auto& [screen, figures] : Results())
        for (const char* figure : FIGURES) {
            const double now = figures.at(figure);
            auto s = baseline.find(screen);
            const bool known = s != baseline.end() && s->second.count(figure);
            const double before = known ? s->second.at(figure) : 0.0;
            if (!known)
                std::printf("%-13s %-15s %11s %11.3f %8s\n", screen.c_str(), figure, "-", now, "-");
            else if (before > 0)
                std::printf("%-13s %-15s %11.3f %11.3f %8.3f\n", screen.c_str(), figure, before, now, now / before);
            else
                std::printf("%-13s %-15s %11.3f %11.3f %8s\n", screen.c_str(), figure, before, now,
                            now > 0 ? "new" : "=");
        }
    const char* write = std::getenv("GAME_BENCH_WRITE_BASELINE");
    if (write && std::string(write) == "1" && !Results().empty()) {
        WriteBaseline(Results());
        std::printf("baseline written to %s\n", BASELINE_FILE);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    WalkSlot().reset();
    benchmark::Shutdown();
    Compare();
    return 0;
}
