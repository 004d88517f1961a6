// A frame through RenderSystem on the OpenGL backing at 1024 x 768: 1,000
// state changes and 500 indexed draws of a small mesh, then presentation.
// Reports frames per second, the OpenGL calls per frame and the state
// changes asked for; with repeats on, every change is also asked for a
// second time unchanged, which the cache must swallow.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/VertexBuffer.h"
#include "platform/ddraw/gl/GlStatistics.h"

using namespace KestrelEngine;

namespace {

constexpr int DRAWS_PER_FRAME = 500;
constexpr int GRID = 4; // 4 x 4 quads: 25 vertices, 32 triangles

struct Scene {
    MessageManager log{"bench", false, false, "", ""};
    Config config{&log, nullptr, "", "bench", false, "1024x768x32", false, false};
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem_D3D7> renderSystem;
    std::unique_ptr<VertexBuffer> vertices;
    std::unique_ptr<IndexBuffer> indices;

    Scene()
    {
        EngineVariables& vars = config.GetEngineVariables();
        vars.v_fullscreen = false;
        vars.v_vsync = false;
        const int position[2] = {0, 0};
        window = std::make_unique<Window>(&log, &config, "bench", 0, 0, false, 1024, 768, false, false, position);
        // Kept at the requested size although it is as large as the desktop.
        renderSystem = std::make_unique<RenderSystem_D3D7>(&log, &config, window.get(), false, true);

        const int side = GRID + 1;
        vertices.reset(renderSystem->CreateVertexBuffer(false, true, side * side));
        VertexColored* v = vertices->LockColoredVertices(0, side * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                VertexColored& p = v[y * side + x];
                p.position = Vector3(x * 0.05f - 0.1f, y * 0.05f - 0.1f, 0.5f);
                p.normal = Vector3(0.0f, 0.0f, -1.0f);
                p.u = x / static_cast<float>(GRID);
                p.v = y / static_cast<float>(GRID);
            }
        }
        vertices->Unlock();
        vertices->SetColor(Color(0.2f, 0.6f, 1.0f, 1.0f));

        std::vector<int32_t> list;
        for (int y = 0; y < GRID; ++y) {
            for (int x = 0; x < GRID; ++x) {
                const int a = y * side + x;
                list.insert(list.end(), {a, a + 1, a + side, a + side, a + 1, a + side + 1});
            }
        }
        indices.reset(renderSystem->CreateIndexBuffer(false, static_cast<uint32_t>(list.size())));
        indices->SetIndices(0, static_cast<uint32_t>(list.size()), list.data());
    }
};

// Each draw changes the world matrix and the blend factors: 2 changes x 500.
void RenderFrame(Scene& scene, int frame, bool repeats)
{
    RenderSystem& rs = *scene.renderSystem;
    rs.Refresh();
    rs.BeginScene();
    for (int i = 0; i < DRAWS_PER_FRAME; ++i) {
        const Vector3 offset((i % 25) * 0.07f - 0.8f, (i / 25) * 0.08f - 0.8f + (frame % 2) * 0.001f, 0.0f);
        const Matrix4 world = Matrix4::MakeTranslation(offset);
        const BlendFactor source = (i % 2) ? BlendFactor::SrcAlpha : BlendFactor::One;
        const BlendFactor destination = (i % 2) ? BlendFactor::InvSrcAlpha : BlendFactor::Zero;
        rs.SetWorldMatrix(world);
        rs.SetBlend(source, destination);
        if (repeats) {
            rs.SetWorldMatrix(world);
            rs.SetBlend(source, destination);
        }
        rs.DrawIndexedPrimitive(false, scene.indices.get(), scene.vertices.get(), GRID * GRID * 2);
    }
    rs.EndScene();
    rs.SwapBuffers();
}

void BM_RenderSystemFrame(benchmark::State& state)
{
    // Offscreen unless the caller chose a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool repeats = state.range(0) != 0;
    Scene scene;
    int frame = 0;
    RenderFrame(scene, frame++, repeats); // first uploads out of the way
    const uint64_t glBefore = Platform::GlCallCount();
    for (auto _ : state) {
        RenderFrame(scene, frame++, repeats);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["gl_calls_per_frame"] = static_cast<double>(Platform::GlCallCount() - glBefore) / frames;
    state.counters["state_changes_asked"] = 2.0 * DRAWS_PER_FRAME;
    state.counters["setter_calls_per_frame"] = (repeats ? 4.0 : 2.0) * DRAWS_PER_FRAME;
    state.counters["draws_per_frame"] = DRAWS_PER_FRAME;
}

} // namespace

BENCHMARK(BM_RenderSystemFrame)->Arg(0)->Arg(1)->ArgName("repeats")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
