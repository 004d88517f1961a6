// The generated sample data as the game meets it: an Engine whose installation
// folder is the executable's, reading the pack the build wrote beside it,
// draws the sample models, the sparks, a GUI window with a button, texts in
// the fonts of a language's font list, and the console; plays the click and
// streams the theme. The whole run must log no warning and no error: the
// data meets every contract without a fallback.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/Matrix4.h"
#include "support/Picture.h"
#include "support/TempFolder.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICursor.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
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
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// Runs one Engine for a hundred frames over the built sample data, with a manual clock, null sound
// output and a fake keyboard, and judges the result by two screenshots and the log. The helpers
// load the font list, turn world and GUI points into picture pixels, and collect pictures and
// logged problems. The scene is set up first, then the loop presses keys and queues texts, then
// the pictures are sampled at points computed from the same positions. The log is read after the
// Engine's block has ended, since its closing lines are checked too.
const int WIDTH = 640;
const int HEIGHT = 480;
// The GUI has its own units: 800 by 600 on 640 by 480 pixels is a factor of 0.8 on both axes.
const float GUI_WIDTH = 800.0f;
const float GUI_HEIGHT = 600.0f;
const char* const LANGUAGE = "en";

using TestSupport::Holds;
using TestSupport::IsColor;
using TestSupport::Near;
using TestSupport::Picture;
using TestSupport::Pixel;

// Every message the HTML log wrote in the warning or the error colour.
std::vector<std::string> WarningsAndErrors(const std::string& html)
{
    std::vector<std::string> found;
    // One pass for each colour, so the messages come out grouped by colour and not in the order of
    // the log.
    for (const std::string colour : {"#7F7F7F", "#FF0000"}) {
        const std::string open = "<FONT color=\"" + colour + "\">";
        for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
            const size_t start = at + open.size();
            // Without a closing tag the count becomes huge and substr takes the rest of the log,
            // so a cut message is still reported.
            found.push_back(html.substr(start, html.find("</FONT>", start) - start));
        }
    }
    return found;
}

// Holds the platform's clock still for as long as it lives. The destructor brings the real clock
// back even when an ASSERT leaves the test early, so later tests in the process do not inherit a
// stopped one.
struct ManualClock {
    ManualClock() { Platform::UseManualClock(1000ull * 1000000000ull); }
    ~ManualClock() { Platform::UseRealClock(); }
};

// Sends sound to the null output while it lives, and back to SDL on every way out of the test. It
// has to exist before the Engine, which makes its sound manager while being constructed.
struct NullSound {
    NullSound() { Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null); }
    ~NullSound() { Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl); }
};

struct FontList {
    int count = 0;
    // No valid font id until the list has been read.
    int console = -1;
};

// The game's start-up reading of a language's font list: the count, the
// console's font id, then per font its file, textures and metrics.
FontList LoadFonts(FileManager* files, GUIFontManager* fonts, const std::string& code)
{
    // The reads follow the order of the words in the file, and each one moves the position on. A
    // read added, dropped or swapped would shift all values after it.
    FontList list;
    std::unique_ptr<FileTextual> file(files->OpenTextual("data\\ui\\fonts\\" + code + ".ini", false));
    list.count = file->ReadInt();
    list.console = file->ReadInt();
    for (int id = 0; id < list.count; ++id) {
        std::string fontFile, diffuse, opacity;
        file->ReadWord(fontFile, false);
        file->ReadWord(diffuse, false);
        file->ReadWord(opacity, false);
        ShaderDescriptor shader(0);
        MakeSpriteShaderDescriptor(shader, 1, 1, diffuse, opacity, true);
        GUIFont* font = fonts->LoadFont(id, &shader, fontFile);
        // A font that fails to load ends the reading, because its metrics are still unread. The
        // count keeps the number stated in the file, so the caller's check of each id comes upon
        // the missing font.
        if (!font)
            return list;
        font->size = file->ReadFloat();
        font->spaceWidthFactor = file->ReadFloat();
        font->spacingFactor = file->ReadFloat();
        // The alias flag stands before the monospace flag in the file, so it is kept here until
        // both are read.
        const bool aliases = file->ReadBool();
        font->monospace = file->ReadBool();
        if (aliases)
            font->AddLowerCaseAliases();
    }
    return list;
}

