// One board step on a full 9 x 9 board with a cascade (the ready group's
// destruction, the fall, the refill without lines, the cascade search, the
// items' and bonuses' updates), measured beside the engine's representative
// frame in the same run: the rules must stay under 2% of that frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSettings.h"
#include "support/FrameScene.h"
#include "content/forge/BoardWriter.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "framework/core/ScoreKeeper.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"
#include "game/screens/level/GUIGameLogicTextManager.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"

namespace {

using namespace KestrelEngine;
using namespace Vorlane;
namespace fs = std::filesystem;

constexpr int SIDE = 9;
constexpr int TYPES = 5;

double frameMilliseconds = 0.0;
double stepMilliseconds = 0.0;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> SolidTga(std::uint32_t size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t i = 0; i < size * size; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return Forge::BuildTga32(size, size, rgba);
}

EngineSettings Settings(const fs::path& root)
{
    const std::string windows = Platform::ToWindowsPath(root.string());
    return BenchSupport::BenchEngineSettings("Board bench", "bench", windows, windows, false);
}

// The engine's representative frame, as the engine frame benchmark draws it.
void BM_RepresentativeFrame(benchmark::State& state)
{
    const Platform::TemporaryFolder scratch("board-bench-frame");
    const fs::path root = scratch.Host();
    Write(root / "data/mesh.mdl", Forge::BuildModelFile(FrameScene::Mesh()));
    Write(root / "data/mesh.srf", Forge::BuildShaderFile(Forge::SimpleShader("mesh.tga")));
    Write(root / "data/mesh.tga", SolidTga(64, 200, 180, 160));
    ParticleParameters fx;
    fx.maxParticles = FrameScene::PARTICLES;
    fx.gravityOn = false;
    fx.groundOn = false;
    fx.killWhenSlow = false;
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        fx.emissionRate[k] = FrameScene::PARTICLE_RATE_PER_SLOT * FrameScene::PARTICLES;
        fx.lifeCentre[k] = FrameScene::PARTICLE_LIFE;
        fx.size[k] = FrameScene::PARTICLE_SIZE;
    }
    Write(root / "data/fx.psf", Forge::BuildParticleFile(fx));
    Write(root / "data/fx.srf", Forge::BuildShaderFile(Forge::SimpleShader("white.tga", "white.tga")));
    Write(root / "data/white.tga", SolidTga(8, 255, 255, 255));
    Write(root / "data/back.tga", SolidTga(256, 30, 40, 60));
    {
        Engine engine(Settings(root));
        Camera* camera = engine.GetCameraManager()->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, FrameScene::CAMERA_Z));
        Light* light = engine.GetLightManager()->CreateLight();
        light->type = LightType::Directional;
        light->direction =
            Vector3(FrameScene::LIGHT_DIRECTION[0], FrameScene::LIGHT_DIRECTION[1], FrameScene::LIGHT_DIRECTION[2]);
        light->diffuseColor = Color(1, 1, 1, 1);
        light->enabled = true;
        for (int i = 0; i < FrameScene::MODEL_COUNT; ++i) {
            Model* model = engine.GetModelManager()->LoadModel("mesh.mdl", camera, 0);
            model->worldMatrix = Matrix4::MakeTranslation(Vector3(FrameScene::ModelX(i), FrameScene::ModelY(i), 0));
            model->GetAnimation()->Play();
        }
        for (int i = 0; i < FrameScene::PARTICLE_SYSTEM_COUNT; ++i) {
            ParticleSystem* system = engine.GetParticleSystemManager()->LoadParticleSystem("fx.psf", camera);
            system->SetPosition(Vector3(FrameScene::ParticleX(i), 0, 0));
            system->emitting = true;
            system->loop = true;
        }
        GUIManager* gui = engine.GetGUIManager();
        gui->SetScreenSize(FrameScene::GUI_WIDTH, FrameScene::GUI_HEIGHT);
        ShaderDescriptor back(false, "back.tga", "", true);
        gui->CreateGUIWindow(GUI_WINDOW_SHOWN | GUI_WINDOW_LAYER_LOW, Vector2(0, 0), Vector2(800, 600), &back, nullptr,
                             Vector2(1, 1));
        for (int i = 0; i < FrameScene::WARM_UP_FRAMES; ++i) {
            engine.BeginFrame();
            engine.EndFrame(0);
        }
        for (auto _ : state) {
            engine.BeginFrame();
            engine.EndFrame(0);
        }
    }
}

// Types on a line-free 9 x 9 board (c + 2r mod 5) with a vertical line of 1
// in column 4, rows 0 to 2; the 3 above it falls onto row 0 beside two more
// 3s and makes the cascade.
int32_t TypeAt(int column, int row)
{
    if (column == 4 && row <= 2)
        return 1;
    if ((row == 0 && (column == 2 || column == 3)) || (column == 4 && row == 3))
        return 3;
    return (column + 2 * row) % TYPES;
}

