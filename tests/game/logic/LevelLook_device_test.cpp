// Sample levels played for a few seconds on Mesa through the level logic:
// their camera, items, shadows, border, environment, lights and the
// tutorial's pointer. The checks ask that the board stands out from its
// surroundings, that its items show in several colours, that a shadow darkens
// only under its blob and that the pointer shows over its cell.
// KESTREL_KEEP_PICTURES=<folder> keeps the pictures for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/Model.h"
#include "framework/sound/SoundPlayer.h"
#include "game/LookRig.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/ItemManager.h"
#include "game/board/Shadow.h"
#include "game/logic/GameLogic.h"
#include "game/data/GameLogicData.h"
#include "game/logic/Tutorial.h"
#include "game/screens/level/GUIGameLogicTextManager.h"

using namespace KestrelEngine;
using namespace Vorlane;
using LookTest::Pixel;

namespace {

// The sample data's shadow quad is 20 units wide; its blob is clear beyond
// 9.4 units from the centre (10.2 as the items' idle clip swells it), so
// points 11 units out towards the corners lie on the quad where it is clear.
constexpr float SHADOW_CLEAR = 10.6f;
constexpr float SHADOW_CORNER = 11.0f;
// The sample boards' cell pitch and the items' height.
constexpr float CELL_PITCH = 20.0f;
constexpr float ITEM_HEIGHT = 14.0f;

struct Point {
    int x = -1, y = -1;
    bool IsIn(const LookTest::Shot& shot) const { return x >= 0 && y >= 0 && x < shot.width && y < shot.height; }
};

class LevelLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(rig.Start(640, 480));
        engine = rig.engine.get();
        engine->GetConfig()->Register("g_camera_type", VariableType::Int, false, true, &cameraType, "1", false);
        engine->GetConfig()->Register("g_camera_value", VariableType::Float, false, true, &cameraValue, "1", false);
        sounds = std::make_unique<GameFramework::SoundPlayer>(engine, 1.0f, 1.0f);
        gameData = rig.MakeGameData();
        levels = std::make_unique<LevelManager>(engine);
        profiles = std::make_unique<ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(), sounds.get(),
                                                    rig.user.Win("profiles"));
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Looker"), false);
    }
    void TearDown() override
    {
        logic.reset();
        levelData.reset();
        EXPECT_EQ(rig.Complaints(), "");
    }

    void Play(uint32_t stage, uint32_t level)
    {
        levelData =
            std::make_unique<GameLogicData>(engine, "en", levels->GetStage(stage), levels->GetLevel(stage, level));
        levelData->Load();
        SetRandomSeed(3);
        logic = std::make_unique<GameLogic>(
            engine, profiles.get(), sounds.get(), gameData, levelData.get(), levels->GetStage(stage),
            levels->GetLevel(stage, level), 3, nullptr, [this](KestrelEngine::GUIWindow* parent) {
                return std::make_unique<Vorlane::GUIGameLogicTextManager>(engine, parent);
            });
        rig.update = [this] { logic->Update(); };
    }

    // Where a world point lands in the picture (x from the left, y from the
    // top); the camera's matrices are laid out for row vectors.
    Point Project(const Vector3& world, const LookTest::Shot& shot) const
    {
        const Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
        const float p[4] = {world.x, world.y, world.z, 1.0f};
        float v[4] = {}, c[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                v[j] += p[i] * camera->GetView()[i * 4 + j];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                c[j] += v[i] * camera->GetProjection()[i * 4 + j];
        if (c[3] <= 0.0f)
            return Point{};
        return Point{int((c[0] / c[3] + 1.0f) * 0.5f * float(shot.width)),
                     int((1.0f - c[1] / c[3]) * 0.5f * float(shot.height))};
    }

    LookTest::LookRig rig;
    Engine* engine = nullptr;
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    GameData* gameData = nullptr;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<ProfileManager> profiles;
    std::unique_ptr<GameLogicData> levelData;
    std::unique_ptr<GameLogic> logic;
};

