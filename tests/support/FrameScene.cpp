/*
 * Builds the benchmark scene in two stages: WriteData puts generated assets on disk, and Build
 * loads them by name into an engine, so the data must be written first. Build returns a Scene
 * holding plain pointers to the engine, the text panel and the particle systems, so it must not be
 * used after they are gone. Frame draws through those pointers, and FillPools repeats Frame until
 * Particles reports full pools.
 */
#include "support/FrameScene.h"

#include <filesystem>
#include <fstream>

#include "content/forge/FontWriter.h"
#include "content/forge/FontBuilder.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/Engine.h"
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
#include "engine/scene/ParticleParameters.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"

namespace FrameScene {

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// The folders come first because an ofstream creates a file but no folder. The stream is a
// temporary, so the file is closed when the statement ends.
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

} // namespace

void WriteData(const std::string& hostRoot, const Size& size)
{
    const fs::path root(hostRoot);
    Write(root / "data/mesh.mdl", Forge::BuildModelFile(Mesh()));
    Write(root / "data/mesh.srf", Forge::BuildShaderFile(Forge::SimpleShader("mesh.tga")));
    Write(root / "data/mesh.tga", SolidTga(64, 200, 180, 160));
    ParticleParameters fx;
    fx.maxParticles = size.particlesPerSystem;
    fx.gravityOn = false;
    fx.groundOn = false;
    fx.killWhenSlow = false;
    // All keys get the same values, so rate, life and size hold steady whichever key applies. With
    // 1000 particles the rate is 2 * 1000 = 2000 a second; over a life of 10 seconds that asks for
    // 20000, far more than the pool holds, so it can fill and stay full.
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        fx.emissionRate[k] = PARTICLE_RATE_PER_SLOT * float(size.particlesPerSystem);
        fx.lifeCentre[k] = PARTICLE_LIFE;
        fx.size[k] = PARTICLE_SIZE;
    }
    Write(root / "data/fx.psf", Forge::BuildParticleFile(fx));
    Write(root / "data/fx.srf", Forge::BuildShaderFile(Forge::SimpleShader("white.tga", "white.tga")));
    Write(root / "data/white.tga", SolidTga(8, 255, 255, 255));
    Write(root / "data/back.tga", SolidTga(256, 30, 40, 60));
    Write(root / "data/panel.tga", SolidTga(8, 60, 60, 140));
    Write(root / "data/font.tga", SolidTga(64, 255, 255, 255));
    std::vector<Forge::FontGlyph> glyphs;
    float u = 0;
    // Only the capitals A to Z get a glyph, enough for the scene's default title. u moves 1/32 a
    // letter, so Z starts at 25/32, still inside the texture.
    for (char16_t c = u'A'; c <= u'Z'; ++c, u += 1.0f / 32.0f)
        glyphs.push_back({c, u, 0.0f, 0.5f / 32.0f, 1.0f / 32.0f, 0.5f});
    Write(root / "data/font.fnt", Forge::BuildFontFile(glyphs));
}

Scene Build(Engine& engine, const Size& size)
{
    Scene scene;
    scene.engine = &engine;
    Camera* camera = engine.GetCameraManager()->GetDefaultCamera();
    camera->SetPosition(Vector3(0, 0, CAMERA_Z));
    Light* light = engine.GetLightManager()->CreateLight();
    light->type = LightType::Directional;
    light->direction = Vector3(LIGHT_DIRECTION[0], LIGHT_DIRECTION[1], LIGHT_DIRECTION[2]);
    light->diffuseColor = Color(1, 1, 1, 1);
    light->enabled = true;
    // Model 0 stands at (-14, -10, 0) and model 9 at (-10, -7, 0); model 64 starts a second layer
    // at (-14, -10, -6).
    for (int i = 0; i < size.models; ++i) {
        Model* model = engine.GetModelManager()->LoadModel("mesh.mdl", camera, 0);
        model->worldMatrix = Matrix4::MakeTranslation(Vector3(ModelX(i), ModelY(i), ModelZ(i)));
        model->GetAnimation()->Play();
    }
    for (int i = 0; i < PARTICLE_SYSTEM_COUNT; ++i) {
        ParticleSystem* fx = engine.GetParticleSystemManager()->LoadParticleSystem("fx.psf", camera);
        fx->SetPosition(Vector3(ParticleX(i), 0, 0));
        fx->emitting = true;
        fx->loop = true;
        scene.systems.push_back(fx);
    }
    GUIManager* gui = engine.GetGUIManager();
    gui->SetScreenSize(GUI_WIDTH, GUI_HEIGHT);
    ShaderDescriptor back(false, "back.tga", "", true);
    gui->CreateGUIWindow(GUI_WINDOW_SHOWN | GUI_WINDOW_LAYER_LOW, Vector2(0, 0), Vector2(800, 600), &back, nullptr,
                         Vector2(1, 1));
    ShaderDescriptor panelShader(false, "panel.tga", "", true);
    scene.panel = gui->CreateGUIWindow(GUI_WINDOW_SHOWN, Vector2(500, 300), Vector2(250, 250), &panelShader, nullptr,
                                       Vector2(1, 1));
    ShaderDescriptor fontShader(false, "font.tga", "", true);
    gui->GetFontManager()->LoadFont(0, &fontShader, "font.fnt");
    // The tops are 20, 80 and 140; at a height of 40 the last button ends at 180, inside the
    // panel's 250.
    for (int i = 0; i < BUTTONS; ++i)
        gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(20, 20 + 60.0f * i), Vector2(200, 40), scene.panel->GetModel(),
                          scene.panel);
    return scene;
}

void Scene::Frame()
{
    engine->BeginFrame();
    panel->AddText(GUI_TEXT_ALIGN_CENTER_X | GUI_TEXT_ALIGN_TOP, 0, Vector2(0, 0), Color(1, 1, 1, 1), title, 0.0f,
                   24.0f);
    engine->EndFrame(0);
}

// A pool's live particles are its slots less the free ones: 1000 slots with 400 free count as 600.
std::uint32_t Scene::Particles() const
{
    std::uint32_t live = 0;
    for (const ParticleSystem* system : systems)
        live += system->maxParticles - system->GetFreeSlotCount();
    return live;
}

// The count is taken again before each frame, so full pools, or a scene without systems, draw no
// frame. The limit ends the loop if the pools do not fill; a caller that depends on full pools
// must check Particles afterwards.
void Scene::FillPools(int limit)
{
    std::uint32_t capacity = 0;
    for (const ParticleSystem* system : systems)
        capacity += system->maxParticles;
    for (int i = 0; i < limit && Particles() < capacity; ++i)
        Frame();
}

} // namespace FrameScene
