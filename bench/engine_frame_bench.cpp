// A representative frame through the whole Engine at 1024x768 offscreen: a
// full-screen background, 64 animated lit textured models of about 500
// triangles, two particle systems of 1,000 particles, one GUI window with
// text and a few buttons, the console closed. Reports milliseconds per frame,
// OpenGL calls per frame and heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/FrameScene.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/FontWriter.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/PackWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVariables.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextEntry.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "platform/ddraw/GlStatistics.h"
#include "platform/files/VirtualDrive.h"

namespace {

using namespace KestrelEngine;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> SolidTga(std::uint32_t size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t i = 0; i < size * size; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return Forge::BuildTga32(size, size, rgba);
}

fs::path MakeData() {
    const fs::path root = fs::temp_directory_path() / "kestrel-engine-frame-bench";
    fs::remove_all(root);
    Write(root / "data/mesh.mdl", Forge::BuildModelFile(FrameScene::Mesh()));
    Write(root / "data/mesh.srf", Forge::BuildShaderFile(Forge::SimpleShader("mesh.tga")));
    Write(root / "data/mesh.tga", SolidTga(64, 200, 180, 160));
    ParticleParameters fx;
    fx.maxParticles = FrameScene::PARTICLES;
    fx.gravityOn = false;
    fx.groundOn = false;
    fx.killWhenSlow = false;
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        fx.emissionRate[k] = FrameScene::PARTICLE_RATE;
        fx.lifeCentre[k] = FrameScene::PARTICLE_LIFE;
        fx.size[k] = FrameScene::PARTICLE_SIZE;
    }
    Write(root / "data/fx.psf", Forge::BuildParticleFile(fx));
    Write(root / "data/fx.srf", Forge::BuildShaderFile(Forge::SimpleShader("white.tga", "white.tga")));
    Write(root / "data/white.tga", SolidTga(8, 255, 255, 255));
    Write(root / "data/back.tga", SolidTga(256, 30, 40, 60));
    Write(root / "data/panel.tga", SolidTga(8, 60, 60, 140));
    Write(root / "data/font.tga", SolidTga(64, 255, 255, 255));
    std::vector<Forge::FontGlyph> glyphs;
    float u = 0;
    for (char16_t c = u'A'; c <= u'Z'; ++c, u += 1.0f / 32.0f)
        glyphs.push_back({c, u, 0.0f, 0.5f / 32.0f, 1.0f / 32.0f, 0.5f});
    Write(root / "data/font.fnt", Forge::BuildFontFile(glyphs));
    return root;
}

void BM_EngineFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path root = MakeData();
    const std::string windows = Platform::ToWindowsPath(root.string());
    EngineSettings settings;
    settings.title = "Frame bench";
    settings.version = 100;
    settings.installPath = windows;
    settings.applicationName = "bench";
    settings.configFolder = windows;
    settings.packFolder = "data";
    settings.defaultVideoMode = "1024x768x32";
    settings.forceDefaultVideoMode = true;
    settings.allowOversizedWindow = true;
    {
        Engine engine(settings);
        // Frames run free: the benchmark times the frame, not the display.
        engine.GetConfig()->GetEngineVariables().v_vsync = false;
        Camera* camera = engine.GetCameraManager()->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, FrameScene::CAMERA_Z));
        Light* light = engine.GetLightManager()->CreateLight();
        light->type = LightType::Directional;
        light->direction = Vector3(FrameScene::LIGHT_DIRECTION[0], FrameScene::LIGHT_DIRECTION[1],
                                   FrameScene::LIGHT_DIRECTION[2]);
        light->diffuseColor = Color(1, 1, 1, 1);
        light->enabled = true;
        for (int i = 0; i < FrameScene::MODEL_COUNT; ++i) {
            Model* model = engine.GetModelManager()->LoadModel("mesh.mdl", camera, 0);
            model->worldMatrix = Matrix4::MakeTranslation(Vector3(FrameScene::ModelX(i), FrameScene::ModelY(i), 0));
            model->GetAnimation()->Play();
        }
        for (int i = 0; i < FrameScene::PARTICLE_SYSTEM_COUNT; ++i) {
            ParticleSystem* fx = engine.GetParticleSystemManager()->LoadParticleSystem("fx.psf", camera);
            fx->SetPosition(Vector3(FrameScene::ParticleX(i), 0, 0));
            fx->emitting = true;
            fx->loop = true;
        }
        GUIManager* gui = engine.GetGUIManager();
        gui->SetScreenSize(FrameScene::GUI_WIDTH, FrameScene::GUI_HEIGHT);
        ShaderDescriptor back(false, "back.tga", "", true);
        gui->CreateGUIWindow(GUI_WINDOW_SHOWN | GUI_WINDOW_LAYER_LOW, Vector2(0, 0), Vector2(800, 600), &back,
                             nullptr, Vector2(1, 1));
        ShaderDescriptor panelShader(false, "panel.tga", "", true);
        GUIWindow* panel = gui->CreateGUIWindow(GUI_WINDOW_SHOWN, Vector2(500, 300), Vector2(250, 250),
                                                &panelShader, nullptr, Vector2(1, 1));
        ShaderDescriptor fontShader(false, "font.tga", "", true);
        gui->GetFontManager()->LoadFont(0, &fontShader, "font.fnt");
        for (int i = 0; i < FrameScene::BUTTONS; ++i)
            gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(20, 20 + 60.0f * i), Vector2(200, 40), panel->GetModel(),
                              panel);

        // Kept as a string, as screens keep their texts, so queuing it each
        // frame builds nothing.
        const std::u16string title = u"SETTINGS";
        auto frame = [&] {
            engine.BeginFrame();
            panel->AddText(GUI_TEXT_ALIGN_CENTER_X | GUI_TEXT_ALIGN_TOP, 0, Vector2(0, 0), Color(1, 1, 1, 1),
                           title, 0.0f, 24.0f);
            engine.EndFrame(0);
        };
        for (int i = 0; i < FrameScene::WARM_UP_FRAMES; ++i) frame();

        const std::uint64_t calls = Platform::GlCallCount();
        const std::uint64_t allocated = BenchSupport::AllocationCount();
        std::uint64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        // Both counts before the counters are written: filling the counter
        // map allocates too.
        const std::uint64_t allocations = BenchSupport::AllocationCount() - allocated;
        const std::uint64_t glCalls = Platform::GlCallCount() - calls;
        state.counters["gl_calls_per_frame"] = frames ? double(glCalls) / double(frames) : 0.0;
        state.counters["allocations_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    }
    fs::remove_all(root);
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
