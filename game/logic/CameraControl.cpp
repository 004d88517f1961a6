/*
 * Turns a single view value, 0 for the top view and 1 for the three-dimensional one, into an eye
 * position and a world transform on each Update. The camera type, the wheel and a demonstration
 * all work by changing that value or the target it follows. A level's start or end move is laid
 * over it for one frame at a time, so the player's view survives the move. Update depends on its
 * order: input settles the view value first, then the move shapes it, then the camera is placed.
 * Choices are kept in the configuration and read back by Init.
 */
#include "game/logic/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/input/Controls.h"
#include "engine/render/Camera.h"
#include "game/board/Board.h"
#include "game/data/LevelManager.h"
#include "tools/GameCamera.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {
constexpr float HALF_PI = 1.5707964f;

// The eye at (r, 0, h) looking at the origin. The pitch is the cosine-like
// ratio itself, in radians.
Quaternion LookOrientation(float r, float h)
{
    // With r = 300 and h = 400, d is (-0.6, 0, -0.8), f is (-1, 0, 0) and the pitch is 0.6. At r =
    // 0 the horizontal part has no length, so f stays zero and the pitch is 0. The length checks
    // keep both normalisations from dividing by zero.
    Vector3 d(-r, 0.0f, -h);
    const float dLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (dLength > 0.0f)
        d = d * (1.0f / dLength);
    Vector3 f(d.x, d.y, 0.0f);
    const float fLength = std::sqrt(f.x * f.x + f.y * f.y);
    if (fLength > 0.0f)
        f = f * (1.0f / fLength);
    const float pitch = d.x * f.x + d.y * f.y + d.z * f.z;
    Quaternion orientation;
    orientation.RotateX(pitch);
    orientation.RotateZ(HALF_PI);
    orientation.Normalise();
    return orientation;
}

} // namespace

std::string CameraControl::CameraFilePath(const Level* level)
{
    // A null level gives a path with an empty file name instead of a crash here.
    return "data\\boards\\" + (level ? level->cameraFileName : std::string()) + ".ini";
}

CameraFileValues CameraControl::ReadCameraFile(Engine* engine, const std::string& path)
{
    CameraFileValues values;
    try {
        std::unique_ptr<FileTextual> file(engine->GetFileManager()->OpenTextual(path, false));
        values.h0 = file->ReadFloat();
        values.s0 = file->ReadFloat();
        values.h1 = file->ReadFloat();
        values.s1 = file->ReadFloat();
        values.r1 = file->ReadFloat();
    } catch (const FileError& error) {
        // Without its camera the level cannot be shown; the message names the file.
        engine->GetMessageManager()->LogFatal("CameraControl::ReadCameraFile: cannot read \"" + path +
                                              "\": " + error.GetText());
    }
    return values;
}

CameraControl::CameraControl(Engine* engine_, const Level* level, const Board* board_)
    : CameraControl(engine_, level, board_, ReadCameraFile(engine_, CameraFilePath(level)))
{ }

CameraControl::CameraControl(Engine* engine_, const Level* level, const Board* board_, const CameraFileValues& values_)
    : engine(engine_), log(engine_->GetMessageManager()), timers(engine_->GetTimerManager()),
      config(engine_->GetConfig()), controls(engine_->GetControls()), cameraFileName(CameraFilePath(level)),
      board(board_), values(values_)
{
    Init();
}

CameraControl::~CameraControl() = default;

