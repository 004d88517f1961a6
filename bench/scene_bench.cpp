// Scene frame cost: 200 animated (key-framed) models and 4 particle systems
// of 500 particles updated and drawn each frame, against the bare clear and
// present of the same device in the same run, on the OpenGL backing
// (offscreen). Also counts heap allocations per steady-state frame through a
// replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include "content/forge/ModelWriter.h"
#include "content/forge/PackWriter.h"
#include "content/forge/ParticleWriter.h"
#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroupManager.h"
#include "support/ServiceRig.h"

#include "bench/AllocationCounter.h"

using BenchSupport::allocations;

using namespace KestrelEngine;

namespace {

// Each caller gets the full scene layer on a real device and a running clock, since the fake
// device and the manual clock are both switched off. Animation and particle timing therefore
// depend on how fast the frames really run.
TestSupport::RigOptions SceneOptions()
{
    TestSupport::RigOptions options;
    options.top = TestSupport::Layer::Scene;
    options.fakeDevice = false;
    options.manualClock = false;
    options.allowOversizedWindow = false;
    return options;
}

// Owns the rig and gives its services short names. Construction only writes the two data files and
// places the camera. Nothing is loaded until Populate(), so Frame() can also be timed on an empty
// scene.
struct Scene {
    Scene()
    {
        rig.WriteData("pulse.mlf",
                      Forge::BuildModelFile(Forge::KeyframedBoxModel(Vector3(-1, -1, -1), Vector3(1, 1, 1), 8, 10)));
        ParticleParameters p;
        p.maxParticles = 500;
        // All keys get the same values, so emission, life, size and speed stay constant over an
        // effect's length.
        for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
            p.emissionRate[k] = 1000;
            p.lifeCentre[k] = 0.5f;
            p.size[k] = 0.1f;
            p.speedCentre[k] = 0.01f;
        }
        rig.WriteData("fx.psf", Forge::BuildParticleFile(p));
        cameras->GetDefaultCamera()->SetPosition(Vector3(0, 0, 40));
    }

    // Adds to whatever is already loaded, so a second call would double the load. BM_SceneFrame
    // guards against that.
    void Populate()
    {
        for (int i = 0; i < 200; ++i) {
            Model* m = models->LoadModel("pulse.mlf", nullptr, 0);
            // Lays the models out in 10 rows of 20, three units apart: model 45 is column 5 of row
            // 2, at x = 5 * 3 - 30 = -15 and y = 2 * 3 - 15 = -9.
            m->worldMatrix = Matrix4::MakeTranslation(
                Vector3(static_cast<float>(i % 20) * 3 - 30, static_cast<float>(i / 20) * 3 - 15, 0));
            m->GetAnimation()->loop = true;
            m->GetAnimation()->Play();
        }
        for (int i = 0; i < 4; ++i) {
            ParticleSystem* s = particles->LoadParticleSystem("fx.psf", nullptr);
            s->SetPosition(Vector3(static_cast<float>(i) * 5 - 7, 0, 0));
            s->emitting = true;
            s->loop = true;
        }
    }

    // With scene false only the four manager updates are skipped. The timers, refresh, camera,
    // Render() and Present() still run, so the two benchmarks share that part of the cost.
    void Frame(bool scene)
    {
        timers.Update();
        render->Refresh();
        cameras->Update();
        if (scene) {
            particles->Update();
            sprites->Update();
            lights->Update();
            shaders->Update();
        }
        models->Render();
        models->Present();
    }

    // Must stay the first member: the references below bind to its fields, and members are
    // initialised in declaration order.
    TestSupport::ServiceRig rig{SceneOptions()};
    TimerManager& timers = rig.timers;
    std::unique_ptr<RenderSystem_D3D7>& render = rig.render;
    std::unique_ptr<CameraManager>& cameras = rig.cameras;
    std::unique_ptr<LightManager>& lights = rig.lights;
    std::unique_ptr<ShaderManager>& shaders = rig.shaders;
    std::unique_ptr<ModelManager>& models = rig.models;
    std::unique_ptr<SpriteGroupManager>& sprites = rig.sprites;
    std::unique_ptr<ParticleSystemManager>& particles = rig.particles;
};

// Built on first use and shared by both benchmarks. It is never deleted, so the rig is not torn
// down during static destruction.
Scene& TheScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

// Registered before BM_SceneFrame, so in the default order it runs while the scene is still
// unpopulated.
void BM_ClearAndPresentFloor(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state)
        s.Frame(false);
}
BENCHMARK(BM_ClearAndPresentFloor)->Unit(benchmark::kMillisecond);

void BM_SceneFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    // The library may call this function several times while it looks for an iteration count. The
    // flag keeps the later calls from loading the models again.
    static bool populated = false;
    if (!populated) {
        s.Populate();
        populated = true;
        for (int i = 0; i < 30; ++i) // warm-up: buffers and lists reach their sizes
            s.Frame(true);
    }
    uint64_t frames = 0;
    // Read after the warm-up, so loading and first growth are not counted.
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        s.Frame(true);
        ++frames;
    }
    // An average: 30 allocations in 300 frames give 0.1. The test avoids dividing by zero when no
    // frame ran.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["drawn_models"] = s.models->GetDrawnModels();
    // The scene's own share: every update of a frame without the device's drawing.
    const uint64_t start = allocations.load();
    s.timers.Update();
    s.particles->Update();
    s.sprites->Update();
    s.shaders->Update();
    // Slots can be empty, hence the null test.
    for (Model* m : s.models->GetModels().GetSlots())
        if (m)
            m->Update(true);
    state.counters["scene_update_allocs"] = static_cast<double>(allocations.load() - start);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
