// The level's data: the board file through the forge writer and back, the
// malformed boards that are fatal, and the environment list.
#include "game/data/GameLogicData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/forge/BoardWriter.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/ParticleWriter.h"
#include "engine/core/Error.h"
#include "engine/scene/Model.h"
#include "engine/scene/ParticleSystem.h"
#include "game/data/LevelManager.h"
#include "tests/game/data/GameDataRig.h"

using namespace Vorlane;
using KestrelEngine::FatalError;
using KestrelEngine::Vector3;

namespace {

// The two names fix the paths the tests must fill: boards\meadow.vlf and
// environments\autumn\environment.ini. GoogleTest builds a new fixture for each test, so files and
// messages of one test are not expected in the next.
class GameLogicDataTest : public ::testing::Test {
protected:
    GameLogicDataTest()
    {
        level.boardName = "meadow";
        level.environmentName = "autumn";
    }

    // A valid 3 by 2 board that the tests take as it is or spoil in one place. Cell a sits at
    // column 2, row 1, the last place inside the grid, and its numbers differ within each used
    // field so that swapped components show up.
    Forge::BoardSpec TwoCells() const
    {
        Forge::BoardSpec spec;
        spec.width = 3;
        spec.height = 2;
        Forge::BoardCellSpec a;
        a.locked = 1;
        a.column = 2;
        a.row = 1;
        const float position[3] = {1.5f, -2.25f, 3.0f}, rotation[4] = {0.1f, 0.2f, 0.3f, 0.9f},
                    offset[3] = {0, 0, 0.5f}, extra[3] = {7, 8, 9};
        std::copy(position, position + 3, a.position);
        std::copy(rotation, rotation + 4, a.rotation);
        std::copy(offset, offset + 3, a.offset);
        std::copy(extra, extra + 3, a.extra);
        // Cell b leaves its lock, position and rotation at the defaults of the spec; the round
        // trip expects its lock to read back as 0.
        Forge::BoardCellSpec b;
        b.column = 0;
        b.row = 0;
        // The cell of the upper row is stored first, so a loader that sorted by row or column
        // would fail the round trip.
        spec.cells = {a, b};
        return spec;
    }

    void WriteEnvironment(const std::string& text) const
    {
        rig.WriteData("environments\\autumn\\environment.ini", text);
    }

    // The fatal text of loading the board, or "" when it loads.
    std::string BoardFailure(const std::vector<uint8_t>& bytes)
    {
        // Each call overwrites the same file, so a test can try many boards one after another on
        // the same engine.
        rig.WriteData("boards\\meadow.vlf", bytes);
        GameLogicData data(rig.Get(), "en", &stage, &level);
        try {
            // Calling LoadBoard directly leaves the environment list out of it, so a failure can
            // only come from the board.
            data.LoadBoard("meadow");
        } catch (const FatalError& error) {
            // A refused board must leave no records behind, even when the cell at fault comes
            // after a good one.
            EXPECT_TRUE(data.cellRecords.empty());
            return error.GetText();
        }
        return "";
    }

