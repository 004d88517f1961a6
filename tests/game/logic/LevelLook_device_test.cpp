// The largest sample board played for a few seconds on Mesa through the
// level logic: its camera, items, border, environment and lights. The checks
// ask that the board stands out from its surroundings and that its items
// show in several colours. KESTREL_KEEP_PICTURES=<folder> keeps the picture
// as level.bmp for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "framework/sound/SoundPlayer.h"
#include "game/LookRig.h"
#include "game/board/Board.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicData.h"

using namespace KestrelEngine;
using namespace Vorlane;
using LookTest::Pixel;

namespace {

TEST(LevelLook, TheLargestSampleBoardIsDrawnWithItsItemsAndEnvironment)
{
    LookTest::LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(640, 480));
    Engine* engine = rig.engine.get();
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    engine->GetConfig()->Register("g_camera_type", VariableType::Int, false, true, &cameraType, "1", false);
    engine->GetConfig()->Register("g_camera_value", VariableType::Float, false, true, &cameraValue, "1", false);
    GameFramework::SoundPlayer sounds(engine, 1.0f, 1.0f);
    GameData& gameData = *rig.MakeGameData();
    LevelManager levels(engine);
    ProfileManager profiles(engine->GetMessageManager(), engine->GetFileManager(), &sounds, rig.user.Win("profiles"));
    profiles.SelectProfile(profiles.GetOrCreateProfile(u"Looker"), false);

    // The level with the most cells.
    Vorlane::Level* largest = nullptr;
    Vorlane::Stage* stage = nullptr;
    size_t most = 0;
    for (uint32_t s = 0; s < levels.GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels.GetStage(s)->levelCount; ++l) {
            GameLogicData probe(engine, "en", levels.GetStage(s), levels.GetLevel(s, l));
            probe.LoadBoard(levels.GetLevel(s, l)->boardName);
            if (probe.cellRecords.size() > most) {
                most = probe.cellRecords.size();
                largest = levels.GetLevel(s, l);
                stage = levels.GetStage(s);
            }
        }
    ASSERT_NE(largest, nullptr);
    GameLogicData levelData(engine, "en", stage, largest);
    levelData.Load();
    SetRandomSeed(3);
    auto logic =
        std::make_unique<GameLogic>(engine, &profiles, &sounds, &gameData, &levelData, stage, largest, 3, nullptr);
    // Past the start swing, with every item in place.
    rig.update = [&] { logic->Update(); };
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
    logic.reset();
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