// Pixel (x from the left, y from the top) of a world point.
std::pair<int, int> ScreenOf(Engine& engine, Camera* camera, const Vector3& world)
{
    // WorldToScreen counts y from the bottom and pictures count rows from the top, hence the flip:
    // y 0 becomes row 479.
    Vector2 at;
    engine.GetCameraManager()->WorldToScreen(at, camera, world);
    return {int(std::lround(at.x)), HEIGHT - 1 - int(std::lround(at.y))};
}

// Pixel of a GUI point (GUI y grows upward).
std::pair<int, int> ScreenOf(const Vector2& gui)
{
    // Point (40, 30) becomes x = 32 and row 479 - 24 = 455.
    return {int(gui.x * WIDTH / GUI_WIDTH), HEIGHT - 1 - int(gui.y * HEIGHT / GUI_HEIGHT)};
}

std::set<fs::path> Pictures(const fs::path& folder)
{
    std::set<fs::path> found;
    // With an error code the iterator does not throw. A folder that does not exist yet simply
    // gives an empty set.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("picture", 0) == 0)
            found.insert(entry.path());
    return found;
}

TEST(EngineSamples, TheGeneratedDataRunsAWholeSceneWithoutAWarning)
{
    // These three outlive the Engine, which is made and destroyed in the inner block below.
    ManualClock clock;
    NullSound silence;
    TempFolder user;

    const std::string install = Platform::GetExecutableFolder();
    // The engine takes the Windows form of the path, std::filesystem the host's.
    const fs::path hostInstall = Platform::HostPathFor(install);
    ASSERT_TRUE(fs::exists(hostInstall / "data" / "pack0.pak")) << "the build writes the sample data beside the tests";
    const fs::path captures = hostInstall / "ScreenCaptures";
    // Screenshots land in the installation folder, which other runs share. The pictures already
    // there are noted so that the new ones can be told apart.
    const std::set<fs::path> picturesBefore = Pictures(captures);

    EngineSettings settings;
    settings.title = "Vorlane";
    settings.version = 100;
    settings.installPath = install;
    settings.saveConfig = true;
    settings.applicationName = "vorlane";
    settings.logToFile = true;
    // Log and configuration go to the temporary folder, so what is read back at the end comes from
    // this run.
    settings.logFolder = user.Win();
    settings.logName = "vorlane";
    settings.configFolder = user.Win();
    settings.packFolder = "Data";
    settings.iconId = 101;
    // Gives "640x480x32", the text expected in the saved configuration at the end.
    settings.defaultVideoMode = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x32";
    settings.defaultFullscreen = false;
    settings.centerWindow = true;

    // The fake device and its override come before the Engine, so they are in place when it looks
    // for input and are still there when it shuts down.
    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput(&input);
    // Declared outside the Engine's block because the files are removed after it.
    std::vector<fs::path> shots;
    {
        Engine engine(settings);
        ASSERT_EQ(engine.GetFileManager()->GetPackCount(), 1u);
        ASSERT_NE(engine.GetSoundManager(), nullptr);

        Camera* camera = engine.GetCameraManager()->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, 6));
        LightManager* lights = engine.GetLightManager();
        // With black ambient light, what the sun does not reach adds no brightness of its own.
        lights->SetAmbientColor(Color(0, 0, 0, 1));
        Light* sun = lights->CreateLight();
        sun->type = LightType::Directional;
        // The light travels along -z, away from the camera at z = 6, so the faces turned to the
        // camera are the lit ones. The pixel checks sample those faces.
        sun->direction = Vector3(0, 0, -1);
        sun->diffuseColor = Color(1, 1, 1, 1);
        sun->ambientColor = Color(0, 0, 0, 1);
        sun->specularColor = Color(0, 0, 0, 1);
        sun->enabled = true;

        // The static crate in the middle, the breathing sphere left of it,
        // the skinned bar right of it.
        ModelManager* models = engine.GetModelManager();
        Model* box = models->LoadModel("samples\\box\\box.mlf", camera, 0);
        Model* pulse = models->LoadModel("samples\\pulse\\pulse.mlf", camera, 0);
        Model* bender = models->LoadModel("samples\\bender\\bender.mlf", camera, 0);
        ASSERT_TRUE(box && pulse && bender);
        EXPECT_EQ(pulse->GetAnimation()->GetFrameCount(), 16u);
        EXPECT_NE(bender->GetSkeleton(), nullptr);
        // The same vectors place the models here and give the sample points later, so moving a
        // model moves its check as well.
        const Vector3 pulseAt(-2.2f, 0, 0), benderAt(2.2f, -0.6f, 0);
        pulse->worldMatrix = Matrix4::MakeTranslation(pulseAt);
        bender->worldMatrix = Matrix4::MakeTranslation(benderAt);
        pulse->GetAnimation()->Play();
        bender->GetAnimation()->Play();

        ParticleSystem* sparks =
            engine.GetParticleSystemManager()->LoadParticleSystem("samples\\sparks\\sparks.psf", camera);
        ASSERT_NE(sparks, nullptr);
        const Vector3 emitter(0, 2.0f, 0);
        sparks->SetPosition(emitter);
        sparks->emitting = true;
        sparks->loop = true;

        GUIManager* gui = engine.GetGUIManager();
        // Has to agree with the constants that ScreenOf divides by, or the GUI checks would look
        // at the wrong pixels.
        gui->SetScreenSize(GUI_WIDTH, GUI_HEIGHT);
        const FontList fonts = LoadFonts(engine.GetFileManager(), gui->GetFontManager(), LANGUAGE);
        EXPECT_EQ(fonts.count, 12);
        // Ids run from 0 to 11, so the console has the last font.
        EXPECT_EQ(fonts.console, 11);
        for (int id = 0; id < fonts.count; ++id) {
            ASSERT_NE(gui->GetFontManager()->GetFont(id), nullptr) << id;
            EXPECT_GT(gui->GetFontManager()->GetFont(id)->GetGlyphCount(), 90u) << id;
        }

        GUITextManager* texts = gui->GetTextManager();
        for (const char* group : {"game_title", "common"})
            texts->LoadTextFile(std::string("ui\\texts\\") + LANGUAGE + "\\" + group + ".ini");
        EXPECT_EQ(texts->GetText("GAME_TITLE"), u"Vorlane");
        const std::u16string sample = texts->GetText("SAMPLE_TEXT");
        // Without the real text the width and glyph checks further down would measure a
        // placeholder.
        ASSERT_NE(sample, u"UNKNOWN");

        // A panel with a text rectangle and, inside it, a button whose
        // picture is the first of the sheet's four.
        ShaderDescriptor panelShader(0), buttonShader(0), cursorShader(0), consoleShader(0);
        MakeSpriteShaderDescriptor(panelShader, 1, 1, "samples\\gui\\panel.tga", "32bit", true);
        MakeSpriteShaderDescriptor(buttonShader, 4, 1, "samples\\gui\\button.tga", "32bit", true);
        MakeSpriteShaderDescriptor(cursorShader, 1, 1, "samples\\gui\\cursor.tga", "32bit", true);
        MakeSpriteShaderDescriptor(consoleShader, 1, 1, "ui\\console\\console.jpg", "32bit", true);
        const Vector2 panelAt(40, 30), panelSize(560, 180);
        GUIWindow* panel =
            gui->CreateGUIWindow(GUI_WINDOW_SHOWN, panelAt, panelSize, &panelShader, nullptr, Vector2(1, 1));
        ASSERT_NE(panel, nullptr);
        panel->textRectEnabled = 1;
        // The rectangle leaves 20 units on each side of the 560 wide panel. It starts at 80, above
        // the button, whose top is at 16 + 48 = 64.
        panel->textRectOffset = Vector2(20, 80);
        panel->textRectSize = Vector2(520, 80);
        // Made without the shown flag and only one unit in size: it exists to lend its model to
        // the button.
        GUIWindow* buttonPicture =
            gui->CreateGUIWindow(0, Vector2(0, 0), Vector2(1, 1), &buttonShader, nullptr, Vector2(1, 1));
        ASSERT_NE(buttonPicture, nullptr);
        const Vector2 buttonAt(20, 16), buttonSize(160, 48);
        GUIButton* button = gui->CreateButton(GUI_WINDOW_SHOWN, buttonAt, buttonSize, buttonPicture->GetModel(), panel);
        ASSERT_NE(button, nullptr);
        const int textFont = 1;
        // The sample text must fit into the 520 units on a single line.
        EXPECT_LT(gui->GetFontManager()->GetFont(textFont)->MeasureText(sample, 0, -1).x, panel->textRectSize.x);

        // The drawn cursor, parked over empty space on the right.
        GUICursor* cursor = gui->CreateCursor(&cursorShader, 40.0f);
        ASSERT_NE(cursor, nullptr);
        cursor->visible = 1;
        // Pixels from the top left, not GUI units. The panel ends at x = 480, and the 32 pixels
        // searched for the arrow end at 592, inside the picture.
        const int cursorX = 560, cursorY = 200;
        engine.GetControls()->SetCursorPosition(Vector2(float(cursorX), float(cursorY)));

        engine.CreateConsole(engine.GetCaption(), consoleShader, fonts.console, u'_', u']', u'^', "~", 0.95f, 308.0f,
                             1000.0f);
        Console* console = engine.GetConsole();
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(console->GetFont(), gui->GetFontManager()->GetFont(fonts.console));

        SoundManager* sounds = engine.GetSoundManager();
        Sound* click = sounds->CreateSound("samples\\sounds\\click.wav");
        Sound* theme = sounds->CreateSound("samples\\music\\theme.ogg");
        ASSERT_TRUE(click && theme);
        // The short click is held in memory and the theme is streamed, so both kinds of buffer are
        // covered.
        EXPECT_FALSE(click->GetBuffer()->IsStreaming());
        EXPECT_TRUE(theme->GetBuffer()->IsStreaming());
        theme->SetLoop(true);
        sounds->Play(theme, true);

        // Frame 55 comes 700 ms after the key that opens the console, frame 98 comes 560 ms after
        // the one that closes it. The console needs that time to finish its slide.
        const std::set<int> printScreenFrames = {55, 98};
        for (int frame = 0; frame < 100; ++frame) {
            // The console key opens it; the first picture shows it open, the
            // second after the key closed it again.
            if (frame == 20 || frame == 70)
                input.keyboard.SetKey(Platform::DIK_GRAVE, true);
            // Released a frame later, so that the second press counts as a new one.
            if (frame == 21 || frame == 71)
                input.keyboard.SetKey(Platform::DIK_GRAVE, false);
            // Down for one frame at a time, which makes two separate presses and two pictures. The
            // keys are set before BeginFrame so that this frame sees them.
            input.keyboard.SetKey(Platform::DIK_SYSRQ, printScreenFrames.count(frame) != 0);
            engine.BeginFrame();
            // Texts are queued anew in every frame, between BeginFrame and EndFrame. Both use the
            // panel's rectangle, the title at its top and the sample at its bottom.
            panel->AddTextByKey(GUI_TEXT_ALIGN_LEFT | GUI_TEXT_ALIGN_TOP, 7, Vector2(0, 0), Color(1, 1, 0, 1),
                                "GAME_TITLE");
            panel->AddTextByKey(GUI_TEXT_ALIGN_LEFT | GUI_TEXT_ALIGN_BOTTOM, textFont, Vector2(0, 0), Color(1, 1, 0, 1),
                                "SAMPLE_TEXT");
            if (frame == 10)
                sounds->Play(click, false);
            engine.EndFrame(0);
            if (frame == 10) {
                EXPECT_EQ(click->GetState(), SoundState::Playing); // the frame's flush started it
            }
            if (frame == 55) {
                EXPECT_EQ(console->GetState(), Console::OPEN);
            }
            // Time moves by exactly 20 ms a frame, two seconds in all, so animation, sparks and
            // console do not depend on the speed of the machine.
            Platform::AdvanceManualClockMs(20);
        }
        EXPECT_EQ(console->GetState(), Console::CLOSED);
        EXPECT_EQ(theme->GetState(), SoundState::Playing);
        EXPECT_FALSE(engine.IsQuitting());

        const std::set<fs::path> picturesAfter = Pictures(captures);
        // set_difference needs sorted ranges, which std::set provides. The result is sorted by
        // path too, and the code below takes the first path as the earlier picture.
        std::set_difference(picturesAfter.begin(), picturesAfter.end(), picturesBefore.begin(), picturesBefore.end(),
                            std::back_inserter(shots));
        ASSERT_EQ(shots.size(), 2u);
        const Picture open(shots[0]), closed(shots[1]);
        ASSERT_TRUE(open.ok && closed.ok);
        ASSERT_EQ(closed.width, WIDTH);
        ASSERT_EQ(closed.height, HEIGHT);

        // The clear colour at the corners.
        for (auto corner : {std::pair<int, int>{2, 2}, {WIDTH - 3, 2}, {2, HEIGHT - 3}, {WIDTH - 3, HEIGHT - 3}})
            EXPECT_TRUE(IsColor(closed.At(corner.first, corner.second), 0, 0, 0, 8));

        // The crate's face toward the light, halfway between its brace and its
        // border: the wood's gradient.
        const auto crate = ScreenOf(engine, camera, Vector3(0, -0.25f, 0.5f));
        EXPECT_TRUE(Holds(
            closed.Mean(crate.first, crate.second, 2),
            [](const Pixel& p) {
                return p.r >= 160 && p.r <= 235 && p.g >= 105 && p.g <= 185 && p.b >= 50 && p.b <= 120 && p.r > p.g &&
                       p.g > p.b;
            },
            "the crate's wood"));
        // The sphere faces the camera with its light blue pole.
        const auto sphere = ScreenOf(engine, camera, pulseAt + Vector3(0, 0, 0.6f));
        EXPECT_TRUE(Holds(
            closed.Mean(sphere.first, sphere.second, 2),
            [](const Pixel& p) { return p.b >= 170 && p.b > p.r + 40 && p.g > p.r; }, "the sphere's blue"));
        // The bar's lower half stands still: green to yellow checks.
        const auto bar = ScreenOf(engine, camera, benderAt + Vector3(0, 0.3f, 0.15f));
        // Green and yellow both have high green and low blue, so the test holds whichever check
        // the point falls on.
        EXPECT_TRUE(Holds(
            closed.Mean(bar.first, bar.second, 1), [](const Pixel& p) { return p.g >= 90 && p.g > p.b + 30; },
            "the bar's green"));

        // Sparks, warm and bright, about the emitter above the crate.
        const auto source = ScreenOf(engine, camera, emitter);
        // A square of 80 pixels around the emitter; more than 40 of its 6400 must be warm, since
        // single sparks move about.
        EXPECT_GT(closed.Count(source.first - 40, source.second - 40, 80, 80,
                               [](const Pixel& p) { return p.r > 150 && p.g > 90 && p.r >= p.b + 40; }),
                  40);

        // The panel's fill, the button's normal picture, yellow glyphs inside
        // the text rectangle and none outside the panel.
        const auto panelFill = ScreenOf(panelAt + Vector2(panelSize.x - 60, 40));
        EXPECT_TRUE(IsColor(closed.Mean(panelFill.first, panelFill.second, 1), 35, 49, 84, 14));
        // The button's place is relative to its panel, so both offsets are added: (140, 70), pixel
        // (112, 423).
        const auto buttonCentre = ScreenOf(panelAt + buttonAt + buttonSize * 0.5f);
        EXPECT_TRUE(IsColor(closed.Mean(buttonCentre.first, buttonCentre.second, 1), 70, 110, 190, 14));
        auto yellow = [](const Pixel& p) { return p.r > 180 && p.g > 180 && p.b < 50; };
        // The top edge is the offset plus the height, as GUI y grows upward: (60, 190) becomes
        // pixel (48, 327), and the rectangle measures 416 by 64 pixels.
        const auto rectTopLeft = ScreenOf(panelAt + panel->textRectOffset + Vector2(0, panel->textRectSize.y));
        const int rectW = int(panel->textRectSize.x * WIDTH / GUI_WIDTH);
        const int rectH = int(panel->textRectSize.y * HEIGHT / GUI_HEIGHT);
        EXPECT_GT(closed.Count(rectTopLeft.first, rectTopLeft.second, rectW, rectH, yellow), 200);
        const auto panelTop = ScreenOf(panelAt + Vector2(0, panelSize.y));
        // The panel's top edge is row 311; the search stops two rows before it.
        EXPECT_EQ(closed.Count(0, 0, WIDTH, panelTop.second - 2, yellow), 0);

        // The cursor's white arrow hangs below and right of its point.
        EXPECT_GT(
            closed.Count(cursorX, cursorY, 32, 32, [](const Pixel& p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
            30);

        // The open console covers the top with its dark blue background and
        // shows the log in its font; the scene stays below it.
        const int consoleRows = int(308.0f * HEIGHT / GUI_HEIGHT);
        const int consoleBlue = open.Count(0, 0, WIDTH, consoleRows - 4, [](const Pixel& p) {
            return p.b >= 30 && p.b <= 100 && p.b > p.r + 20 && p.r < 40;
        });
        // More than half must be background, which leaves room for the lines of the log.
        EXPECT_GT(consoleBlue, WIDTH * (consoleRows - 4) / 2);
        EXPECT_GT(open.Count(0, 0, WIDTH, consoleRows - 4,
                             [](const Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; }),
                  100);
        // The bottom corner lies below the console and must still show the clear colour.
        EXPECT_TRUE(IsColor(open.At(2, HEIGHT - 3), 0, 0, 0, 8));
    }

    // Read after the block, because the Engine writes the end of the log while it is destroyed.
    const std::string log = user.ReadFile("vorlane.html");
    EXPECT_NE(log.find("Window destroying:"), std::string::npos);
    EXPECT_NE(log.find("Vorlane Log end: "), std::string::npos);
    std::string problems;
    // Joined into one string, so that a failure prints the messages themselves.
    for (const std::string& line : WarningsAndErrors(log))
        problems += line + "\n";
    EXPECT_EQ(problems, "");
    // The same question asked by wording, in case a message comes in another colour.
    EXPECT_EQ(log.find("Warning: "), std::string::npos);
    EXPECT_EQ(log.find("Error: "), std::string::npos);
    EXPECT_NE(user.ReadFile("vorlane.ini").find("v_mode 640x480x32"), std::string::npos);

    std::error_code ignored;
    // Removes just this run's pictures. A failed removal does not matter, as the next run notes
    // what it finds.
    for (const fs::path& shot : shots)
        fs::remove(shot, ignored);
}

} // namespace