    // Members are destroyed in reverse order, so the engine outlives the stage and level. The data
    // objects point to all three and are locals of the tests, gone before the fixture.
    GameDataTest::HeadlessEngine rig;
    Stage stage;
    Level level;
};

TEST_F(GameLogicDataTest, BoardRoundTripsThroughTheWriterInFileOrder)
{
    rig.WriteData("boards\\meadow.vlf", Forge::BuildBoardFile(TwoCells()));
    // Load reads the environment list as well, and a missing one is fatal, so a list of zero
    // records is needed even where only the board matters.
    WriteEnvironment("0");
    GameLogicData data(rig.Get(), "en", &stage, &level);
    data.Load();

    EXPECT_EQ(data.width, 3u);
    EXPECT_EQ(data.height, 2u);
    ASSERT_EQ(data.cellRecords.size(), 2u);
    const BoardCellRecord& a = *data.cellRecords[0];
    EXPECT_EQ(a.locked, 1);
    EXPECT_EQ(a.column, 2u);
    EXPECT_EQ(a.row, 1u);
    EXPECT_FLOAT_EQ(a.position.x, 1.5f);
    EXPECT_FLOAT_EQ(a.position.y, -2.25f);
    EXPECT_FLOAT_EQ(a.position.z, 3.0f);
    // The squares of this rotation add up to 0.95, not 1. Had the loader normalised it, 0.1 would
    // come back as about 0.1026 and fail, so the check also pins that the stored values are kept.
    EXPECT_FLOAT_EQ(a.rotation[0], 0.1f);
    EXPECT_FLOAT_EQ(a.rotation[3], 0.9f);
    EXPECT_FLOAT_EQ(a.offset.z, 0.5f);
    EXPECT_FLOAT_EQ(a.extra.x, 7.0f);
    EXPECT_FLOAT_EQ(a.extra.z, 9.0f);
    EXPECT_EQ(data.cellRecords[1]->locked, 0);
    EXPECT_EQ(data.cellRecords[1]->column, 0u);
    EXPECT_TRUE(data.environmentModels.empty());
    EXPECT_TRUE(data.environmentParticles.empty());
    EXPECT_EQ(rig.Complaints(), "");
}

// Nearly all cases start from the valid board and change one thing, so the refusal can be traced
// to that change.
TEST_F(GameLogicDataTest, MalformedBoardsAreFatalAndNameTheFile)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    Forge::BoardSpec version = TwoCells();
    version.version = 101;
    Forge::BoardSpec outside = TwoCells();
    // With a height of 2 the valid rows are 0 and 1, so this is the first one outside.
    outside.cells[1].row = 2;
    Forge::BoardSpec wideOutside = TwoCells();
    // Read as a signed number this is -1, which would slip past a check that only compares it with
    // the width.
    wideOutside.cells[0].column = 0xFFFFFFFFu;
    Forge::BoardSpec none = TwoCells();
    none.cells.clear();
    Forge::BoardSpec twice = TwoCells();
    twice.cells[1].column = twice.cells[0].column;
    twice.cells[1].row = twice.cells[0].row;
    Forge::BoardSpec huge = TwoCells();
    // The product is exactly 2 to the power of 32, which leaves 0 in 32 bits, so a size check on
    // the wrapped value would see an empty grid.
    huge.width = 0x10000;
    huge.height = 0x10000; // overflows 32 bits when multiplied
    Forge::BoardSpec empty = TwoCells();
    empty.width = 0;
    Forge::BoardSpec moreCounted = TwoCells();
    // The override writes a count that differs from the number of cells in the spec: three
    // announced, two stored.
    moreCounted.overrideCount = true;
    moreCounted.count = 3;
    Forge::BoardSpec absurdCount = TwoCells();
    absurdCount.overrideCount = true;
    absurdCount.count = 0xFFFFFFFFu;
    Forge::SceneFileOptions magic;
    magic.magic = "VLVLX";
    Forge::SceneFileOptions longer;
    longer.lengthDelta = 4;
    Forge::SceneFileOptions trailing;
    trailing.trailing = {1, 2, 3};
    std::vector<uint8_t> cut = Forge::BuildBoardFile(TwoCells());
    // The shorter case in the table takes its 7 bytes from the front of this same cut file.
    cut.resize(30);

