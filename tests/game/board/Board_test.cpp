// The board model: construction from a board file, the grid and its
// neighbours, picking, the level timer and the cell highlight.
#include "tests/game/board/BoardRig.h"

namespace BoardTest {
namespace {

using BoardModel = BoardRig;

TEST_F(BoardModel, BuildsFromTheBoardFileWithHolesLocksAndALineFreeFilling)
{
    Build({"ooo.o", "oxooo", "ooooo", ".oooo"});
    EXPECT_EQ(board->GetWidth(), 5u);
    EXPECT_EQ(board->GetHeight(), 4u);
    ASSERT_EQ(board->GetCells().size(), 18u);
    EXPECT_EQ(At(3, 3), nullptr); // holes
    EXPECT_EQ(At(0, 0), nullptr);
    ASSERT_NE(At(1, 2), nullptr);
    EXPECT_TRUE(At(1, 2)->IsLocked());
    for (std::size_t k = 0; k < board->GetCells().size(); ++k) {
        const Cell* cell = board->GetCells()[k];
        EXPECT_EQ(cell->GetIndex(), k);
        EXPECT_EQ(At(cell->GetColumn(), cell->GetRow()), cell);
        ASSERT_NE(board->GetItem(cell), nullptr);
        // The item stands on the middle of the cell's top face.
        const Vector3 spot = cell->GetItemPosition();
        EXPECT_NEAR(spot.x, cell->GetPosition().x, 1e-4);
        EXPECT_NEAR(spot.z, 0.5f, 1e-4);
    }
    EXPECT_TRUE(board->GetItem(At(1, 2))->HasLockedLook());
    EXPECT_TRUE(ItemsConsistent());
    // The whole engine frame draws the board's models.
    DrawnFrame();
    DrawnFrame();
    EXPECT_GT(engine->GetModelManager()->GetDrawnModels(), board->GetCells().size());
    board->FindChains(3);
    EXPECT_EQ(board->GetChainCount(), 0u);
    // The shadows lie a quarter unit above the board's highest point.
    EXPECT_NEAR(items->GetShadowManager()->GetPlaneHeight(), 0.5f + 0.25f, 1e-4);
    EXPECT_TRUE(Played().count(GameSounds::LEVEL_BEGIN) == 0); // drained by Build
    EXPECT_EQ(board->energyBonusMax, 10 * 100);
}

TEST_F(BoardModel, NeighboursStopAtEdgesAndHoles)
{
    Build({"ooo", "o.o", "ooo"});
    const Cell* corner = At(0, 0);
    struct Case {
        int direction;
        int column, row; // -1: none
    };
    const Case cases[] = {{0, 1, 0},   {1, -1, -1}, {2, -1, -1}, {3, 0, 1},   {4, -1, -1} /* hole */,
                          {5, -1, -1}, {6, -1, -1}, {7, -1, -1}, {8, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(board->GetNeighbour(corner, c.direction), c.column < 0 ? nullptr : At(c.column, c.row));
    }
    EXPECT_EQ(board->GetNeighbour(At(2, 2), 4), nullptr); // past the far edges
    EXPECT_EQ(board->GetNeighbour(At(2, 2), 6), nullptr); // the hole in the middle
    EXPECT_EQ(board->GetNeighbour(nullptr, 0), nullptr);
    EXPECT_EQ(board->GetCell(-1, 0), nullptr);
    EXPECT_EQ(board->GetCell(3, 0), nullptr);
    EXPECT_EQ(board->GetItem(nullptr), nullptr);
}

TEST_F(BoardModel, RecordsOutsideTheGridAreLeftOutAndAnEmptyBoardStillRuns)
{
    // The loader refuses such files; level data made otherwise gets the same.
    LoadLevel(Forge::BoardFromGrid({"ooo", "ooo", "ooo"}, PITCH));
    for (uint32_t column : {3u, 0xFFFFFFFFu}) {
        auto* stray = new BoardCellRecord(*level->cellRecords.back());
        stray->column = column;
        level->cellRecords.push_back(stray);
    }
    MakeBoard();
    EXPECT_EQ(board->GetCells().size(), 9u);
    EXPECT_TRUE(ItemsConsistent());

    board.reset();
    for (BoardCellRecord* record : level->cellRecords)
        delete record;
    level->cellRecords.clear();
    MakeBoard();
    EXPECT_TRUE(board->GetCells().empty());
    EXPECT_FALSE(board->IsCellInMatch(nullptr));
    board->FillBoard();
    for (int k = 0; k < 5; ++k)
        Frame();
    EXPECT_EQ(board->GetHoveredCell(), nullptr);
}

TEST_F(BoardModel, PickingHoversTheCellUnderTheCursorButNeverALockedOrBusyOne)
{
    Build({"ooo", "oxo", "ooo"});
    ASSERT_TRUE(Settle());
    Hover(At(2, 0));
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), At(2, 0));
    EXPECT_TRUE(At(2, 0)->IsHovered());

