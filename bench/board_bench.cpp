// One board step on a full 9 x 9 board with a cascade (the ready group's
// destruction, the fall, the refill without lines, the cascade search, the
// items' and bonuses' updates), measured beside the engine's representative
// frame in the same run, the refresh off: the rules must stay under 2% of
// that frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSettings.h"
#include "content/forge/BoardWriter.h"
#include "content/forge/ModelWriter.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Random.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "framework/core/ScoreKeeper.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"
#include "game/screens/level/GUIGameLogicTextManager.h"
#include "support/FrameScene.h"
#include "support/TempFolder.h"

namespace {

using namespace KestrelEngine;
using namespace Vorlane;

// TypeAt's formula and its fixed cells are laid out for this side and for five types. Another
// value of either can add or break lines, which Prepare then reports through its chain count.
constexpr int SIDE = 9;
constexpr int TYPES = 5;

// Filled while the benchmarks run, this one by Reporter and the next by the step benchmark itself,
// and read by main afterwards. Zero means there is no result to compare.
double frameMilliseconds = 0.0;
double stepMilliseconds = 0.0;

EngineSettings Settings(const TempFolder& root)
{
    return BenchSupport::BenchEngineSettings("Board bench", "bench", root.Win(), root.Win(), false);
}

// The engine's representative frame, the scene the engine frame benchmark
// draws, with the refresh off.
void BM_RepresentativeFrame(benchmark::State& state)
{
    // Declared before the engine and so destroyed after it: the engine's install and configuration
    // paths point into this folder.
    TempFolder root;
    FrameScene::WriteData(root.Host());
    Engine engine(Settings(root));
    engine.GetConfig()->GetEngineVariables().v_vsync = false;
    FrameScene::Scene scene = FrameScene::Build(engine);
    for (int i = 0; i < FrameScene::WARM_UP_FRAMES; ++i)
        scene.Frame();
    scene.FillPools();
    for (auto _ : state)
        scene.Frame();
}

// Types on a line-free 9 x 9 board (c + 2r mod 5) with a vertical line of 1
// in column 4, rows 0 to 2; the 3 above it falls onto row 0 beside two more
// 3s and makes the cascade.
int32_t TypeAt(int column, int row)
{
    // Tested before the formula, which would give 4, 1 and 3 for rows 0, 1 and 2 of this column
    // and so no line.
    if (column == 4 && row <= 2)
        return 1;
    // The formula alone gives 2, 3 and 0 for these three cells. Once the 1s are gone, the 3 drops
    // from row 3 to row 0, which then reads 3, 3, 3 in columns 2 to 4.
    if ((row == 0 && (column == 2 || column == 3)) || (column == 4 && row == 3))
        return 3;
    // Modulo 5, neighbours in a row differ by 1 and neighbours in a column by 2, so no two
    // adjacent cells match and the formula makes no line.
    return (column + 2 * row) % TYPES;
}

// Owns the engine and the game objects that a board needs. Prepare lays out the cells and marks
// the line, then Step plays one update; every Step needs its own Prepare, because it changes the
// board and the pending groups.
class BoardScene {
public:
    explicit BoardScene(const TempFolder& root)
    {
        // Captures engine and data by reference while both are still null, so it may be called
        // only after the two are created below.
        auto model = [&](const std::string& name, uint32_t frames, Forge::Vector3 min, Forge::Vector3 max) {
            // Written under the pack folder "data" but loaded by a path relative to it: "cell" is
            // written to data/board/cell.mlf and loaded as board\cell.mlf.
            root.WriteFile("data/board/" + name + ".mlf",
                           Forge::BuildModelFile(frames > 1 ? Forge::KeyframedBoxModel(min, max, frames, 25.0f)
                                                            : Forge::StaticBoxModel(min, max)));
            Model* loaded =
                engine->GetModelManager()->LoadModelUnmanaged("board\\" + name + ".mlf", nullptr, ModelFlags::COLORED);
            data->AddUnnamedModel(loaded);
            return loaded;
        };
        std::vector<std::string> grid(SIDE, std::string(SIDE, 'o'));
        root.WriteFile("data/boards/bench.vlf", Forge::BuildBoardFile(Forge::BoardFromGrid(grid, 2.0f)));
        engine = std::make_unique<Engine>(Settings(root));
        data = std::make_unique<GameData>(engine.get(), "en");
        data->cellModel = model("cell", 1, {-1, -1, -0.5f}, {1, 1, 0.5f});
        data->cellSelectionModel = model("select", 51, {-1, -1, 0}, {1, 1, 0.1f});
        for (int t = 0; t < TYPES; ++t) {
            // Both lists are filled in type order, so index t in either one belongs to item type
            // t.
            data->itemModels.push_back(model("item" + std::to_string(t), 81, {-0.6f, -0.6f, 0}, {0.6f, 0.6f, 1.2f}));
            data->itemVanishModels.push_back(
                model("vanish" + std::to_string(t), 16, {-0.6f, -0.6f, 0}, {0.6f, 0.6f, 1.2f}));
        }
        data->shadowModel = model("shadow", 81, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.01f});
        level = std::make_unique<GameLogicData>(engine.get(), "en", nullptr, nullptr);
        level->LoadBoard("bench");
        // A fixed seed, set before the managers and the board are built, makes their random draws
        // start from the same state in every run.
        SetRandomSeed(11);
        const int32_t points[] = {10, 150, 250, 500, 1000};
        for (int32_t id = 0; id < 5; ++id)
            score.RegisterPoints(id, points[id]);
        bonuses = std::make_unique<BonusManager>(engine.get(), data.get());
        items = std::make_unique<ItemManager>(engine.get(), TYPES, data.get(), bonuses.get());
        // The step scores too: a floating text per destroyed item.
        texts = std::make_unique<GUIGameLogicTextManager>(engine.get(), nullptr);
        // Built last, since it takes pointers to nearly everything created above.
        board = std::make_unique<Board>(engine.get(), nullptr, data.get(), level.get(), nullptr, &score, bonuses.get(),
                                        items.get(), texts.get(), true, 1000000, 600);
    }