    const std::vector<Case> cases = {
        {"version 101", Forge::BuildBoardFile(version)},
        {"another magic", Forge::BuildBoardFile(TwoCells(), magic)},
        {"stored length past the end", Forge::BuildBoardFile(TwoCells(), longer)},
        {"bytes after the last cell", Forge::BuildBoardFile(TwoCells(), trailing)},
        {"cut inside a record", cut},
        {"shorter than a header", std::vector<uint8_t>(cut.begin(), cut.begin() + 7)},
        {"a row outside the grid", Forge::BuildBoardFile(outside)},
        {"a column far outside the grid", Forge::BuildBoardFile(wideOutside)},
        {"no cells", Forge::BuildBoardFile(none)},
        {"two cells on one position", Forge::BuildBoardFile(twice)},
        {"a huge grid", Forge::BuildBoardFile(huge)},
        {"a grid without columns", Forge::BuildBoardFile(empty)},
        {"more cells counted than stored", Forge::BuildBoardFile(moreCounted)},
        {"an absurd count", Forge::BuildBoardFile(absurdCount)},
    };
    for (const Case& c : cases) {
        // Only the file name is looked for, so a case passes on whichever fatal error names the
        // board. The expectation after the loop pins the full reason for the repeated cell.
        const std::string failure = BoardFailure(c.bytes);
        EXPECT_NE(failure.find("meadow.vlf"), std::string::npos) << c.what << ": " << failure;
    }
    // Cells are numbered from 0 in the message, so cell 1 is the second one, the repeat and not
    // the original.
    EXPECT_NE(BoardFailure(Forge::BuildBoardFile(twice)).find("cell 1 repeats column 2, row 1"), std::string::npos);
    // The unspoiled board still loads after all the refusals, which shows that the changes caused
    // them and that a failed load does not block a later one.
    EXPECT_EQ(BoardFailure(Forge::BuildBoardFile(TwoCells())), "");
}

TEST_F(GameLogicDataTest, AMissingBoardIsFatal)
{
    GameLogicData data(rig.Get(), "en", &stage, &level);
    EXPECT_THROW(data.Load(), FatalError);
    // The error is thrown and also logged, and it must be logged exactly once.
    EXPECT_EQ(rig.Count(KestrelEngine::MessageType::Fatal), 1u);
}

TEST_F(GameLogicDataTest, EnvironmentRecordsKeepTheirFlagsAndNoneInAnyCase)
{
    rig.WriteData("boards\\meadow.vlf", Forge::BuildBoardFile(TwoCells()));
    const std::vector<uint8_t> shader = Forge::BuildShaderFile(Forge::ShaderSpec());
    // The same shader bytes go beside each model under the model's own stem.
    for (const char* model : {"tree", "hill", "lantern"}) {
        const std::string stem = std::string("environments\\autumn\\models\\") + model;
        rig.WriteData(stem + ".mlf",
                      Forge::BuildModelFile(Forge::StaticBoxModel(Vector3(-1, -1, 0), Vector3(1, 1, 2))));
        rig.WriteData(stem + ".srf", shader);
    }
    rig.WriteData("environments\\autumn\\particles\\sparks.psf",
                  Forge::BuildParticleFile(KestrelEngine::ParticleParameters()));
    rig.WriteData("environments\\autumn\\particles\\sparks.srf", shader);
    // The list opens with a comment line, so the count is the first word after it.
    WriteEnvironment("// decorations\r\n3\r\n"
                     "tree 1 0 1 _none_\r\n"
                     "hill 0 1 0 _NoNe_\r\n"
                     "lantern 0 0 0 sparks\r\n");
    GameLogicData data(rig.Get(), "en", &stage, &level);
    data.Load();

    ASSERT_EQ(data.environmentModels.size(), 3u);
    // A record without particles still takes a place, as a null pointer, so one index serves
    // models and particles alike.
    ASSERT_EQ(data.environmentParticles.size(), 3u);
    ASSERT_EQ(data.environmentFlags.size(), 9u);
    EXPECT_EQ(data.environmentFlags, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 0, 0, 0}));
    // Flags lie three to a record: lit, layered, random start. Record 1 begins at index 3, so its
    // layered flag is the 1 at index 4.
    EXPECT_TRUE(data.IsLit(0) && data.HasRandomStart(0) && !data.IsLayered(0));
    EXPECT_TRUE(data.IsLayered(1));
    EXPECT_EQ(data.environmentParticles[0], nullptr);
    EXPECT_EQ(data.environmentParticles[1], nullptr);
    ASSERT_NE(data.environmentParticles[2], nullptr);
    // The models come from the environment's own folder and belong to the keeper.
    EXPECT_EQ(data.environmentModels[0]->GetName(), "environments\\autumn\\models\\tree.mlf");
    EXPECT_EQ(data.GetModels().size(), 3u);
    EXPECT_EQ(data.environmentParticles[2]->GetName(), "environments\\autumn\\particles\\sparks.psf");
    EXPECT_EQ(rig.Count(KestrelEngine::MessageType::Error), 0u) << rig.Complaints();
}

