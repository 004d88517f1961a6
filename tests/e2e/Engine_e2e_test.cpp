// The whole engine headless on Mesa: an Engine from its settings over a data
// tree written by the content writers (a pack and loose files), a textured
// lit animated model, a sprite group, a particle effect, a GUI window with
// text and a button, an effect sound and a streamed music track; 100 frames,
// the screenshot key, and a clean shutdown.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/forge/FontBuilder.h"
#include "content/forge/FontWriter.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/OggWriter.h"
#include "content/forge/PackWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/Picture.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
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
#include "engine/scene/SpriteGroup.h"
#include "engine/scene/SpriteGroupManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// Writes its own small data tree into a temporary folder, runs an Engine over it for a hundred
// frames and checks one screenshot, the log and the configuration. WriteData splits the content
// between a pack and loose files, so both ways of loading are used in one scene. Solid textures
// and plain light colours make the expected pixels computable by hand. Clock, sound output and
// keyboard are replaced before the Engine is made, and the frame loop drives keys and time. The
// screenshot key comes near the end, when the console has closed again.
const std::uint32_t WIDTH = 640;
const std::uint32_t HEIGHT = 480;

// A TGA of one colour.
std::vector<std::uint8_t> SolidTga(std::uint32_t size, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255)
{
    // Four bytes a pixel, the same colour throughout: size 8 gives 256 bytes.
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t i = 0; i < size * size; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return Forge::BuildTga32(size, size, rgba);
}

// The data tree: models, shaders and the particle file in a pack, textures,
// the font and the sounds as loose files beside it.
void WriteData(const TempFolder& install)
{
    // Entries carry the data folder in their names, while the test later loads them by bare name,
    // "box.mdl" for instance.
    std::vector<Forge::PackEntry> pack;
    pack.push_back(
        {"data\\box.mdl", Forge::BuildModelFile(Forge::KeyframedBoxModel({-1, -1, -1}, {1, 1, 1}, 4, 4.0f))});
    pack.push_back({"data\\box.srf", Forge::BuildShaderFile(Forge::SimpleShader("grey.tga"))});
    KestrelEngine::ParticleParameters fx;
    fx.maxParticles = 200;
    fx.cycleLength = 1.0f;
    // With gravity and ground off, nothing turns the particles back down, which the check below
    // the emitter relies on.
    fx.gravityOn = false;
    fx.groundOn = false;
    fx.killWhenSlow = false;
    // All keys get the same values, so the effect looks the same at any age and the picture does
    // not depend on the moment it is taken.
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        fx.emissionRate[k] = 60;
        fx.lifeCentre[k] = 1.5f;
        fx.directionCentre[k] = Vector3(0, 1, 0);
        // A slight sideways spread keeps the column narrow enough for the 40 pixels searched
        // later.
        fx.directionSpread[k] = Vector3(0.05f, 0, 0.05f);
        fx.colour[k] = Color(0, 1, 0, 1);
        fx.size[k] = 0.4f;
        fx.speedCentre[k] = 2.0f;
    }
    fx.boxMin = Vector3(-0.1f, -0.1f, -0.1f);
    fx.boxMax = Vector3(0.1f, 0.1f, 0.1f);
    pack.push_back({"data\\fx.psf", Forge::BuildParticleFile(fx)});
    pack.push_back({"data\\fx.srf", Forge::BuildShaderFile(Forge::SimpleShader("white.tga"))});
    install.WriteFile("data/pack0.pak", Forge::BuildPack(pack));

    install.WriteFile("data/grey.tga", SolidTga(8, 200, 200, 200));
    install.WriteFile("data/white.tga", SolidTga(8, 255, 255, 255));
    install.WriteFile("data/panel.tga", SolidTga(8, 51, 51, 153));
    // All white, so each glyph is drawn as a solid block in the text's colour and the yellow
    // pixels are easy to count.
    install.WriteFile("data/font.tga", SolidTga(64, 255, 255, 255));
    std::vector<Forge::FontGlyph> glyphs;
    float u = 0;
    // Eleven glyphs in steps of a sixteenth: the last starts at 10/16, so u stays below 1.
    for (char16_t c : std::u16string(u"HELOKhelok ")) {
        glyphs.push_back({c, u, 0.0f, 0.5f / 16.0f, 1.0f / 16.0f, 0.5f});
        u += 1.0f / 16.0f;
    }
    install.WriteFile("data/font.fnt", Forge::BuildFontFile(glyphs));

    // Half a second at 22050 samples a second, far longer than a 20 ms frame, so the click is
    // still playing when its state is checked.
    const auto tone = Forge::SineTone(11025, 1, 22050, 440.0, 8000.0, true);
    install.WriteFile("data/click.wav", Forge::BuildWav({}, Forge::PcmBytes(tone)));
    // Long enough to be streamed rather than held.
    const auto music = Forge::SineTone(22050 * 14, 2, 22050, 220.0, 6000.0, true);
    install.WriteFile("data/music.ogg", Forge::EncodeOgg(music));
}