    Hover(At(1, 1)); // locked
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), nullptr);

    // A cell whose item is still appearing is not hovered.
    Item* fresh = items->GetItem(0);
    items->ReleaseItem(board->GetItem(At(0, 2)));
    fresh->SetPosition(At(0, 2)->GetItemPosition());
    board->SetItem(At(0, 2), fresh);
    fresh->Appear();
    Hover(At(0, 2));
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), nullptr);
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), At(0, 2));
}

// The pick stays right from frame to frame, whatever moves: the cursor, the
// camera, or a cell's placement under a still cursor.
TEST_F(BoardModel, PickingFollowsTheCursorTheCameraAndTheCellsBetweenFrames)
{
    Build({"ooo", "ooo", "ooo"});
    ASSERT_TRUE(Settle());
    Hover(At(0, 1));
    Frame();
    Frame(); // nothing moved
    EXPECT_EQ(board->GetHoveredCell(), At(0, 1));

    Hover(At(1, 1));
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), At(1, 1));

    // The camera one column along: the still cursor points at the next column.
    Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
    camera->SetPosition(camera->GetPosition() + (At(2, 1)->GetPosition() - At(1, 1)->GetPosition()));
    Frame(); // the view follows at the frame's end
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), At(2, 1));

    // The cell under the cursor moved aside, another into its place, both back.
    Model* under = At(2, 1)->GetPickModel();
    Model* other = At(0, 0)->GetPickModel();
    const Matrix4 underPlace = under->worldMatrix;
    const Matrix4 otherPlace = other->worldMatrix;
    auto place = [](Model* model, const Matrix4& world) {
        model->worldMatrix = world;
        model->box.SetTransform(world);
    };
    const Matrix4 aside = Matrix4::MakeTranslation(Vector3(100.0f, 0.0f, 0.0f)) * underPlace;
    struct Step {
        Matrix4 under, other;
        const Cell* hovered;
    };
    const Step steps[] = {
        {aside, otherPlace, nullptr}, {aside, underPlace, At(0, 0)}, {underPlace, otherPlace, At(2, 1)}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hovered ? static_cast<int>(step.hovered->GetIndex()) : -1);
        place(under, step.under);
        place(other, step.other);
        Frame();
        EXPECT_EQ(board->GetHoveredCell(), step.hovered);
    }
}

TEST_F(BoardModel, ScreenPositionsAndPickingFollowTheCameraTurningTheBoard)
{
    Build({"oooo", "oooo", "oooo"});
    Arrange({"0123", "2301", "0123"});
    const Vector3 pivot = board->GetBoardBox().centre;
    Camera* camera = engine->GetCameraManager()->GetDefaultCamera();
    // The board turned about its middle, as the level's camera control does.
    for (float angle : {0.0f, 0.4f, 1.3f, 3.0f}) {
        SCOPED_TRACE(angle);
        camera->SetTransform(Matrix4::MakeTranslation(pivot) * Matrix4::MakeRotationZ(-angle) *
                             Matrix4::MakeTranslation(Vector3(-pivot.x, -pivot.y, -pivot.z)));
        Frame();
        for (const Cell* cell : board->GetCells()) {
            SCOPED_TRACE(cell->GetIndex());
            // Where the turned cell is drawn.
            const Vector3 drawn = camera->GetTransformB() * cell->GetBoundingBox().centre;
            Vector2 pixels;
            engine->GetCameraManager()->WorldToScreen(pixels, camera, drawn);
            Window* window = engine->GetWindow();
            const Vector2 at = board->GetCellScreenPosition(cell);
            EXPECT_NEAR(at.x, pixels.x / static_cast<float>(window->GetWidth()) * 800.0f, 0.5f);
            EXPECT_NEAR(at.y, pixels.y / static_cast<float>(window->GetHeight()) * 600.0f, 0.5f);
            Hover(cell);
            Frame();
            EXPECT_EQ(board->GetHoveredCell(), cell);
        }
    }
}

