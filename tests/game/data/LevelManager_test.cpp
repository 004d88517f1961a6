// The game's level lists: the five words of a level, the soul totals, the
// refused entries, and the writer's lists read back.
#include <gtest/gtest.h>

#include "content/forge/LevelListWriter.h"
#include "engine/core/Error.h"
#include "framework/PlayerFileRig.h"
#include "game/data/LevelManager.h"

using namespace Vorlane;

namespace {

struct LevelManagerTest : ::testing::Test, PlayerFileRig {
    void Stages(const std::vector<std::string>& stageTexts)
    {
        temp.WriteFile("data/levels/stages_info.ini", std::to_string(stageTexts.size()));
        for (size_t j = 0; j < stageTexts.size(); ++j)
            temp.WriteFile("data/levels/stage" + std::to_string(j) + ".ini", stageTexts[j]);
    }
    std::string FatalText()
    {
        try {
            LevelManager levels(&log, &files);
        } catch (const KestrelEngine::FatalError& error) {
            return error.GetText();
        }
        return "accepted";
    }
};

TEST_F(LevelManagerTest, ReadsFiveWordsPerLevel)
{
    Stages({"2\r\nforest_a 5 autumn 40 180 // first\r\nforest_b 6 autumn 55 200"});
    // Six item types is more than the board has: refused.
    EXPECT_NE(FatalText().find("stage0.ini"), std::string::npos);

    Stages({"2\r\nforest_a 5 autumn 40 180 // first\r\nforest_b 4 autumn 55 200", "1 x 3 y 70 90"});
    LevelManager levels(&log, &files);
    const Level* first = levels.GetLevel(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->boardName, "forest_a");
    EXPECT_EQ(first->cameraFileName, "forest_a_camera");
    EXPECT_EQ(first->itemTypeCount, 5);
    EXPECT_EQ(first->environmentName, "autumn");
    EXPECT_EQ(first->soulsTarget, 40);
    EXPECT_EQ(first->timeLimit, 180);
    EXPECT_EQ(levels.GetLevel(0, 1)->levelIndex, 1u);
    EXPECT_EQ(levels.GetLevel(1, 0)->timeLimit, 90);
}

TEST_F(LevelManagerTest, SoulTotals)
{
    Stages({"3 a 3 e 40 9 b 3 e 55 9 c 3 e 70 9"});
    LevelManager levels(&log, &files);
    EXPECT_EQ(levels.GetSoulsUpTo(0, 0), 40);
    EXPECT_EQ(levels.GetSoulsUpTo(0, 1), 95);
    EXPECT_EQ(levels.GetStageSouls(0), 165);
    EXPECT_EQ(levels.GetStageSouls(1), 0);
}

TEST_F(LevelManagerTest, RefusesEntriesThatWouldBreakTheBoard)
{
    // Each refusal names the file and the value refused.
    const struct {
        const char* text;
        const char* value;
    } refused[] = {
        {"1 a 0 e 10 10", "Item-type count 0"},             // no item types
        {"1 a 1 e 10 10", "Item-type count 1"},             // one type refills without end, never a move
        {"1 a 6 e 10 10", "Item-type count 6"},             // more than five
        {"1 a 3 e -1 10", "Negative souls target"},         // negative target
        {"1 a 3 e 214748365 10", "Souls target 214748365"}, // ten points a soul overflow 32 bits
        {"1 a 3 e 10 -5", "Negative time limit"},           // negative limit
        {"1 a 3 e 10 0", "Time limit 0"},                   // lost on its first frame
        {"2 a 3 e 10 10", "ends before level 1"},           // the list ends early
        {"2000000000 a 3 e 10 10", "ends before level 1"},
        {"0", "has no levels"},                    // a stage without levels
        {"-1 a 3 e 10 10", "ends before level 1"}, // a negative count is a huge one, and runs out at once
    };
    for (const auto& c : refused) {
        Stages({"1 a 3 e 10 10", c.text});
        const std::string fatal = FatalText();
        EXPECT_NE(fatal.find("stage1.ini"), std::string::npos) << c.text << ": " << fatal;
        EXPECT_NE(fatal.find(c.value), std::string::npos) << c.text << ": " << fatal;
    }
    Stages({"1 a 2 e 214748364 1"});
    EXPECT_EQ(FatalText(), "accepted") << "two item types, the largest target and one second are playable";
    Stages({"1 a 3 e 10 10", "1 a 3 e 10 10"});
    temp.WriteFile("data/levels/stages_info.ini", std::string("4000000000")); // stops at the first missing list
    EXPECT_NE(FatalText().find("stage2.ini"), std::string::npos);

    Stages({"1 a 3 e 10 10"});
    std::filesystem::remove(temp.Host("data/levels/stage0.ini"));
    temp.WriteFile("data/levels/stage0/levels_info.ini", "1 a 3 e 10 10"); // never looked up
    EXPECT_NE(FatalText().find("stage0.ini"), std::string::npos);
}

TEST_F(LevelManagerTest, WrittenListsReadBack)
{
    const std::vector<Forge::LevelListEntry> stage0 = {{"board_01", 3, "forest", 15, 240},
                                                       {"board_02", 4, "forest", 20, 250}};
    const std::vector<Forge::LevelListEntry> stage1 = {{"board_03", 5, "crypt", 30, 300}};
    temp.WriteFile("data/levels/stages_info.ini", Forge::BuildStagesInfo(2));
    temp.WriteFile("data/levels/stage0.ini", Forge::BuildStageList(stage0));
    temp.WriteFile("data/levels/stage1.ini",
                   Forge::BuildStageList(stage1, KestrelEngine::TextEncoding::Utf16LittleEndian));
    LevelManager levels(&log, &files);
    ASSERT_EQ(levels.GetStageCount(), 2u);
    ASSERT_EQ(levels.GetLevelCount(0), 2u);
    for (size_t k = 0; k < stage0.size(); ++k) {
        const Level* level = levels.GetLevel(0, static_cast<uint32_t>(k));
        EXPECT_EQ(level->boardName, stage0[k].boardName);
        EXPECT_EQ(level->itemTypeCount, stage0[k].itemTypeCount);
        EXPECT_EQ(level->environmentName, stage0[k].environmentName);
        EXPECT_EQ(level->soulsTarget, stage0[k].soulsTarget);
        EXPECT_EQ(level->timeLimit, stage0[k].timeLimit);
    }
    EXPECT_EQ(levels.GetLevel(1, 0)->boardName, "board_03");
    EXPECT_EQ(levels.GetLevel(1, 0)->timeLimit, 300);
    EXPECT_EQ(Forge::StageListPath(1), "data\\levels\\stage1.ini");
}

} // namespace
