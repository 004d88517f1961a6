// The board camera over a headless board: the configured camera type, the
// drift between the views, the wheel, the right-button orbit, the level's
// start and end swings, the pose and world turn it writes into the engine
// camera, and a missing camera file.
#include "game/logic/CameraControl.h"

#include "tests/game/logic/LevelRig.h"
#include "tools/GameCamera.h"

namespace LevelTest {
namespace {

constexpr float HALF_PI = 1.5707964f;
const std::vector<std::string> GRID = {"oooo", "oooo", "oooo"};

class CameraTest : public LevelRig {
protected:
    void Make()
    {
        if (!board)
            Build(GRID);
        control = std::make_unique<CameraControl>(engine.get(), &levelRecord, board.get());
    }
    void TearDown() override
    {
        control.reset();
        LevelRig::TearDown();
    }
    // One frame of the camera alone.
    void Step(double seconds = 0.1)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        engine->BeginFrame();
        control->Update();
        engine->GetControls()->ClearPressedKeys();
    }
    Camera* EngineCamera() const { return engine->GetCameraManager()->GetDefaultCamera(); }
    std::string Value(const char* name) const { return engine->GetConfig()->GetValue(name); }

    std::unique_ptr<CameraControl> control;
};

struct TypeCase {
    const char* type;
    const char* value;
    int32_t expectedType;
    float expectedView;
};

TEST_F(CameraTest, ConfiguredTypeChoosesTheView)
{
    const TypeCase cases[] = {
        {"0", "0.3", 0, 0.0f}, {"1", "0.3", 1, 1.0f}, {"2", "0.7", 2, 0.7f}, {"5", "0.3", 2, 0.3f}};
    Build(GRID);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        engine->GetConfig()->Set("g_camera_type", c.type);
        engine->GetConfig()->Set("g_camera_value", c.value);
        Make();
        EXPECT_EQ(control->GetCameraType(), c.expectedType);
        EXPECT_FLOAT_EQ(control->GetViewValue(), c.expectedView);
        EXPECT_FLOAT_EQ(control->GetTargetViewValue(), c.expectedView);
        EXPECT_FLOAT_EQ(EngineCamera()->GetNear(), 50.0f);
        EXPECT_FLOAT_EQ(EngineCamera()->GetFar(), 2000.0f);
        const CameraFileValues& v = control->GetValues();
        EXPECT_EQ(std::vector<float>({v.h0, v.s0, v.h1, v.s1, v.r1}), std::vector<float>({H0, S0, H1, S1, R1}));
    }
}