TEST_F(GameLogicDataTest, MalformedEnvironmentListsAreFatal)
{
    rig.WriteData("boards\\meadow.vlf", Forge::BuildBoardFile(TwoCells()));
    // In turn: a negative count, two records announced but one given, a record that ends after two
    // words, and a huge count with nothing behind it.
    for (const char* text : {"-1", "2\r\ntree 1 0 1 _none_\r\n", "1\r\ntree 1 0\r\n", "2000000000\r\n"}) {
        WriteEnvironment(text);
        GameLogicData data(rig.Get(), "en", &stage, &level);
        try {
            data.Load();
            // This records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "loaded: " << text;
        } catch (const FatalError& error) {
            EXPECT_NE(std::string(error.GetText()).find("environment.ini"), std::string::npos) << error.GetText();
        }
    }
    WriteEnvironment("0");
    GameLogicData empty(rig.Get(), "en", &stage, &level);
    empty.Load();
    EXPECT_TRUE(empty.environmentModels.empty());
    EXPECT_EQ(empty.cellRecords.size(), 2u);
}

TEST_F(GameLogicDataTest, AMissingEnvironmentListIsFatal)
{
    // The board is present, so the error has to come from the missing list.
    rig.WriteData("boards\\meadow.vlf", Forge::BuildBoardFile(TwoCells()));
    GameLogicData data(rig.Get(), "en", &stage, &level);
    EXPECT_THROW(data.Load(), FatalError);
}

// The text shows the board as seen, top row first, while cells come out from the bottom row up.
// Here "ooo" is row 0 and gives cells 0 to 2, and "x.o" is row 1 and gives cells 3 and 4, the dot
// leaving a gap.
TEST(BoardGrid, RowsFromTheBottomCentredOnTheOrigin)
{
    const Forge::BoardSpec spec = Forge::BoardFromGrid({"x.o", "ooo"}, 10.0f);
    EXPECT_EQ(spec.width, 3u);
    EXPECT_EQ(spec.height, 2u);
    ASSERT_EQ(spec.cells.size(), 5u);
    EXPECT_EQ(spec.cells[0].row, 0u);
    // Three columns 10 apart centre on column 1, so column 0 lies at -10. Two rows centre between
    // them, at -5 and 5.
    EXPECT_FLOAT_EQ(spec.cells[0].position[0], -10.0f);
    EXPECT_FLOAT_EQ(spec.cells[0].position[1], -5.0f);
    const Forge::BoardCellSpec& locked = spec.cells[3];
    EXPECT_EQ(locked.locked, 1);
    EXPECT_EQ(locked.column, 0u);
    EXPECT_EQ(locked.row, 1u);
    EXPECT_FLOAT_EQ(locked.position[1], 5.0f);
    // The gap keeps its column number, so the cell after it is column 2 and not 1.
    EXPECT_EQ(spec.cells[4].column, 2u);
    // An unknown character is refused, and so is a grid that yields no cell.
    EXPECT_THROW(Forge::BoardFromGrid({"o?"}, 1.0f), std::invalid_argument);
    EXPECT_THROW(Forge::BoardFromGrid({"..", "  "}, 1.0f), std::invalid_argument);
}

} // namespace
