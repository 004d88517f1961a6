// The board's generated models as the player sees them: the frame counts
// their clips need, and the five item types drawn side by side on Mesa,
// told apart by colour and by outline alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FileManager.h"
#include "engine/core/Matrix4.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;

namespace {

// The same two numbers build the video mode string and index the captured pixels, so window and
// picture arithmetic change together. The width divides evenly by five, giving 128 pixels for each
// item's column.
const int WIDTH = 640;
const int HEIGHT = 480;

// First holds channel sums over an item's pixels, then each channel's share of the total. The
// fields take pixel bytes 0, 1 and 2 in that order; the comparison treats all three alike, so
// channel order does not affect it.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Gives each test its own Engine on a hand-driven clock, with null sound output, fake input and a
// temporary folder for log and configuration, so no state carries over in the engine between
// tests.
class GameObjectsLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the engine is built, so the engine never sees real time; from here time moves
        // only when a test advances it.
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        const std::string install = Platform::GetExecutableFolder();
        // A failed assertion here leaves SetUp with engine still null. GoogleTest then skips the
        // test body but still runs TearDown, where resetting the null pointer does nothing.
        ASSERT_TRUE(std::filesystem::exists(Platform::HostPathFor(install) + "/data/pack0.pak"));
        EngineSettings settings;
        settings.title = "Vorlane";
        settings.version = 100;
        settings.installPath = install;
        settings.applicationName = "vorlane";
        settings.logFolder = user.Win();
        settings.logName = "vorlane";
        settings.configFolder = user.Win();
        settings.packFolder = "Data";
        // Gives "640x480x32". The capture checked below has 24 bits per pixel all the same, so
        // pixel arithmetic must follow the capture, not this depth.
        settings.defaultVideoMode = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x32";
        engine = std::make_unique<Engine>(settings);
        // Drops whatever start-up logged, so Complaints reports only what the test itself causes.
        engine->GetMessageManager()->ClearRecords();
    }
    void TearDown() override
    {
        // The engine goes first, while the null sound output and the manual clock it was started
        // with are still in place.
        engine.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }

    // Takes a path below game_objects with backslashes. The tests never delete the returned model.
    Model* Load(const std::string& name, uint32_t flags = 0)
    {
        return engine->GetModelManager()->LoadModel("game_objects\\" + name, nullptr, flags);
    }

    // Joins the text of every record of type Warning or above, one per line. This relies on
    // MessageType being ordered by severity. Comparing the result with an empty string makes a
    // failing test print the messages themselves.
    std::string Complaints() const
    {
        std::string text;
        MessageManager* log = engine->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).type >= MessageType::Warning)
                text += log->GetRecord(i).text + "\n";
        return text;
    }

    // Declaration order matters: the override keeps the address of input, so input must come first
    // and outlive it. Members are destroyed in reverse, so the engine would go before the folder
    // and the input it uses.
    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput{&input};
    TempFolder user;
    std::unique_ptr<Engine> engine;
};