using TestSupport::Holds;
using TestSupport::IsColor;
using TestSupport::Near;
using TestSupport::Picture;
using TestSupport::Pixel;

// Replaces the platform's clock for the length of the test. The destructor restores the real one
// on early returns too, which an ASSERT causes.
struct ManualClock {
    ManualClock() { Platform::UseManualClock(1000ull * 1000000000ull); }
    ~ManualClock() { Platform::UseRealClock(); }
};

TEST(EngineEndToEnd, AWholeSceneRunsAHundredFramesAndShutsDownCleanly)
{
    ManualClock clock;
    TempFolder install;
    WriteData(install);
    // Set before the Engine is constructed, as that is when the sound manager comes into being.
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);

    EngineSettings settings = TestSupport::TestEngineSettings(install, WIDTH, HEIGHT);
    // The log and the configuration are read back from this folder at the end.
    fs::create_directories(install.Host("user"));

    // Both must outlive the Engine, so they stand outside its block.
    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput(&input);
    // The folder is new, so the first picture has a known number and no earlier ones need to be
    // sorted out.
    const std::string shot = install.Host("ScreenCaptures/picture000.bmp");
    {
        Engine engine(settings);
        ASSERT_NE(engine.GetSoundManager(), nullptr);
        EXPECT_EQ(engine.GetFileManager()->GetPackCount(), 1u);

        Camera* camera = engine.GetCameraManager()->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, 10));

        LightManager* lights = engine.GetLightManager();
        lights->SetAmbientColor(Color(0, 0, 0, 1));
        Light* sun = lights->CreateLight();
        sun->type = LightType::Directional;
        sun->direction = Vector3(0, 0, -1);
        // Three different strengths, so that swapped colour channels would show in the box's
        // colour.
        sun->diffuseColor = Color(1.0f, 0.5f, 0.25f, 1);
        sun->ambientColor = Color(0, 0, 0, 1);
        sun->specularColor = Color(0, 0, 0, 1);
        sun->enabled = true;

        Model* box = engine.GetModelManager()->LoadModel("box.mdl", camera, 0);
        ASSERT_NE(box, nullptr);
        box->GetAnimation()->Play();

        // A column of sprites on the left.
        ShaderDescriptor spriteShader(false, "white.tga", "", true);
        SpriteGroup* sprites = engine.GetSpriteGroupManager()->CreateSpriteGroup(4, &spriteShader, camera);
        // The sprites stand at y = -1.5, -0.5, 0.5 and 1.5. The third is the one sampled below.
        for (int i = 0; i < 4; ++i)
            sprites->AddSprite(Vector3(-5.0f, -1.5f + i, 0), 0.6f, Color(0, 0, 1, 1));

        // The effect rises from an emitter to the right of the box.
        ParticleSystem* fx = engine.GetParticleSystemManager()->LoadParticleSystem("fx.psf", camera);
        ASSERT_NE(fx, nullptr);
        // The particles go up from y = -2, which leaves dark space under the emitter for the
        // opposite check.
        const Vector3 emitter(4, -2, 0);
        fx->SetPosition(emitter);
        fx->emitting = true;
        fx->loop = true;

        GUIManager* gui = engine.GetGUIManager();
        gui->SetScreenSize(800.0f, 600.0f);
        ShaderDescriptor fontShader(false, "font.tga", "", true);
        // Font 0 serves both the panel's text and the console.
        ASSERT_NE(gui->GetFontManager()->LoadFont(0, &fontShader, "font.fnt"), nullptr);
        ShaderDescriptor panelShader(false, "panel.tga", "", true);
        const Vector2 panelAt(50, 450), panelSize(300, 100);
        GUIWindow* panel =
            gui->CreateGUIWindow(GUI_WINDOW_SHOWN, panelAt, panelSize, &panelShader, nullptr, Vector2(1, 1));
        ASSERT_NE(panel, nullptr);
        // Takes the panel's model for its picture but has no parent, so its position is on the
        // screen and not within the panel.
        GUIButton* button =
            gui->CreateButton(GUI_WINDOW_SHOWN, Vector2(50, 380), Vector2(120, 40), panel->GetModel(), nullptr);
        ASSERT_NE(button, nullptr);

        // The console as the framework makes it, over the window's texture.
        ShaderDescriptor consoleShader(false, "panel.tga", "", true);
        // Made after font 0 has been loaded, since it names that font by id.
        engine.CreateConsole(engine.GetCaption(), consoleShader, 0, u'_', u']', u'^', "~", 0.95f, 308.0f, 1000.0f);
        Console* console = engine.GetConsole();
        ASSERT_NE(console, nullptr);

        SoundManager* sounds = engine.GetSoundManager();
        Sound* click = sounds->CreateSound("click.wav");
        Sound* music = sounds->CreateSound("music.ogg");
        ASSERT_NE(click, nullptr);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->GetBuffer()->IsStreaming());
        EXPECT_FALSE(click->GetBuffer()->IsStreaming());
        music->SetLoop(true);
        sounds->Play(music, true);

        for (int frame = 0; frame < 100; ++frame) {
            // The console key opens it, again closes it before the picture.
            if (frame == 50 || frame == 80)
                input.keyboard.SetKey(Platform::DIK_GRAVE, true);
            // Down for a single frame, so the press at 80 is a new one and closes what the press
            // at 50 opened.
            if (frame == 51 || frame == 81)
                input.keyboard.SetKey(Platform::DIK_GRAVE, false);
            // Never released again: the key stays down through frame 99, and the picture is
            // expected from the press itself.
            if (frame == 98)
                input.keyboard.SetKey(Platform::DIK_SYSRQ, true);
            engine.BeginFrame();
            // The screen queues its text again every frame.
            panel->AddText(GUI_TEXT_ALIGN_CENTER, 0, Vector2(0, 0), Color(1, 1, 0, 1), u"HELLO", 0.0f, 40.0f);
            if (frame == 10)
                sounds->Play(click, false);
            engine.EndFrame(0);
            // The last frame before the second press; by now the console has had 29 frames, 580
            // ms, to open.
            if (frame == 79) {
                EXPECT_EQ(console->GetState(), Console::OPEN);
            }
            if (frame == 10) {
                EXPECT_EQ(click->GetState(), SoundState::Playing); // the frame's flush started it
            }
            // A fixed 20 ms a frame. The picture is taken 360 ms after the closing press, whatever
            // the machine's real speed.
            Platform::AdvanceManualClockMs(20);
        }
        EXPECT_EQ(music->GetState(), SoundState::Playing);
        EXPECT_FALSE(engine.IsQuitting());
        EXPECT_EQ(console->GetState(), Console::CLOSED);
        // Checked before loading, so that a picture that was not taken is told apart from one that
        // cannot be read.
        ASSERT_TRUE(fs::exists(shot));

        Picture picture(shot);
        ASSERT_TRUE(picture.ok);
        ASSERT_EQ(picture.width, int(WIDTH));
        ASSERT_EQ(picture.height, int(HEIGHT));

        // The clear colour at the corners.
        for (auto corner :
             {std::pair<int, int>{2, 2}, {int(WIDTH) - 3, 2}, {2, int(HEIGHT) - 3}, {int(WIDTH) - 3, int(HEIGHT) - 3}})
            EXPECT_TRUE(IsColor(picture.At(corner.first, corner.second), 0, 0, 0, 8));

        // The box's face toward the light: its texture times the light's colour.
        Vector2 centre;
        // The box reaches from -1 to 1, so z = 1 is the middle of the face toward the camera and
        // the light.
        engine.GetCameraManager()->WorldToScreen(centre, camera, Vector3(0, 0, 1));
        // WorldToScreen counts y from the bottom, the picture counts rows from the top.
        const int cx = int(std::lround(centre.x)), cy = int(HEIGHT) - 1 - int(std::lround(centre.y));
        // Texture 200 times light (1, 0.5, 0.25) gives (200, 100, 50).
        EXPECT_TRUE(IsColor(picture.At(cx, cy), 200, 100, 50, 16));

        // Particles above the emitter and none below it.
        Vector2 source;
        engine.GetCameraManager()->WorldToScreen(source, camera, emitter);
        const int ex = int(std::lround(source.x)), ey = int(HEIGHT) - 1 - int(std::lround(source.y));
        auto green = [](const Pixel& p) { return p.g > 100 && p.r < 80 && p.b < 80; };
        // The area ends ten rows above the emitter and reaches 140 rows up, along the way the
        // particles take.
        EXPECT_GT(picture.Count(ex - 20, ey - 150, 40, 140, green), 50);
        // Starts 30 rows lower, because particles just born at the emitter reach a little below
        // its centre.
        EXPECT_EQ(picture.Count(ex - 40, ey + 30, 80, 60, green), 0);

        // The sprites, blue, left of the box.
        Vector2 sprite;
        engine.GetCameraManager()->WorldToScreen(sprite, camera, Vector3(-5.0f, 0.5f, 0));
        const int sx = int(std::lround(sprite.x)), sy = int(HEIGHT) - 1 - int(std::lround(sprite.y));
        // More than 100 of the 400 pixels around the sprite's centre, which leaves room for
        // rounding and edges.
        EXPECT_GT(picture.Count(sx - 10, sy - 10, 20, 20, [](const Pixel& p) { return p.b > 150 && p.r < 60; }), 100);

        // The window's colour, and yellow glyphs inside its text rectangle.
        const float toPixelsX = WIDTH / gui->GetScreenWidth(), toPixelsY = HEIGHT / gui->GetScreenHeight();
        // The panel's top edge is at GUI 450 + 100 = 550, so the row is 480 - 440 = 40. The window
        // covers 240 by 80 pixels from (40, 40).
        const int wx = int(panelAt.x * toPixelsX), wy = int(HEIGHT - (panelAt.y + panelSize.y) * toPixelsY);
        const int ww = int(panelSize.x * toPixelsX), wh = int(panelSize.y * toPixelsY);
        auto yellow = [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b < 80; };
        EXPECT_GT(picture.Count(wx, wy, ww, wh, yellow), 100);
        EXPECT_EQ(picture.Count(0, 0, int(WIDTH), wy - 4, yellow), 0);
        // Four pixels in from the corner, away from the centred text, the plain fill shows.
        EXPECT_TRUE(IsColor(picture.At(wx + 4, wy + 4), 51, 51, 153, 12));
        // The button below it, a copy of the window's model.
        const int bx = int(60 * toPixelsX), by = int(HEIGHT - 400 * toPixelsY);
        EXPECT_TRUE(IsColor(picture.At(bx, by), 51, 51, 153, 12));
    }
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);

    // Opened after the Engine is gone, because the closing lines are written during its
    // destruction.
    std::ifstream logFile(install.Host("user/vorlane.html"), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("Window destroying:"), std::string::npos);
    EXPECT_NE(log.find("Vorlane Test Log end: "), std::string::npos);
    // The whole log goes into the failure message, so the offending entry can be read there.
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    const std::string ini = install.ReadFile("user/vorlane.ini");
    // The video mode saved by the Engine must match the size the test asked for.
    EXPECT_NE(ini.find("v_mode 640x480x32"), std::string::npos) << ini;
}

} // namespace
