// Every level of the generated campaign loads its board, its environment and
// its camera file from the sample data without a warning: no fallback model,
// particle system or texture anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"
#include "platform/files/KnownFolders.h"
#include "tests/game/data/GameDataRig.h"

using namespace Vorlane;

// One engine and one message log serve the whole walk, so a complaint raised while loading an
// early level is still there for the check at the end.
TEST(GameLogicDataSample, EveryLevelOfTheCampaignLoadsCleanly)
{
    GameDataTest::HeadlessEngine rig(Platform::GetExecutableFolder());
    LevelManager levels(rig.Get());
    // Without a stage the loops would not run at all, so the test stops here instead of passing
    // over nothing.
    ASSERT_GT(levels.GetStageCount(), 0u);
    unsigned count = 0;
    for (uint32_t s = 0; s < levels.GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels.GetStage(s)->levelCount; ++l) {
            Level* level = levels.GetLevel(s, l);
            GameLogicData data(rig.Get(), "en", levels.GetStage(s), level);
            data.Load();
            ++count;
            EXPECT_FALSE(data.cellRecords.empty()) << level->boardName;
            EXPECT_FALSE(data.environmentModels.empty()) << level->environmentName;
            // Boards are centred on the origin.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const BoardCellRecord* cell : data.cellRecords) {
                // Only the grid position counts here; a cell's offset is left out of the extent.
                minX = std::fmin(minX, cell->position.x);
                maxX = std::fmax(maxX, cell->position.x);
                minY = std::fmin(minY, cell->position.y);
                maxY = std::fmax(maxY, cell->position.y);
            }
            // The sum of the two ends is twice the middle, so 0.01 allows the board to sit 0.005
            // off the origin. Columns from -10 to 10 give 0.
            EXPECT_NEAR(minX + maxX, 0.0f, 0.01f) << level->boardName;
            EXPECT_NEAR(minY + maxY, 0.0f, 0.01f) << level->boardName;

            std::unique_ptr<KestrelEngine::FileTextual> camera(
                rig.Get()->GetFileManager()->OpenTextual("data\\boards\\" + level->cameraFileName + ".ini", false));
            // The declarators are evaluated from left to right, so the five reads follow the order
            // of the values in the file. Reordering the names would mix heights with shifts.
            const float h0 = camera->ReadFloat(), s0 = camera->ReadFloat(), h1 = camera->ReadFloat();
            const float s1 = camera->ReadFloat(), r1 = camera->ReadFloat();
            EXPECT_GT(h0, 50.0f) << level->cameraFileName; // beyond the near plane
            EXPECT_GT(h1, 50.0f);
            EXPECT_GT(r1, 0.0f);
            EXPECT_LT(std::fabs(s0) + std::fabs(s1), h0);
        }
    EXPECT_GT(count, 0u);
    EXPECT_EQ(rig.Complaints(), "");
}
