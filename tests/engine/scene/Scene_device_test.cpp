// The scene drawn on the OpenGL backing and read back from the back buffer:
// a lit, textured, key-framed model, camera-facing sprites, a particle
// effect, and the box's face winding against its cull rule. Every check
// compares regions of the picture with colours and edges worked out from
// the scene itself, never with a picture the test drew before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/ModelWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/ServiceRig.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileTGA.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroup.h"
#include "engine/scene/SpriteGroupManager.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/win32/Clock.h"
#include "support/TestWindow.h"

using namespace KestrelEngine;

namespace {

// The device material every lit model is drawn with: ambient 0.6, diffuse 1.
constexpr float MATERIAL_AMBIENT = 0.6f;

struct Rgb {
    int r, g, b;
};

class SceneDeviceTest : public ::testing::Test {
protected:
    static TestSupport::RigOptions Options()
    {
        TestSupport::RigOptions options;
        options.top = TestSupport::Layer::Scene;
        options.fakeDevice = false;
        options.allowOversizedWindow = false;
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(render->IsDeviceReady());
        camera = cameras->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, 10));
        cameras->Update();
    }

    void TearDown() override
    {
        for (unsigned i = 0; i < log.GetRecordCount(); ++i)
            EXPECT_EQ(log.GetRecord(i).text.find("Error"), std::string::npos) << log.GetRecord(i).text;
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        dir.WriteFile("data/" + name, bytes);
    }

    // The engine's frame order for the scene: timers, cameras, particles,
    // sprites, lights, shaders, then the models drawn and presented.
    void Frame(double seconds)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        timers.Update();
        render->Refresh();
        cameras->Update();
        particles->Update();
        sprites->Update();
        lights->Update();
        shaders->Update();
        models->Render();
        models->Present();
        ASSERT_TRUE(Platform::ReadBackBufferPixels(pixels, width, height));
        ASSERT_EQ(width, 640u);
        ASSERT_EQ(height, 480u);
    }

    // Window pixel (y up from the bottom, as the projection gives it).
    Rgb At(int x, int y) const
    {
        x = std::max(0, std::min(x, static_cast<int>(width) - 1));
        y = std::max(0, std::min(y, static_cast<int>(height) - 1));
        const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {p[2], p[1], p[0]};
    }
    Vector2 Project(const Vector3& world) const
    {
        Vector2 p;
        cameras->WorldToScreen(p, camera, world);
        return p;
    }
    Rgb AtWorld(const Vector3& world) const
    {
        const Vector2 p = Project(world);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static bool Dark(const Rgb& c) { return c.r < 24 && c.g < 24 && c.b < 24; }
    // First and last lit pixel of a row or a column through (x, y).
    void Extent(bool row, int x, int y, int& first, int& last) const
    {
        first = -1;
        last = -1;
        const int n = static_cast<int>(row ? width : height);
        for (int i = 0; i < n; ++i) {
            if (Dark(row ? At(i, y) : At(x, i)))
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
    }

    TestSupport::ServiceRig rig{Options()};
    TempFolder& dir = rig.dir;
    MessageManager& log = rig.log;
    Config& config = rig.config;
    TimerManager& timers = rig.timers;
    std::unique_ptr<FileManager>& files = rig.files;
    std::unique_ptr<RenderSystem_D3D7>& render = rig.render;
    std::unique_ptr<CameraManager>& cameras = rig.cameras;
    std::unique_ptr<LightManager>& lights = rig.lights;
    std::unique_ptr<ShaderManager>& shaders = rig.shaders;
    std::unique_ptr<ModelManager>& models = rig.models;
    std::unique_ptr<SpriteGroupManager>& sprites = rig.sprites;
    std::unique_ptr<ParticleSystemManager>& particles = rig.particles;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
    Platform::DWORD width = 0, height = 0;
};

void ExpectColour(const Rgb& got, const Rgb& want, int tolerance, const char* what)
{
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// A 16x16 picture in four colours: bottom left red, bottom right green, top
// left blue, top right yellow (memory rows bottom-up, as the engine keeps them).
void WriteQuadrantTexture(MessageManager* log, FileManager* files, const std::string& name)
{
    Image image;
    image.Create(log, 16, 16, 24);
    uint8_t* data = image.GetData();
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const bool top = y >= 8;
            const bool right = x >= 8;
            const uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
            const uint8_t* c = rgb[(top ? 2 : 0) + (right ? 1 : 0)];
            uint8_t* p = data + (y * 16 + x) * 3;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    ASSERT_TRUE(ImageFileTGA::Save(image, files, name));
}

} // namespace

TEST_F(SceneDeviceTest, LitTexturedKeyframedModel)
{
    // Two frames, two frames a second: the box grows from half-size 1 to 1.25.
    Write("pulse.mlf", Forge::BuildModelFile(Forge::KeyframedBoxModel(Vector3(-1, -1, -1), Vector3(1, 1, 1), 2, 2)));
    Write("pulse.srf", Forge::BuildShaderFile(Forge::SimpleShader("quads.tga")));
    WriteQuadrantTexture(&log, files.get(), "data\\quads.tga");

    const float ambient = 0.25f;
    lights->SetAmbientColor(Color(ambient, ambient, ambient, 1));
    Light* sun = lights->CreateLight();
    sun->type = LightType::Directional;
    sun->direction = Vector3(0, 0, -1); // travelling away from the camera: the front face is lit
    const float sunlight = 1.0f - ambient * MATERIAL_AMBIENT;
    sun->diffuseColor = Color(sunlight, sunlight, sunlight, 1);

    Model* model = models->LoadModel("pulse.mlf", nullptr, 0);
    ASSERT_EQ(model->GetKeyframeBoxes().size(), 2u);
    const float shift = -1.5f; // off centre, so a wrong world matrix shows
    model->worldMatrix = Matrix4::MakeTranslation(Vector3(shift, 0, 0));
    model->GetAnimation()->Play();

    struct Check {
        int frames; // tenths of a second before the picture
        bool lit;
    };
    const Check checks[] = {{1, true}, {3, true}, {1, false}};
    float lastGrow = 1.0f;
    for (const Check& c : checks) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames" << (c.lit ? " lit" : " unlit"));
        sun->enabled = c.lit;
        for (int i = 0; i < c.frames; ++i)
            Frame(0.1);
        const AnimationControl* a = model->GetAnimation();
        const float grow = 1.0f + 0.25f * (static_cast<float>(a->GetFrameA()) * (1.0f - a->GetBlend()) +
                                           static_cast<float>(a->GetFrameB()) * a->GetBlend());
        if (c.frames > 1) {
            EXPECT_GT(grow, lastGrow + 0.05f) << "the animation moved on";
        }
        lastGrow = grow;

        // Left of the camera, the box shows its front face (z = grow) and its
        // right side face, which reaches back to z = -grow.
        const Vector2 left = Project(Vector3(shift - grow, 0, grow));
        const Vector2 right = Project(Vector3(shift + grow, 0, -grow));
        const Vector2 bottom = Project(Vector3(shift, -grow, grow));
        const Vector2 top = Project(Vector3(shift, grow, grow));
        int first, last;
        Extent(true, 0, static_cast<int>(Project(Vector3(shift, 0.5f * grow, grow)).y), first, last);
        EXPECT_NEAR(first, left.x, 2.5);
        EXPECT_NEAR(last, right.x, 2.5);
        Extent(false, static_cast<int>(Project(Vector3(shift + 0.5f * grow, 0, grow)).x), 0, first, last);
        EXPECT_NEAR(first, bottom.y, 2.5);
        EXPECT_NEAR(last, top.y, 2.5);

        // Each quadrant of the picture upright on the front face, modulated
        // by the light: full colour lit, the ambient share without the light.
        const int full = c.lit ? 255 : static_cast<int>(255 * ambient * MATERIAL_AMBIENT + 0.5f);
        const float q = 0.5f * grow;
        ExpectColour(AtWorld(Vector3(shift - q, -q, grow)), {full, 0, 0}, 16, "bottom left red");
        ExpectColour(AtWorld(Vector3(shift + q, -q, grow)), {0, full, 0}, 16, "bottom right green");
        ExpectColour(AtWorld(Vector3(shift - q, q, grow)), {0, 0, full}, 16, "top left blue");
        ExpectColour(AtWorld(Vector3(shift + q, q, grow)), {full, full, 0}, 16, "top right yellow");
        EXPECT_TRUE(Dark(AtWorld(Vector3(shift + grow + 0.5f, 0, grow)))) << "background beside the box";
    }
}