void CameraControl::Init()
{
    gameCamera = std::make_unique<GameTools::GameCamera>(engine);
    gameCamera->SetNearPlane(NEAR_PLANE);
    gameCamera->SetFarPlane(FAR_PLANE);

    const int32_t type = StringToInt(config->GetValue("g_camera_type"), 10);
    if (type == 0) {
        cameraType = 0;
        viewValue = 0.0f;
    } else if (type == 1) {
        cameraType = 1;
        viewValue = 1.0f;
    } else {
        // Every stored type other than 0 and 1 means the free view. Its stored value is not
        // range-checked here; the clamps in ApplyMouseWheel and FollowFreeView bring target and
        // view into 0..1 on the first Update.
        cameraType = 2;
        viewValue = StringToFloat(config->GetValue("g_camera_value"));
    }
    // Target and view start equal, so the free view does not move until the wheel is turned.
    targetViewValue = viewValue;
    shapedViewValue = viewValue;
    orbitAngle = 0.0f;
    // The board starts turned by a random whole number of quarter turns.
    startAngle = static_cast<float>(RandomInt(0, 3)) * HALF_PI;
    levelStartMove = levelEndMove = false;
    moveProgress = 0.0f;
}

void CameraControl::SetCameraType(int32_t type)
{
    demonstrating = false; // the player's own choice wins
    // Only the type changes here. The view value slides over in later Updates, at TYPE_SPEED 2
    // taking half a second from one end to the other.
    cameraType = type;
    config->Set("g_camera_type", type == 0 ? "0" : "1");
}

void CameraControl::DemonstrateCameraType(int32_t type)
{
    // Saved on the first call only, so that a second demonstrated type does not overwrite the
    // player's own view with the first one.
    if (!demonstrating) {
        demonstrating = true;
        playerCameraType = cameraType;
        playerTargetViewValue = targetViewValue;
    }
    cameraType = type == 0 ? 0 : 1;
}

void CameraControl::EndCameraDemonstration()
{
    if (!demonstrating)
        return;
    demonstrating = false;
    cameraType = playerCameraType;
    // Drifting during the demonstration has overwritten the target, so a free view needs it back.
    // Types 0 and 1 need nothing more, as DriftToCameraType leads the view to their end.
    if (cameraType == 2)
        targetViewValue = playerTargetViewValue;
}

void CameraControl::StartLevelStartMove()
{
    levelStartMove = true;
    moveProgress = 0.0f;
}

void CameraControl::StartLevelEndMove()
{
    // Both moves share moveProgress, so starting either one begins from 0 again.
    levelEndMove = true;
    moveProgress = 0.0f;
}

void CameraControl::Update()
{
    const float dt = timers->GetFrameTime();
    AdvanceMoves(dt);
    DriftToCameraType(dt);
    ApplyMouseWheel();
    FollowFreeView(dt);
    const float remembered = viewValue;
    const MoveShape shape = ShapeMove();
    shapedViewValue = shape.viewValue;
    ApplyOrbit();
    PlaceCamera(shape);

    // A move's shaping never accumulates.
    if (levelStartMove || levelEndMove)
        viewValue = remembered;
}

void CameraControl::AdvanceMoves(float dt)
{
    if (!levelStartMove && !levelEndMove)
        return;
    // At 0.45 a second a move lasts about 2.2 seconds, whatever the frame rate.
    moveProgress += MOVE_SPEED * dt;
    if (moveProgress > 1.0f) {
        if (levelStartMove)
            levelStartMove = false;
        else
            moveProgress = 1.0f; // the end pose is held
    }
}

// Stops at the view's end: a target that followed the overshoot would
// swallow the first wheel step after the drift.
void CameraControl::DriftToCameraType(float dt)
{
    if (cameraType == 0) {
        viewValue = std::max(viewValue - TYPE_SPEED * dt, 0.0f);
        targetViewValue = viewValue;
    } else if (cameraType == 1) {
        viewValue = std::min(viewValue + TYPE_SPEED * dt, 1.0f);
        targetViewValue = viewValue;
    }
}

// One step per frame, whatever the amount; the wheel makes the view free.
void CameraControl::ApplyMouseWheel()
{
    const int wheel = controls->GetMouseWheel();
    if (wheel != 0) {
        demonstrating = false; // the player's own choice wins
        cameraType = 2;
        config->Set("g_camera_type", "2");
        // Turning the wheel up leads towards the top view. From a target of 1, one step gives
        // 0.85, and the seventh would give -0.05, which the clamp below makes 0.
        targetViewValue += wheel > 0 ? -WHEEL_STEP : WHEEL_STEP;
    }
    targetViewValue = std::clamp(targetViewValue, 0.0f, 1.0f);
}