TEST_F(GameObjectsLook, ClipsHaveTheFramesTheBoardPlays)
{
    uint32_t itemFrames = 0;
    for (int n = 0; n < 5; ++n) {
        const std::string name = "pumpkin\\pumpkin_" + std::to_string(n);
        // Overwritten on each pass, so after the loop it holds the count of pumpkin_4, which is
        // the one the shadow's clip must equal.
        itemFrames = Load(name + ".mlf")->GetAnimation()->GetFrameCount();
        EXPECT_GE(itemFrames, 81u) << name;
        EXPECT_GE(Load(name + "_disapper.mlf")->GetAnimation()->GetFrameCount(), 16u) << name;
    }
    EXPECT_EQ(Load("shadow\\shadow.mlf")->GetAnimation()->GetFrameCount(), itemFrames);
    EXPECT_GE(Load("cell\\cell_select.mlf")->GetAnimation()->GetFrameCount(), 51u);
    // More than one frame is enough here: it tells a moving clip from a still model.
    EXPECT_GT(Load("cell\\cell_block.mlf")->GetAnimation()->GetFrameCount(), 1u);
    EXPECT_GT(Load("cell\\cell_block_destroy.mlf")->GetAnimation()->GetFrameCount(), 1u);
    for (const char* bonus : {"item_destruction", "combination_destruction", "color_destruction"})
        EXPECT_GT(Load(std::string("bonuses\\") + bonus + ".mlf")->GetAnimation()->GetFrameCount(), 1u) << bonus;
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameObjectsLook, TheFiveItemTypesDifferInColourAndOutline)
{
    Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
    // The pixel test expects item n inside column n of the picture, so this distance, the 20 unit
    // spacing and the column width belong together.
    camera->SetPosition(Vector3(0, 0, 75));
    LightManager* lights = engine->GetLightManager();
    // Without ambient light, faces turned away from the sun could come out black and drop out of
    // the outlines measured below.
    lights->SetAmbientColor(Color(0.3f, 0.3f, 0.3f, 1));
    Light* sun = lights->CreateLight();
    sun->type = LightType::Directional;
    sun->direction = Vector3(0.3f, -0.4f, -1);
    sun->diffuseColor = Color(1, 1, 1, 1);
    sun->enabled = true;

    // Loaded once and posed again for each view. The index is also the item's number and its
    // column in the picture.
    std::vector<Model*> items;
    for (int n = 0; n < 5; ++n)
        items.push_back(Load("pumpkin\\pumpkin_" + std::to_string(n) + ".mlf"));

    // Items stand with z up, 20 units apart as on the board, seen a little
    // from above and as the board's three-dimensional view sees them (40
    // degrees from straight down), each turned as the board may turn them.
    const struct {
        float tilt, yaw;
    } views[] = {{-1.2f, 0.0f}, {-0.7f, 0.0f}, {-0.7f, 0.5f}, {-0.7f, 1.1f}};
    for (const auto& view : views) {
        // Adds the view's angles to any failure reported inside this pass of the loop.
        SCOPED_TRACE("tilt " + std::to_string(view.tilt) + ", yaw " + std::to_string(view.yaw));
        for (int n = 0; n < 5; ++n) {
            Model* item = items[size_t(n)];
            // The product acts from right to left: the item turns about its own z axis, is tilted,
            // and only then moves to its place, so yaw never swings it out of its column. Item 0
            // lands at x -40, item 2 at 0 and item 4 at 40.
            item->worldMatrix = Matrix4::MakeTranslation(Vector3(-40.0f + 20.0f * float(n), -6, 0)) *
                                Matrix4::MakeRotation(Vector3(1, 0, 0), view.tilt) *
                                Matrix4::MakeRotation(Vector3(0, 0, 1), view.yaw);
            // The box keeps a transform of its own, so it must be updated whenever worldMatrix
            // changes or it would stay at the previous pose.
            item->box.SetTransform(item->worldMatrix);
        }
        // Moves the clock 60 ms per view. It is not set back between views, so each later view is
        // drawn at a later time.
        for (int frame = 0; frame < 3; ++frame) {
            engine->BeginFrame();
            engine->EndFrame(0);
            Platform::AdvanceManualClockMs(20);
        }
        Image picture;
        engine->GetScreenCapture()->CaptureWindow(&picture);
        // These two checks guard the indexing below, which assumes 640 pixels per row and three
        // bytes per pixel.
        ASSERT_EQ(picture.GetWidth(), uint32_t(WIDTH));
        ASSERT_EQ(picture.GetBitsPerPixel(), 24u);
        // Pictures are saved only when this variable is set. Angles are written in tenths, so tilt
        // -0.7 with yaw 1.1 becomes items_-7_11.bmp and no view overwrites another.
        if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
            ImageFile::Save(picture, engine->GetFileManager(),
                            Platform::ToWindowsPath(keep) + "\\items_" + std::to_string(int(view.tilt * 10)) + "_" +
                                std::to_string(int(view.yaw * 10)) + ".bmp");

        // Per item: the mean colour of its pixels and its outline as a mask in
        // its own column of the picture, both against the black clear colour.
        const int column = WIDTH / 5;
        std::vector<Rgb> colours(5);
        // Masks use coordinates within the column, not the picture, so the same index means the
        // same spot for every item and two outlines can be compared directly.
        std::vector<std::vector<bool>> masks(5, std::vector<bool>(size_t(column * HEIGHT), false));
        std::vector<int> areas(5, 0);
        const uint8_t* pixels = picture.GetPixels();
        for (int n = 0; n < 5; ++n)
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < column; ++x) {
                    // For item 2, x 10 and y 1 the pixel number is 640 + 2 * 128 + 10 = 906, so
                    // its bytes start at 2718.
                    const uint8_t* p = pixels + (size_t(y) * WIDTH + size_t(n * column + x)) * 3;
                    // Bytes 8, 8, 7 add up to 23 and count as background; 8, 8, 8 reach 24 and
                    // count as the item.
                    if (int(p[0]) + p[1] + p[2] < 24)
                        continue;
                    masks[size_t(n)][size_t(y * column + x)] = true;
                    ++areas[size_t(n)];
                    colours[size_t(n)].r += p[0];
                    colours[size_t(n)].g += p[1];
                    colours[size_t(n)].b += p[2];
                }
        for (int n = 0; n < 5; ++n) {
            // Besides proving the item is visible, this keeps both later divisions away from zero:
            // every counted pixel adds at least 24 to the sum and one entry to the mask.
            ASSERT_GT(areas[size_t(n)], 300) << "item " << n << " is not drawn";
            Rgb& c = colours[size_t(n)];
            const float sum = c.r + c.g + c.b;
            // Sums in the ratio 200, 100, 100 become 0.5, 0.25, 0.25, and a darker item of the
            // same tint gives the same shares.
            c = Rgb{c.r / sum, c.g / sum, c.b / sum}; // hue-like: brightness divided out
        }
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) {
                const Rgb& p = colours[size_t(a)];
                const Rgb& q = colours[size_t(b)];
                // Ranges from 0 for equal shares to 2. Shares of 0.5, 0.25, 0.25 against 0.4,
                // 0.35, 0.25 give 0.2 and pass; against 0.45, 0.3, 0.25 they give 0.1 and fail.
                const float distance = std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
                EXPECT_GT(distance, 0.12f) << "items " << a << " and " << b << " share a colour";
                // Shared pixels divided by pixels covered by either item: 1 means identical
                // outlines. With 1000 covered, 700 shared passes and 900 fails.
                int both = 0, either = 0;
                for (size_t i = 0; i < masks[0].size(); ++i) {
                    both += masks[size_t(a)][i] && masks[size_t(b)][i];
                    either += masks[size_t(a)][i] || masks[size_t(b)][i];
                }
                EXPECT_LT(float(both) / float(either), 0.8f) << "items " << a << " and " << b << " share an outline";
            }
    }
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameObjectsLook, CellDecorationsAndBonusesAreDrawn)
{
    Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
    camera->SetPosition(Vector3(0, 0, 75));
    LightManager* lights = engine->GetLightManager();
    lights->SetAmbientColor(Color(0.3f, 0.3f, 0.3f, 1));
    Light* sun = lights->CreateLight();
    sun->type = LightType::Directional;
    sun->direction = Vector3(0.3f, -0.4f, -1);
    sun->diffuseColor = Color(1, 1, 1, 1);
    sun->enabled = true;

    // One column each, on a cell: the lock, the selection ring, the pointer,
    // then an item under each bonus.
    const char* const decorations[6] = {"cell\\cell_block.mlf",
                                        "cell\\cell_select.mlf",
                                        "cell\\cell_tip.mlf",
                                        "bonuses\\item_destruction.mlf",
                                        "bonuses\\combination_destruction.mlf",
                                        "bonuses\\color_destruction.mlf"};
    // Keeps only the six models to be hidden one at a time; cells and items stay in the picture
    // throughout.
    std::vector<Model*> decoration;
    for (int n = 0; n < 6; ++n) {
        const Matrix4 at = Matrix4::MakeTranslation(Vector3(-50.0f + 20.0f * float(n), -14, 0)) *
                           Matrix4::MakeRotation(Vector3(1, 0, 0), -1.1f);
        // The cell is loaded again for each column because each one needs its own matrix.
        std::vector<Model*> models = {Load("cell\\cell.mlf"), Load(decorations[n])};
        decoration.push_back(models[1]);
        // Columns 3, 4 and 5 get pumpkin_1, pumpkin_2 and pumpkin_3, placed with the same matrix
        // as their bonus and cell.
        if (n >= 3)
            models.push_back(Load("pumpkin\\pumpkin_" + std::to_string(n - 2) + ".mlf"));
        for (Model* model : models) {
            model->worldMatrix = at;
            model->box.SetTransform(at);
        }
    }
    for (int frame = 0; frame < 3; ++frame) {
        engine->BeginFrame();
        engine->EndFrame(0);
        Platform::AdvanceManualClockMs(20);
    }
    Image picture;
    engine->GetScreenCapture()->CaptureWindow(&picture);
    if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
        ImageFile::Save(picture, engine->GetFileManager(), Platform::ToWindowsPath(keep) + "\\cells.bmp");
    // Each decoration shows: hiding it leaves a different picture.
    const std::vector<uint8_t> all(picture.GetPixels(), picture.GetPixels() + picture.GetDataSize());
    for (Model* model : decoration) {
        // Clearing this flag takes the model out of the drawing and setting it again below
        // restores it, so each capture lacks exactly one decoration.
        model->ClearFlags(0x40000);
        engine->BeginFrame();
        engine->EndFrame(0);
        Image without;
        engine->GetScreenCapture()->CaptureWindow(&without);
        EXPECT_FALSE(std::equal(all.begin(), all.end(), without.GetPixels())) << model->GetName();
        model->SetFlags(0x40000);
    }
    EXPECT_EQ(Complaints(), "");
}