TEST_F(SceneDeviceTest, SpritesFaceAnOffAxisCamera)
{
    // The camera swung 36.87 degrees about +y, looking at the origin from
    // (6, 0, 8): a quad in the x-y plane would shrink to 0.8 of its width.
    camera->SetPosition(Vector3(6, 0, 8));
    camera->SetOrientation(Quaternion::FromAxisAngle(Vector3(0, 1, 0), std::atan2(6.0f, 8.0f)));
    cameras->Update();
    ASSERT_NEAR(camera->GetBackAxis().x, 0.6f, 0.001f);
    ASSERT_NEAR(camera->GetBackAxis().z, 0.8f, 0.001f);

    SpriteGroup* group = sprites->CreateSpriteGroup(4, nullptr, nullptr);
    group->SetVisible(true);
    group->AddSprite(Vector3(0, 0, 0), 1.0f, Color(1, 0.5f, 0, 1));
    group->AddSprite(Vector3(0, 2.5f, 0), 0.5f, Color(0, 0, 1, 1));
    Frame(0.02);

    struct Expect {
        Vector3 centre;
        float size;
        Rgb colour;
    };
    const Expect expected[] = {{Vector3(0, 0, 0), 1.0f, {255, 128, 0}}, {Vector3(0, 2.5f, 0), 0.5f, {0, 0, 255}}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "sprite of size " << e.size);
        const Vector2 c = Project(e.centre);
        // The side as the camera sees it: the camera's own right axis.
        const float side = Project(e.centre + camera->GetRightAxis() * e.size).x - c.x;
        ExpectColour(At(static_cast<int>(c.x), static_cast<int>(c.y)), e.colour, 12, "centre");
        int first, last, bottom, top;
        Extent(true, 0, static_cast<int>(c.y), first, last);
        Extent(false, static_cast<int>(c.x), 0, bottom, top);
        EXPECT_NEAR(first, c.x - side, 2.5);
        EXPECT_NEAR(last, c.x + side, 2.5);
        // The column meets both sprites: find this one's run around its centre.
        int low = static_cast<int>(c.y), high = low;
        while (low > 0 && !Dark(At(static_cast<int>(c.x), low - 1)))
            --low;
        while (high + 1 < static_cast<int>(height) && !Dark(At(static_cast<int>(c.x), high + 1)))
            ++high;
        EXPECT_NEAR(high - low, last - first, 3) << "square on screen";
    }
}