// The free view follows its target without passing it.
void CameraControl::FollowFreeView(float dt)
{
    if (cameraType == 2 && viewValue != targetViewValue) {
        const float step = FREE_SPEED * dt;
        if (viewValue < targetViewValue)
            viewValue = std::min(viewValue + step, targetViewValue);
        else
            viewValue = std::max(viewValue - step, targetViewValue);
        // Stored only on frames where the view moves, so a resting view leaves the configuration
        // alone.
        valueText = FloatToString(viewValue, 6);
        config->Set("g_camera_value", valueText);
    }
    viewValue = std::clamp(viewValue, 0.0f, 1.0f);
}

// The start move wins when both are on.
CameraControl::MoveShape CameraControl::ShapeMove() const
{
    const float p = moveProgress;
    MoveShape shape;
    shape.viewValue = viewValue;
    if (levelStartMove) {
        // The start move runs from a half-way view, a quarter turn off, higher and farther, to the
        // player's view. With viewValue 1, r1 200 and p 0.5 it gives view 0.75, height 37.5 and
        // distance 150. The end move is its mirror, turning the other way.
        shape.viewValue = 0.5f * (1.0f - p) + viewValue * p;
        shape.angleOffset = (1.0f - p) * HALF_PI;
        shape.heightOffset = MOVE_HEIGHT * (1.0f - p);
        shape.distanceOffset = MOVE_DISTANCE * values.r1 * (1.0f - p);
    } else if (levelEndMove) {
        shape.viewValue = viewValue * (1.0f - p) + 0.5f * p;
        shape.angleOffset = -p * HALF_PI;
        shape.heightOffset = MOVE_HEIGHT * p;
        shape.distanceOffset = MOVE_DISTANCE * values.r1 * p;
    }
    return shape;
}

void CameraControl::ApplyOrbit()
{
    // A drag of 100 pixels turns the board by one radian. The angle is not limited and adds up
    // over the level.
    if (controls->IsKeyDown("MOUSE2"))
        orbitAngle += ORBIT_PER_PIXEL * controls->GetMouseDelta().x;
}

// The eye sits about the origin; the world transform moves the pivot there,
// turns the world about it and shifts it along x.
void CameraControl::PlaceCamera(const MoveShape& shape)
{
    const float t = shape.viewValue;
    const Vector3 pivot = board ? board->GetBoardBox().centre : Vector3();
    // The distance is scaled by t after the offset is added, so at t = 0 the eye stays straight
    // above the origin even during a move. For r1 200, offset 150 and t 0.75 it is 262.5.
    const float r = (values.r1 + shape.distanceOffset) * t;
    const float h = (1.0f - t) * values.h0 + t * values.h1 + shape.heightOffset;
    const Vector3 eye(r, 0.0f, h);

    gameCamera->targetOrientation = LookOrientation(r, h);
    gameCamera->targetPosition = eye;
    // The easing is already in the view value, so the camera goes to its target at once.
    gameCamera->SnapToTarget();
    gameCamera->Update();

    const float s = (1.0f - t) * values.s0 + t * values.s1;
    // Kept in a member so that GetWorldAngle reports the angle really drawn, with the move's
    // offset included.
    worldAngle = orbitAngle + startAngle + demonstrationAngle + shape.angleOffset;
    const Matrix4 transform = Matrix4::MakeTranslation(Vector3(s, 0.0f, 0.0f)) * Matrix4::MakeRotationZ(-worldAngle) *
                              Matrix4::MakeTranslation(Vector3(-pivot.x, -pivot.y, -pivot.z));
    gameCamera->GetCamera()->SetTransform(transform);
}

} // namespace Vorlane