TEST_F(LevelLook, TheLargestSampleBoardIsDrawnWithItsItemsAndEnvironment)
{
    // The level with the most cells.
    uint32_t stage = 0, level = 0;
    size_t most = 0;
    for (uint32_t s = 0; s < levels->GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels->GetStage(s)->levelCount; ++l) {
            GameLogicData probe(engine, "en", levels->GetStage(s), levels->GetLevel(s, l));
            probe.LoadBoard(levels->GetLevel(s, l)->boardName);
            if (probe.cellRecords.size() > most) {
                most = probe.cellRecords.size();
                stage = s;
                level = l;
            }
        }
    ASSERT_GT(most, 0u);
    Play(stage, level);
    // Past the start swing, with every item in place.
    rig.Frames(40, 100);
    rig.update = nullptr;
    const LookTest::Shot picture = rig.Capture("level");
    ASSERT_TRUE(picture.ok);

    // Colours of the middle fifth of the picture, where the board stands,
    // against those of the picture's edge, where only the environment is.
    auto colour = [](const Pixel& c) { return (c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32; };
    std::set<int> middleColours, edgeColours;
    long middleBright = 0;
    for (int y = picture.height * 2 / 5; y < picture.height * 3 / 5; ++y)
        for (int x = picture.width * 2 / 5; x < picture.width * 3 / 5; ++x) {
            const Pixel c = picture.At(x, y);
            middleColours.insert(colour(c));
            middleBright += LookTest::Sum(c) > 240 ? 1 : 0;
        }
    for (int x = 0; x < picture.width; ++x)
        edgeColours.insert(colour(picture.At(x, 2)));
    EXPECT_GE(middleColours.size(), 8u) << "the items should show in several colours";
    EXPECT_GT(middleBright, 500) << "the board should be lit";
    EXPECT_GE(logic->GetBoard()->GetCells().size(), most);

    // The same moment drawn again without the shadows (no time passes, and
    // nothing updates the shadows between the two pictures).
    const std::vector<Shadow*>& shadows = logic->GetItemManager()->GetShadowManager()->GetShadows();
    std::vector<Model*> shown;
    for (Shadow* shadow : shadows)
        if (shadow->GetModel()->IsShown())
            shown.push_back(shadow->GetModel());
    ASSERT_GE(shown.size(), 20u);
    rig.Frame(0);
    const LookTest::Shot again = rig.Capture("level_again");
    for (Model* model : shown)
        model->ClearFlags(ModelFlags::SHOWN);
    rig.Frame(0);
    const LookTest::Shot bare = rig.Capture("level_without_shadows");
    ASSERT_TRUE(again.ok && bare.ok);

    // Points of each shadow's quad in its own plane: near the corners, where
    // the blob is clear (and no other blob reaches), and on a ring just
    // outside the items, where it is dark.
    auto centre = [](const Model* m) { return Vector3(m->worldMatrix[3], m->worldMatrix[7], 0.0f); };
    auto underNoBlob = [&](const Vector3& p) {
        for (Model* other : shown) {
            const Vector3 d = p - centre(other);
            if (std::hypot(d.x, d.y) < SHADOW_CLEAR)
                return false;
        }
        return true;
    };
    int clearPoints = 0, clearChanged = 0, clearBlack = 0, ringPoints = 0, ringDarker = 0, unsteady = 0;
    for (Model* model : shown) {
        // The camera's own transforms included, as the model is drawn.
        Matrix4 drawn;
        model->GetWorldMatrix(drawn);
        for (int k = 0; k < 12; ++k) {
            const float a = 3.14159265f * (0.25f + 0.5f * float(k / 3)) + 0.14f * float(k % 3 - 1);
            const Vector3 local(SHADOW_CORNER * std::cos(a), SHADOW_CORNER * std::sin(a), 0.0f);
            const Point at = Project(drawn * local, picture);
            if (!underNoBlob(model->worldMatrix * local) || !at.IsIn(picture))
                continue;
            ++clearPoints;
            clearChanged += LookTest::Difference(again.At(at.x, at.y), bare.At(at.x, at.y)) > 30 ? 1 : 0;
            clearBlack += LookTest::Sum(again.At(at.x, at.y)) < 40 && LookTest::Sum(bare.At(at.x, at.y)) >= 40;
        }
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * 3.14159265f * float(k) / 16.0f;
            const Point at = Project(drawn * Vector3(7.6f * std::cos(a), 7.6f * std::sin(a), 0), picture);
            if (!at.IsIn(picture))
                continue;
            ++ringPoints;
            ringDarker += LookTest::Sum(again.At(at.x, at.y)) + 40 < LookTest::Sum(bare.At(at.x, at.y)) ? 1 : 0;
            unsteady += LookTest::Difference(again.At(at.x, at.y), picture.At(at.x, at.y)) > 30 ? 1 : 0;
        }
    }
    ASSERT_GT(clearPoints, 100);
    EXPECT_LT(unsteady, ringPoints / 50) << "a frame with no time passing should draw the same picture";
    EXPECT_LT(clearChanged, clearPoints / 50) << "a shadow should leave the cell alone where its blob is clear";
    EXPECT_EQ(clearBlack, 0) << "a shadow's clear corners should not show as black";
    EXPECT_GT(ringDarker, ringPoints / 4) << "the shadows should darken the cells around the items";
}