class BoardScene {
public:
    explicit BoardScene(const fs::path& root) : root(root)
    {
        auto model = [&](const std::string& name, uint32_t frames, Forge::Vector3 min, Forge::Vector3 max) {
            Write(root / ("data/board/" + name + ".mlf"),
                  Forge::BuildModelFile(frames > 1 ? Forge::KeyframedBoxModel(min, max, frames, 25.0f)
                                                   : Forge::StaticBoxModel(min, max)));
            Model* loaded =
                engine->GetModelManager()->LoadModelUnmanaged("board\\" + name + ".mlf", nullptr, ModelFlags::COLORED);
            data->AddUnnamedModel(loaded);
            return loaded;
        };
        std::vector<std::string> grid(SIDE, std::string(SIDE, 'o'));
        Write(root / "data/boards/bench.vlf", Forge::BuildBoardFile(Forge::BoardFromGrid(grid, 2.0f)));
        engine = std::make_unique<Engine>(Settings(root));
        data = std::make_unique<GameData>(engine.get(), "en");
        data->cellModel = model("cell", 1, {-1, -1, -0.5f}, {1, 1, 0.5f});
        data->cellSelectionModel = model("select", 51, {-1, -1, 0}, {1, 1, 0.1f});
        for (int t = 0; t < TYPES; ++t) {
            data->itemModels.push_back(model("item" + std::to_string(t), 81, {-0.6f, -0.6f, 0}, {0.6f, 0.6f, 1.2f}));
            data->itemVanishModels.push_back(
                model("vanish" + std::to_string(t), 16, {-0.6f, -0.6f, 0}, {0.6f, 0.6f, 1.2f}));
        }
        data->shadowModel = model("shadow", 81, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.01f});
        level = std::make_unique<GameLogicData>(engine.get(), "en", nullptr, nullptr);
        level->LoadBoard("bench");
        SetRandomSeed(11);
        const int32_t points[] = {10, 150, 250, 500, 1000};
        for (int32_t id = 0; id < 5; ++id)
            score.RegisterPoints(id, points[id]);
        bonuses = std::make_unique<BonusManager>(engine.get(), data.get());
        items = std::make_unique<ItemManager>(engine.get(), TYPES, data.get(), bonuses.get());
        // The step scores too: a floating text per destroyed item.
        texts = std::make_unique<GUIGameLogicTextManager>(engine.get(), nullptr);
        board = std::make_unique<Board>(engine.get(), nullptr, data.get(), level.get(), nullptr, &score, bonuses.get(),
                                        items.get(), texts.get(), true, 1000000, 600);
    }

    ~BoardScene()
    {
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
        board->DiscardPendingGroups();
        for (Cell* cell : board->GetCells()) {
            if (Item* old = board->GetItem(cell)) {
                items->ReleaseItem(old);
                if (old->GetDestructionModel())
                    old->GetDestructionModel()->GetAnimation()->Pause();
            }
            board->SetItem(cell, nullptr);
        }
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
        board->DestroyAt(board->GetCell(4, 0));
        return board->GetPendingGroups().size() == 1;
    }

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
    fs::path root;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameData> data;
    std::unique_ptr<GameLogicData> level;
    GameFramework::ScoreKeeper score{0};
    std::unique_ptr<BonusManager> bonuses;
    std::unique_ptr<ItemManager> items;
    std::unique_ptr<GUIGameLogicTextManager> texts;
    std::unique_ptr<Board> board;
};

void BM_BoardStepWithCascade(benchmark::State& state)
{
    const Platform::TemporaryFolder scratch("board-bench-board");
    const fs::path root = scratch.Host();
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
            if (scene.GetBoard().destroyedThisFrame != 3 || scene.GetBoard().GetPendingGroups().size() != 2) {
                state.SkipWithError("the step did not destroy the line and find the cascade");
                break;
            }
        }
        stepMilliseconds = state.iterations() ? seconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
    }
}

// Console reporter that also keeps the frame's mean real time.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.benchmark_name().rfind("BM_RepresentativeFrame", 0) == 0 && run.iterations > 0)
                frameMilliseconds = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond   ? 1.0
                                                                 : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                                                            : 1e-6);
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(BM_RepresentativeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoardStepWithCascade)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (frameMilliseconds > 0.0 && stepMilliseconds > 0.0) {
        const double share = 100.0 * stepMilliseconds / frameMilliseconds;
        std::printf("board step %.4f ms / representative frame %.3f ms: %.2f%% (goal under 2%%: %s)\n",
                    stepMilliseconds, frameMilliseconds, share, share < 2.0 ? "met" : "missed");
    }
    return 0;
}
