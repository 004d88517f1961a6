// The game's handle on the engine's default camera: a target pose that the
// owner sets every frame, the current pose, and a small key-frame track that
// supplies the pose whenever the camera is not held on its target.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {
class AnimationControl;
class Camera;
class Engine;
} // namespace KestrelEngine

namespace GameTools {

class GameCamera {
public:
    explicit GameCamera(KestrelEngine::Engine* engine);
    virtual ~GameCamera();

    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    void SetNearPlane(float distance);
    void SetFarPlane(float distance);
    // Holds the pose on the target from now on (until the track plays).
    void SnapToTarget();
    // Writes the current pose into the engine camera.
    void Update();

    KestrelEngine::Camera* GetCamera() const { return camera; }
    KestrelEngine::AnimationControl* GetTrackControl() const { return trackControl.get(); }
    bool IsHeld() const { return hold; }

    // Written directly by the owner.
    KestrelEngine::Quaternion targetOrientation;
    KestrelEngine::Vector3 targetPosition;

    KestrelEngine::Quaternion currentOrientation;
    KestrelEngine::Vector3 currentPosition;

    std::vector<KestrelEngine::Quaternion> orientationKeys;
    std::vector<KestrelEngine::Vector3> positionKeys;

private:
    KestrelEngine::Camera* camera;
    std::unique_ptr<KestrelEngine::AnimationControl> trackControl;
    bool hold = false;
};

} // namespace GameTools
