// The board camera of one level: blends between a top view (view value 0)
// and a three-dimensional view (1) by the five numbers of the board's camera
// file, follows the configured camera type, the mouse wheel and the
// right-button orbit, and swings in at the level's start and out at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Matrix4.h"

namespace KestrelEngine {
class Config;
class Controls;
class Engine;
class FileManager;
class MessageManager;
class TimerManager;
} // namespace KestrelEngine

namespace GameTools {
class GameCamera;
}

namespace Vorlane {

class Board;
struct Level;

// The five numbers of a board's camera file, in file order.
struct CameraFileValues {
    float h0 = 0.0f; // eye height above the pivot in the top view
    float s0 = 0.0f; // shift of the board along x in the top view
    float h1 = 0.0f; // eye height in the three-dimensional view
    float s1 = 0.0f; // shift along x in the three-dimensional view
    float r1 = 0.0f; // horizontal eye distance in the three-dimensional view
};

class CameraControl {
public:
    static constexpr float NEAR_PLANE = 50.0f;
    static constexpr float FAR_PLANE = 2000.0f;
    static constexpr float MOVE_SPEED = 0.45f;
    static constexpr float TYPE_SPEED = 2.0f;
    static constexpr float FREE_SPEED = 1.0f;
    static constexpr float WHEEL_STEP = 0.15f;
    static constexpr float ORBIT_PER_PIXEL = 0.01f;
    static constexpr float MOVE_HEIGHT = 75.0f;
    static constexpr float MOVE_DISTANCE = 1.5f;

    // "data\boards\" + camera file name + ".ini".
    static std::string CameraFilePath(const Level* level);
    // A missing or unreadable file is fatal, naming the file; missing
    // numbers read as 0.
    static CameraFileValues ReadCameraFile(KestrelEngine::Engine* engine, const std::string& path);

    // Reads the level's camera file.
    CameraControl(KestrelEngine::Engine* engine, const Level* level, const Board* board);
    // With the file's numbers already read (the level logic reads them
    // before it builds anything else).
    CameraControl(KestrelEngine::Engine* engine, const Level* level, const Board* board,
                  const CameraFileValues& values);
    virtual ~CameraControl();

    CameraControl(const CameraControl&) = delete;
    CameraControl& operator=(const CameraControl&) = delete;

    // 0 top view, 1 three-dimensional view; stores "g_camera_type".
    void SetCameraType(int32_t type);
    // The tutorial's switch: shows the type without storing it, and the end
    // puts the player's own view back (a free view with its value).
    void DemonstrateCameraType(int32_t type);
    void EndCameraDemonstration();
    void StartLevelStartMove();
    void StartLevelEndMove();
    void Update();

    int32_t GetCameraType() const { return cameraType; }
    float GetViewValue() const { return viewValue; }
    float GetTargetViewValue() const { return targetViewValue; }
    float GetOrbitAngle() const { return orbitAngle; }
    float GetStartAngle() const { return startAngle; }
    bool IsLevelStartMove() const { return levelStartMove; }
    bool IsLevelEndMove() const { return levelEndMove; }
    float GetMoveProgress() const { return moveProgress; }
    const CameraFileValues& GetValues() const { return values; }
    // The angle and the view value of the last Update, moves included.
    float GetShapedViewValue() const { return shapedViewValue; }
    float GetWorldAngle() const { return worldAngle; }

    // Written by the tutorial's camera track to turn the board once around.
    float demonstrationAngle = 0.0f;

private:
    // A level move's effect on one frame's view.
    struct MoveShape {
        float viewValue = 0.0f;
        float angleOffset = 0.0f;
        float heightOffset = 0.0f;
        float distanceOffset = 0.0f;
    };

    void Init();
    void AdvanceMoves(float dt);
    void DriftToCameraType(float dt);
    void ApplyMouseWheel();
    void FollowFreeView(float dt);
    MoveShape ShapeMove() const;
    void ApplyOrbit();
    void PlaceCamera(const MoveShape& shape);

    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* log;
    KestrelEngine::TimerManager* timers;
    KestrelEngine::Config* config;
    KestrelEngine::Controls* controls;
    std::string cameraFileName;
    const Board* board;
    std::unique_ptr<GameTools::GameCamera> gameCamera;
    CameraFileValues values;
    float orbitAngle = 0.0f;
    int32_t cameraType = 1;
    float viewValue = 1.0f;
    float targetViewValue = 1.0f;
    float startAngle = 0.0f;
    bool levelStartMove = false;
    bool levelEndMove = false;
    float moveProgress = 0.0f;
    float shapedViewValue = 1.0f;
    float worldAngle = 0.0f;
    std::string valueText; // reused for "g_camera_value"
    bool demonstrating = false;
    int32_t playerCameraType = 1;
    float playerTargetViewValue = 1.0f;
};

} // namespace Vorlane