TEST_F(CameraTest, SwitchingToTheTopViewTakesHalfASecondAndEndsLookingStraightDown)
{
    Make();
    Step();
    // The three-dimensional view: the eye stands r1 away and h1 above the
    // pivot, which the world transform puts at the origin.
    EXPECT_NEAR(EngineCamera()->GetPosition().x, R1, 1e-4f);
    EXPECT_NEAR(EngineCamera()->GetPosition().z, H1, 1e-4f);

    control->SetCameraType(0);
    EXPECT_EQ(Value("g_camera_type"), "0");
    // Frames are at most 0.1 s long: five of them for the whole switch.
    Step();
    Step();
    EXPECT_NEAR(control->GetViewValue(), 0.6f, 1e-5f);
    Step();
    Step();
    EXPECT_NEAR(control->GetViewValue(), 0.2f, 1e-5f);
    Step();
    EXPECT_NEAR(control->GetViewValue(), 0.0f, 1e-5f);
    EXPECT_NEAR(EngineCamera()->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(EngineCamera()->GetPosition().z, H0, 1e-4f);
    const Quaternion down = Quaternion::FromAxisAngle(Vector3(0, 0, 1), HALF_PI);
    const Quaternion& q = EngineCamera()->GetOrientation();
    EXPECT_NEAR(std::fabs(q.x * down.x + q.y * down.y + q.z * down.z + q.w * down.w), 1.0f, 1e-5f);

    control->SetCameraType(1);
    EXPECT_EQ(Value("g_camera_type"), "1");
}

// A board that does not stand on the origin is drawn where a centred one is:
// in the top view its middle cell is at the screen's centre, and the
// three-dimensional view, which looks a little past the middle, matches the
// centred board's.
TEST_F(CameraTest, AShiftedBoardIsDrawnWhereACentredOneIs)
{
    struct Case {
        const char* type;
        float shiftX, shiftY;
    };
    const Case cases[] = {{"0", 0, 0}, {"0", 40, 25}, {"0", -60, 10}, {"1", 0, 0}, {"1", 40, 25}, {"1", -60, 10}};
    GUIManager* gui = engine->GetGUIManager();
    Vector2 centred;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " shifted by " + std::to_string(c.shiftX) + ", " + std::to_string(c.shiftY));
        Forge::BoardSpec spec = Forge::BoardFromGrid({"ooo", "ooo", "ooo"}, PITCH);
        for (Forge::BoardCellSpec& cell : spec.cells) {
            cell.position[0] += c.shiftX;
            cell.position[1] += c.shiftY;
        }
        control.reset();
        board.reset();
        BuildSpec(spec);
        const Vector3 centre = board->GetBoardBox().centre;
        EXPECT_NEAR(centre.x, c.shiftX, 1e-3f);
        EXPECT_NEAR(centre.y, c.shiftY, 1e-3f);
        engine->GetConfig()->Set("g_camera_type", c.type);
        Make();
        for (int k = 0; k < 10; ++k)
            Step();
        engine->GetCameraManager()->Update(); // the viewport, as a drawn frame sets it
        const Vector2 middle = board->GetCellScreenPosition(board->GetCell(1, 1));
        if (c.shiftX == 0 && c.shiftY == 0)
            centred = middle;
        EXPECT_NEAR(middle.x, centred.x, 0.5f);
        EXPECT_NEAR(middle.y, centred.y, 0.5f);
        if (std::string(c.type) == "0") {
            EXPECT_NEAR(middle.x, gui->GetScreenWidth() / 2.0f, 0.5f);
            EXPECT_NEAR(middle.y, gui->GetScreenHeight() / 2.0f, 0.5f);
        }
    }
}

TEST_F(CameraTest, ThreeWheelStepsLowerTheTargetAndTheViewFollowsAtOnePerSecond)
{
    Make();
    // The controls show continuous scrolling every other frame: a quiet frame
    // follows each step.
    const float expected[] = {0.9f, 0.85f, 0.75f, 0.7f, 0.6f, 0.55f};
    for (int k = 0; k < 6; ++k) {
        if (k % 2 == 0)
            platforms.input.mouse.Turn(120);
        Step();
        EXPECT_EQ(control->GetCameraType(), 2);
        EXPECT_NEAR(control->GetViewValue(), expected[k], 1e-5f) << k;
        EXPECT_NEAR(StringToFloat(Value("g_camera_value")), expected[k], 1e-5f) << k;
    }
    EXPECT_NEAR(control->GetTargetViewValue(), 0.55f, 1e-5f);
    EXPECT_EQ(Value("g_camera_type"), "2");
    // At rest the value is left alone.
    engine->GetConfig()->Set("g_camera_value", "0.25");
    Step();
    EXPECT_EQ(Value("g_camera_value"), "0.250000");

    // A wheel step past the end is limited, but still makes the view free.
    control->SetCameraType(0);
    for (int k = 0; k < 6; ++k)
        Step();
    platforms.input.mouse.Turn(240);
    Step();
    EXPECT_EQ(control->GetCameraType(), 2);
    EXPECT_FLOAT_EQ(control->GetTargetViewValue(), 0.0f);
    EXPECT_FLOAT_EQ(control->GetViewValue(), 0.0f);
    Step();
    platforms.input.mouse.Turn(-120);
    Step();
    EXPECT_NEAR(control->GetTargetViewValue(), 0.15f, 1e-5f);
}