TEST_F(LevelLook, TheTutorialPointerShowsOverItsCellInTheFirstLevel)
{
    // A new profile runs the swap track in the first level; with no character
    // every speech ends at once, so the pointer comes after the waits alone.
    Play(0, 0);
    Tutorial* tutorial = logic->GetTutorial();
    for (int i = 0; i < 200 && tutorial->GetStep() < 5; ++i)
        rig.Frame(100);
    ASSERT_EQ(tutorial->GetRunningTrack(), Tutorial::TRACK_SWAP);
    Model* pointer = tutorial->GetPointer();
    ASSERT_TRUE(pointer->IsShown());
    rig.Frames(15, 100);
    EXPECT_EQ(tutorial->GetStep(), 5);
    EXPECT_FLOAT_EQ(tutorial->GetPointerAlpha(), 1.0f);
    rig.update = nullptr;
    rig.Frame(0);
    const LookTest::Shot with = rig.Capture("tutorial_pointer");
    pointer->ClearFlags(ModelFlags::SHOWN);
    rig.Frame(0);
    const LookTest::Shot without = rig.Capture("tutorial_without_pointer");
    ASSERT_TRUE(with.ok && without.ok);

    // The pointer stands over its cell: pixels above the cell's centre change
    // to the pointer's painted gold, lit on some faces and shaded on others
    // (an unlit white shape reads as a blob), and the change is large enough
    // to be seen. Only
    // the part of the picture around the cell counts: the environment's
    // sparks may move between the two pictures.
    const Cell* cell = logic->GetBoard()->GetMoveFirstCell(logic->GetBoard()->GetMoveCount() - 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(pointer->worldMatrix == cell->GetTransform());
    Matrix4 world;
    pointer->GetWorldMatrix(world);
    const Point base = Project(world * Vector3(0, 0, 0), with);
    ASSERT_TRUE(base.IsIn(with));
    int changed = 0, bright = 0, white = 0, darkest = 3 * 255, brightest = 0;
    int minX = with.width, maxX = -1, minY = with.height, maxY = -1;
    for (int y = std::max(0, base.y - with.height / 4); y < std::min(with.height, base.y + with.height / 16); ++y)
        for (int x = std::max(0, base.x - with.width / 8); x < std::min(with.width, base.x + with.width / 8); ++x) {
            if (LookTest::Difference(with.At(x, y), without.At(x, y)) <= 60)
                continue;
            ++changed;
            const LookTest::Pixel p = with.At(x, y);
            bright += LookTest::Sum(p) > 400 ? 1 : 0;
            white += std::min({p.r, p.g, p.b}) > 220 ? 1 : 0;
            darkest = std::min(darkest, LookTest::Sum(p));
            brightest = std::max(brightest, LookTest::Sum(p));
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    EXPECT_GT(changed, with.width * with.height / 1000) << "the pointer should be plain to see";
    EXPECT_GT(bright, changed / 4) << "the pointer should stand out from the board";
    EXPECT_LT(white, changed / 4) << "the pointer should not be a white shape";
    EXPECT_GT(brightest - darkest, 200) << "the pointer should show light and shade";
    EXPECT_LE(minX, base.x + 4);
    EXPECT_GE(maxX, base.x - 4);
    EXPECT_LT(maxY, base.y) << "the pointer should stand above its cell";
    EXPECT_GT(maxY, base.y - with.height / 8) << "the pointer should stand near its cell";

    // Seen at a slant, a pointer standing high over its item seems to point
    // at the item behind: its tip should lie on its own item's top, within a
    // sixth of the way to the top of the item one cell further up the picture.
    const Point top = Project(world * Vector3(0, 0, ITEM_HEIGHT), with);
    Point behind = top;
    for (const Vector3& step : {Vector3(CELL_PITCH, 0, 0), Vector3(-CELL_PITCH, 0, 0), Vector3(0, CELL_PITCH, 0),
                                Vector3(0, -CELL_PITCH, 0)}) {
        const Point p = Project(world * (step + Vector3(0, 0, ITEM_HEIGHT)), with);
        if (p.y < behind.y)
            behind = p;
    }
    ASSERT_LT(behind.y, top.y);
    EXPECT_LT(6 * std::abs(maxY - top.y), top.y - behind.y)
        << "tip at " << maxY << ", its item's top at " << top.y << ", the next one's at " << behind.y;
}

} // namespace