TEST_F(SceneDeviceTest, ParticleEffectAtItsEmitter)
{
    KestrelEngine::ParticleParameters p;
    p.maxParticles = 20;
    p.gravityOn = false;
    p.groundOn = false;
    p.killWhenSlow = false;
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        p.emissionRate[k] = 50;
        p.lifeCentre[k] = 100;
        p.size[k] = 0.4f;
        p.speedCentre[k] = 0;
        p.colour[k] = Color(0, 1, 0, 1);
    }
    Write("spark.psf", Forge::BuildParticleFile(p));
    Forge::ShaderSpec plain;
    plain.stages.resize(1);
    plain.stages[0].flags = ShaderStage::FLAG_NO_TEXTURES;
    Write("spark.srf", Forge::BuildShaderFile(plain));

    ParticleSystem* system = particles->LoadParticleSystem("spark.psf", nullptr);
    const Vector3 emitter(-2, 1, 0);
    system->SetPosition(emitter);
    system->emitting = true;

    Frame(0.01);
    EXPECT_TRUE(Dark(AtWorld(emitter))) << "nothing before the first particle";
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    ASSERT_GT(system->GetParticles().size() - system->GetFreeSlotCount(), 0u);

    ExpectColour(AtWorld(emitter), {0, 255, 0}, 12, "at the emitter");
    ExpectColour(AtWorld(emitter + Vector3(0.3f, 0.3f, 0)), {0, 255, 0}, 12, "inside the sprite");
    EXPECT_TRUE(Dark(AtWorld(emitter + Vector3(0.6f, 0, 0)))) << "right of the sprite";
    EXPECT_TRUE(Dark(AtWorld(emitter - Vector3(0, 0.6f, 0)))) << "below the sprite";
    EXPECT_TRUE(Dark(AtWorld(emitter * -1.0f))) << "the opposite side of the picture";
}

