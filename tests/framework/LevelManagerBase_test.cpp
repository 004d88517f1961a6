// The framework's level lists with records that hold nothing of their own:
// the stage and level counts, the position rules and the fatal failures.
#include <gtest/gtest.h>

#include "content/forge/TextFileWriter.h"
#include "engine/core/Error.h"
#include "support/LogChecks.h"
#include "framework/core/LevelManagerBase.h"
#include "framework/PlayerFileRig.h"

using namespace GameFramework;

namespace {

// Supplies the two factory methods the base leaves open and returns the plain base records, so
// whatever the tests read from a stage or level was filled in by LevelManagerBase.
class PlainLevels : public LevelManagerBase {
public:
    using LevelManagerBase::LevelManagerBase;

protected:
    Stage* CreateStage() override { return new Stage(); }
    Level* CreateLevel() override { return new Level(); }
};

struct LevelManagerBaseTest : ::testing::Test, PlayerFileRig {
    // Writes one file with the stage count and one per stage with its level count. The counts are
    // text so that a test can add words after the number: {"2", "3"} gives "2 // stages", stage0
    // with "2" and stage1 with "3". Files of earlier calls that are not overwritten stay in place.
    void Lists(const std::vector<std::string>& counts)
    {
        temp.WriteFile("data/levels/stages_info.ini", std::to_string(counts.size()) + " // stages");
        for (size_t j = 0; j < counts.size(); ++j)
            temp.WriteFile("data/levels/stage" + std::to_string(j) + "/levels_info.ini", counts[j]);
    }
    // Reads whatever lists are on disk at this moment, so Lists has to come first. A fatal error
    // from loading passes through to the caller.
    std::unique_ptr<PlainLevels> Load()
    {
        auto manager = std::make_unique<PlainLevels>(&log, &files);
        manager->Load();
        return manager;
    }
};

// Positions count from 0. Stage 1 has 6 levels, so level 5 is its last and level 6 gives null; the
// log's total is 5 + 6 + 7 = 18.
TEST_F(LevelManagerBaseTest, CountsStagesAndLevels)
{
    Lists({"5", "6", "7 and words that are ignored"});
    auto levels = Load();
    ASSERT_EQ(levels->GetStageCount(), 3u);
    EXPECT_EQ(levels->GetStage(2)->levelCount, 7u);
    EXPECT_EQ(levels->GetLevel(1, 5)->stageIndex, 1u);
    EXPECT_EQ(levels->GetLevel(1, 5)->levelIndex, 5u);
    EXPECT_EQ(levels->GetLevel(1, 6), nullptr);
    EXPECT_EQ(levels->GetStage(3), nullptr);
    EXPECT_TRUE(levels->HasLevel(LevelPosition(2, 6)));
    EXPECT_FALSE(levels->HasLevel(LevelPosition(2, 7)));
    EXPECT_FALSE(levels->HasLevel(LevelPosition(3, 0)));
    EXPECT_TRUE(LogHolds(log, "\nLevel Manager: Found 3 stages with 18 levels..."));
}

TEST_F(LevelManagerBaseTest, NextPositionAndLastLevel)
{
    Lists({"2", "3"});
    auto levels = Load();
    // With 2 and 3 levels, (0, 1) ends stage 0 and leads to (1, 0). The very last position, (1,
    // 2), has no successor and is returned unchanged, so a caller must ask IsLastLevel to notice
    // the end.
    const struct {
        LevelPosition from, next;
        bool last;
    } cases[] = {
        {{0, 0}, {0, 1}, false},
        {{0, 1}, {1, 0}, false},
        {{1, 0}, {1, 1}, false},
        {{1, 2}, {1, 2}, true},
    };
    for (const auto& c : cases) {
        LevelPosition next;
        levels->GetNextPosition(next, c.from);
        EXPECT_EQ(next, c.next) << c.from.stage << "," << c.from.level;
        EXPECT_EQ(levels->IsLastLevel(c.from), c.last) << c.from.stage << "," << c.from.level;
    }
}

TEST_F(LevelManagerBaseTest, MissingListsAndEmptyStagesAreFatal)
{
    {
        auto manager = std::make_unique<PlainLevels>(&log, &files);
        EXPECT_THROW(manager->Load(), KestrelEngine::FatalError); // no stages file at all
    }
    Lists({"2", "3"});
    // The stages file still promises two stages, so loading gets past stage 0 and fails on the
    // second list. The log must name that file.
    std::filesystem::remove(temp.Host("data/levels/stage1/levels_info.ini"));
    {
        auto manager = std::make_unique<PlainLevels>(&log, &files);
        EXPECT_THROW(manager->Load(), KestrelEngine::FatalError);
        EXPECT_TRUE(LogHolds(log, "stage1\\levels_info.ini"));
    }
    // Writes a count of 0. The stage0 list from the earlier call is still there, but only the
    // count decides.
    Lists({});
    EXPECT_THROW(Load(), KestrelEngine::FatalError);
    EXPECT_TRUE(LogHolds(log, "No stages in \"data\\levels\\stages_info.ini\""));

    // Writing the lists again also restores the stage1 file removed above, so the failure now
    // comes from its count of 0 and not from a missing file.
    Lists({"2", "0"});
    // Caught by hand because the message text is checked too, which EXPECT_THROW can't do.
    try {
        Load();
        FAIL() << "an empty stage was accepted";
    } catch (const KestrelEngine::FatalError& error) {
        EXPECT_NE(error.GetText().find("stage1\\levels_info.ini"), std::string::npos) << error.GetText();
    }
}

} // namespace