TEST_F(CameraTest, RightButtonDragTurnsTheBoardAboutItsCentre)
{
    WriteCamera("40 3 30 7 25");
    Make();
    platforms.input.mouse.Move(100, 0);
    Step();
    EXPECT_FLOAT_EQ(control->GetOrbitAngle(), 0.0f);

    platforms.input.mouse.SetButton(1, true);
    Step();
    platforms.input.mouse.Move(100, 5);
    Step();
    platforms.input.mouse.SetButton(1, false);
    Step();
    EXPECT_NEAR(control->GetOrbitAngle(), 1.0f, 1e-5f);

    // The world is moved so that the pivot sits at the origin, turned by the
    // orbit and start angles, and shifted by s1 (the view is fully 3D).
    const float angle = control->GetOrbitAngle() + control->GetStartAngle();
    EXPECT_NEAR(control->GetWorldAngle(), angle, 1e-5f);
    const Vector3 pivot = board->GetBoardBox().centre;
    const Matrix4& world = EngineCamera()->GetTransformB();
    const Vector3 a = world * pivot;
    const Vector3 b = world * (pivot + Vector3(1, 0, 0));
    EXPECT_NEAR(a.x, 7.0f, 1e-4f);
    EXPECT_NEAR(a.y, 0.0f, 1e-4f);
    EXPECT_NEAR(b.x - a.x, std::cos(-angle), 1e-4f);
    EXPECT_NEAR(b.y - a.y, std::sin(-angle), 1e-4f);
}

TEST_F(CameraTest, LevelStartSwingsInFromHalfViewAndAQuarterTurn)
{
    Make();
    control->StartLevelStartMove();
    Step();
    const float p = 0.045f;
    EXPECT_NEAR(control->GetShapedViewValue(), 0.5f * (1 - p) + p, 1e-5f);
    EXPECT_NEAR(control->GetWorldAngle(), control->GetStartAngle() + (1 - p) * HALF_PI, 1e-5f);
    const float t = control->GetShapedViewValue();
    EXPECT_NEAR(EngineCamera()->GetPosition().z - board->GetBoardBox().centre.z,
                (1 - t) * H0 + t * H1 + 75.0f * (1 - p), 1e-3f);
    // The swing never touches the view value itself.
    EXPECT_FLOAT_EQ(control->GetViewValue(), 1.0f);

    for (int k = 0; k < 21; ++k)
        Step();
    EXPECT_TRUE(control->IsLevelStartMove());
    Step();
    EXPECT_FALSE(control->IsLevelStartMove());
    EXPECT_FLOAT_EQ(control->GetShapedViewValue(), 1.0f);
    EXPECT_NEAR(control->GetWorldAngle(), control->GetStartAngle(), 1e-5f);

    // The end swing goes out the other way and holds its last pose.
    control->StartLevelEndMove();
    for (int k = 0; k < 40; ++k)
        Step();
    EXPECT_TRUE(control->IsLevelEndMove());
    EXPECT_FLOAT_EQ(control->GetMoveProgress(), 1.0f);
    EXPECT_FLOAT_EQ(control->GetShapedViewValue(), 0.5f);
    EXPECT_NEAR(control->GetWorldAngle(), control->GetStartAngle() - HALF_PI, 1e-5f);
    EXPECT_FLOAT_EQ(control->GetViewValue(), 1.0f);
}

TEST_F(CameraTest, StartAngleIsAQuarterTurnMultipleDrawnPerLevel)
{
    Build(GRID);
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SetRandomSeed(seed);
        Make();
        const float quarters = control->GetStartAngle() / HALF_PI;
        EXPECT_NEAR(quarters, std::round(quarters), 1e-5f);
        seen.insert(static_cast<int>(std::round(quarters)));
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_TRUE(*seen.begin() >= 0 && *seen.rbegin() <= 3);
}

TEST_F(CameraTest, MissingNumbersReadAsZeroAndAMissingFileIsFatalNamingIt)
{
    WriteCamera("40 0 30");
    Make();
    EXPECT_FLOAT_EQ(control->GetValues().h1, 30.0f);
    EXPECT_FLOAT_EQ(control->GetValues().s1, 0.0f);
    EXPECT_FLOAT_EQ(control->GetValues().r1, 0.0f);
    control.reset();

    levelRecord.cameraFileName = "nowhere_camera";
    EXPECT_THROW(Make(), FatalError);
    EXPECT_TRUE(LoggedText("data\\boards\\nowhere_camera.ini"));
}

} // namespace
} // namespace LevelTest