// The box primitive culls clockwise faces: seen from outside its faces are
// drawn, seen from inside every face is culled. Without culling, or culling
// the other winding, the inside shows, so the empty picture is the cull rule
// and not a clipped box.
TEST_F(SceneDeviceTest, BoxFacesShowOutsideAndCullInside)
{
    lights->SetAmbientColor(Color(1, 1, 1, 1));
    struct Case {
        const char* name;
        Vector3 min, max;
        uint32_t cull; // the box's own cull bit replaced by this one (0: none)
        bool drawn;    // centre of the picture lit
    };
    const uint32_t CW = ModelFlags::CULL_CLOCKWISE;
    const Case cases[] = {
        {"outside", Vector3(-1, -1, -1), Vector3(1, 1, 1), CW, true},
        {"outside, rotated", Vector3(-1, -1, -1), Vector3(1, 1, 1), CW, true},
        {"inside", Vector3(-3, -3, 7), Vector3(3, 3, 13), CW, false},
        {"inside, no culling", Vector3(-3, -3, 7), Vector3(3, 3, 13), 0, true},
        {"inside, counter-clockwise culled", Vector3(-3, -3, 7), Vector3(3, 3, 13), ModelFlags::CULL_COUNTER_CLOCKWISE,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model> box(models->CreateBoxModelUnmanaged(c.min, c.max, nullptr, nullptr, 0));
        if (c.cull == 0)
            box->ClearFlags(CW);
        else
            box->SetFlags(c.cull);
        if (std::string(c.name).find("rotated") != std::string::npos)
            box->worldMatrix =
                Matrix4::MakeRotation(Vector3(0, 1, 0), 0.6f) * Matrix4::MakeRotation(Vector3(1, 0, 0), 0.4f);
        Platform::AdvanceManualClock(10000000);
        timers.Update();
        render->Refresh();
        cameras->Update();
        lights->Update();
        render->BeginScene();
        box->Update(false);
        box->Render();
        render->EndScene();
        render->SwapBuffers();
        ASSERT_TRUE(Platform::ReadBackBufferPixels(pixels, width, height));
        const Rgb centre = At(320, 240);
        if (c.drawn) {
            ExpectColour(centre, {153, 153, 153}, 8, "the material's ambient under white ambient light");
        } else {
            EXPECT_TRUE(Dark(centre)) << centre.r << " " << centre.g << " " << centre.b;
        }
        int lit = 0;
        for (int y = 0; y < 480; y += 8)
            for (int x = 0; x < 640; x += 8)
                lit += Dark(At(x, y)) ? 0 : 1;
        if (!c.drawn) {
            EXPECT_EQ(lit, 0) << "no face seen from inside";
        }
    }
}