TEST_F(BoardModel, TwoCellsAtOnePlaceGiveTheEarlierOneTheHoverAndTheLaterOneTheGrid)
{
    // The level data refuses such a file; the board still copes with the
    // records when they reach it.
    LoadLevel(Forge::BoardFromGrid({"ooo", "ooo"}, PITCH));
    level->cellRecords.push_back(new BoardCellRecord(*level->cellRecords[1])); // column 1, row 0, at the same place
    MakeBoard();
    ASSERT_EQ(board->GetCells().size(), 7u);
    EXPECT_EQ(At(1, 0), board->GetCells()[6]);
    // A board with a move, so that no reshuffle moves the items meanwhile.
    Arrange({"010", "101"});
    ASSERT_GT(board->GetMoveCount(), 0u);
    Hover(board->GetCells()[1]);
    Frame();
    EXPECT_EQ(board->GetHoveredCell(), board->GetCells()[1]);
}

TEST_F(BoardModel, TheTimerRunsDownToZeroAndStandsStillInRelaxMode)
{
    Build({"ooo", "ooo", "ooo"}, 5, 7, false, 10, 1);
    EXPECT_NEAR(board->timeLeft, 0.9f, 1e-4); // one frame ran
    for (int k = 0; k < 4; ++k)
        Frame();
    EXPECT_NEAR(board->timeLeft, 0.5f, 1e-3);
    EXPECT_FALSE(board->failed);
    for (int k = 0; k < 10; ++k)
        Frame();
    EXPECT_EQ(board->timeLeft, 0.0f);
    EXPECT_TRUE(board->failed);
    TearDown();
    SetUp();

    Build({"ooo", "ooo", "ooo"}, 5, 7, true, 10, 1);
    for (int k = 0; k < 20; ++k)
        Frame();
    EXPECT_FLOAT_EQ(board->timeLeft, 1.0f);
    EXPECT_FALSE(board->failed);
    EXPECT_NEAR(board->comboTimer, 2.1f, 1e-3); // 21 frames
}

TEST_F(BoardModel, AHoveredCellFadesToRedAndBackAndAnUnlockEffectEndsHidden)
{
    Build({"ooo", "oxo", "ooo"});
    ASSERT_TRUE(Settle());
    Hover(At(0, 0));
    Frame(0.05);
    EXPECT_NEAR(At(0, 0)->GetHighlight().g, 1.0f - 3.0f * 0.05f, 1e-3);
    for (int k = 0; k < 5; ++k)
        Frame();
    EXPECT_FLOAT_EQ(At(0, 0)->GetHighlight().g, 0.4f);
    EXPECT_FLOAT_EQ(At(0, 0)->GetHighlight().r, 1.0f);
    Hover(At(1, 1));
    Frame(0.1);
    EXPECT_NEAR(At(0, 0)->GetHighlight().g, 0.75f, 1e-3);
    Frame(0.1);
    EXPECT_FLOAT_EQ(At(0, 0)->GetHighlight().b, 1.0f);

    Cell* locked = At(1, 1);
    EXPECT_TRUE(locked->Unlock());
    EXPECT_FALSE(locked->Unlock());
    EXPECT_FALSE(locked->GetLockModel()->IsShown());
    EXPECT_TRUE(locked->GetUnlockModel()->IsShown());
    for (int k = 0; k < 10 && locked->GetUnlockModel()->IsShown(); ++k)
        Frame();
    EXPECT_FALSE(locked->GetUnlockModel()->IsShown());
}

} // namespace
} // namespace BoardTest