// The dialog figure shown at a level's end stands in the 800 by 600 GUI space
// (the screens scale it to any window) wholly inside the screen, clear of the
// big window's frame on its right and of the souls bar on its left, with its
// whole picture: a gesture may reach the picture's edge.
TEST_F(GameObjectsLook, TheDialogFigureStandsClearOfTheBigWindowAndTheSoulsBar)
{
    // Takes the full path, since these models lie outside the folder Load prefixes. It uses the
    // untransformed local bounds, so the positions compared are those stored in the models, and no
    // frame needs to be drawn.
    auto box = [&](const std::string& name) {
        Model* model = engine->GetModelManager()->LoadModel(name, nullptr, 0);
        return BoundingBox(model->box.localMin, model->box.localMax);
    };
    const BoundingBox figure = box("ui\\menus\\character\\character_1.mlf");
    const BoundingBox frame = box("ui\\menus\\models\\big_window\\window.mlf");
    const BoundingBox souls = box("ui\\menus\\models\\game_logic\\mana_background.mlf");
    EXPECT_GT(figure.localMax.x - figure.localMin.x, 60.0f) << "the figure should stay big enough to read";
    // Together with the next check this fixes the order from left to right: souls bar, figure,
    // window frame. Both are strict, so even touching edges fail.
    EXPECT_LT(figure.localMax.x, frame.localMin.x);
    EXPECT_GT(figure.localMin.x, souls.localMax.x);
    EXPECT_GE(figure.localMin.y, 0.0f);
    EXPECT_LE(figure.localMax.y, 600.0f);
    EXPECT_EQ(Complaints(), "");
}

} // namespace