    ~BoardScene()
    {
        // Users go before what they were built from: the board first, the engine last.
        board.reset();
        texts.reset();
        items.reset();
        bonuses.reset();
        level.reset();
        data.reset();
        engine.reset();
    }

    // The layout above with every item shown and idle, and the line marked as
    // a swap marks it. Clips are cut short here: the benchmark times rules.
    bool Prepare()
    {
        // A successful step leaves two pending groups behind. They go first, before the cells they
        // were found in are emptied and refilled.
        board->DiscardPendingGroups();
        for (Cell* cell : board->GetCells()) {
            if (Item* old = board->GetItem(cell)) {
                items->ReleaseItem(old);
                if (old->GetDestructionModel())
                    old->GetDestructionModel()->GetAnimation()->Pause();
            }
            board->SetItem(cell, nullptr);
        }
        // The loop above reaches only items that still sit in a cell; this one also stops the
        // clips of items being destroyed that have left the board. It relies on such an item
        // having a destruction model.
        for (Item* item : items->GetAllItems())
            if (item->GetState() == ItemState::Destroying)
                item->GetDestructionModel()->GetAnimation()->Pause();
        items->Update();
        items->Update();
        for (Cell* cell : board->GetCells()) {
            Item* item = items->GetItem(TypeAt(cell->GetColumn(), cell->GetRow()));
            item->SetPosition(cell->GetItemPosition());
            item->Appear();
            item->GetAnimation()->Pause();
            item->Update();
            board->SetItem(cell, item);
        }
        // Three is the length of the line of 1s, the shortest that should count.
        board->FindChains(3);
        if (board->GetChainCount() != 2) {
            std::fprintf(stderr, "chains: %u\n", board->GetChainCount());
            for (uint32_t k = 0; k < board->GetChainCount(); ++k) {
                for (const Cell* cell : board->GetChain(k))
                    std::fprintf(stderr, " (%d,%d)", cell->GetColumn(), cell->GetRow());
                std::fprintf(stderr, "\n");
            }
            return false;
        }
        // Column 4, row 0 is the lowest cell of the line of 1s. Any result but one pending group
        // makes the caller stop the benchmark.
        board->DestroyAt(board->GetCell(4, 0));
        return board->GetPendingGroups().size() == 1;
    }

    // The timed part. The board updates before the items and bonuses, so what it changes is in
    // place when they update in the same step.
    void Step()
    {
        texts->Update();
        board->Update();
        items->Update();
        bonuses->Update();
    }

    Board& GetBoard() { return *board; }
    Engine& GetEngine() { return *engine; }

private:
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameData> data;
    std::unique_ptr<GameLogicData> level;
    GameFramework::ScoreKeeper score{0};
    std::unique_ptr<BonusManager> bonuses;
    std::unique_ptr<ItemManager> items;
    std::unique_ptr<GUIGameLogicTextManager> texts;
    std::unique_ptr<Board> board;
};

// Uses manual time, so that only Step is measured and the much heavier Prepare is left out of
// every iteration.
void BM_BoardStepWithCascade(benchmark::State& state)
{
    TempFolder root;
    {
        BoardScene scene(root);
        scene.GetEngine().BeginFrame(); // a frame time for the step
        double seconds = 0.0;
        for (auto _ : state) {
            if (!scene.Prepare()) {
                state.SkipWithError("the prepared board holds other lines than the intended one");
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            scene.Step();
            const auto end = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(end - start).count();
            state.SetIterationTime(elapsed);
            seconds += elapsed;
            // The three 1s must be gone and a second group pending. Without this check a step that
            // skipped the cascade would look fast instead of wrong.
            if (scene.GetBoard().destroyedThisFrame != 3 || scene.GetBoard().GetPendingGroups().size() != 2) {
                state.SkipWithError("the step did not destroy the line and find the cascade");
                break;
            }
        }
        // Mean per step in milliseconds: 0.03 seconds over 300 iterations gives 0.1.
        stepMilliseconds = state.iterations() ? seconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
    }
}

// Console reporter that also keeps the frame's mean real time.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Matched by prefix, because the library appends suffixes such as "/real_time" to the
        // name. The time comes in the run's own unit and is scaled to milliseconds: 4000
        // microseconds become 4.
        for (const Run& run : runs)
            if (run.benchmark_name().rfind("BM_RepresentativeFrame", 0) == 0 && run.iterations > 0)
                frameMilliseconds = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond   ? 1.0
                                                                 : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                                                            : 1e-6);
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(BM_RepresentativeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
// The count is fixed because only the short manual times add up towards the library's minimum run
// time, while each iteration also pays for an untimed Prepare.
BENCHMARK(BM_BoardStepWithCascade)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both benchmarks must have run, so filtering one out prints no comparison. A missed goal is
    // only printed; the exit code stays 0.
    if (frameMilliseconds > 0.0 && stepMilliseconds > 0.0) {
        const double share = 100.0 * stepMilliseconds / frameMilliseconds;
        std::printf("board step %.4f ms / representative frame %.3f ms: %.2f%% (goal under 2%%: %s)\n",
                    stepMilliseconds, frameMilliseconds, share, share < 2.0 ? "met" : "missed");
    }
    return 0;
}
