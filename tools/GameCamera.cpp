/*
 * Chooses a pose each frame and writes it to the engine's default camera. While held, the pose is
 * copied from the target; otherwise it is blended from two keys picked by the track control.
 * Playing the track releases the hold, and it stays released until SnapToTarget is called again.
 */
#include "tools/GameCamera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/AnimationControl.h"

namespace GameTools {

using namespace KestrelEngine;

GameCamera::GameCamera(Engine* engine_)
    : camera(engine_->GetCameraManager()->GetDefaultCamera()),
      trackControl(std::make_unique<AnimationControl>(engine_->GetMessageManager(), engine_->GetTimerManager(), 1))
{
    // One key in each list gives the first Update a pose to follow even if the owner adds none.
    orientationKeys.push_back(Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    positionKeys.push_back(Vector3(0.0f, 0.0f, 0.0f));
    targetOrientation = currentOrientation = orientationKeys.front();
    targetPosition = currentPosition = positionKeys.front();
}

GameCamera::~GameCamera() = default;

void GameCamera::SetNearPlane(float distance)
{
    camera->SetNear(distance);
}

void GameCamera::SetFarPlane(float distance)
{
    camera->SetFar(distance);
}

void GameCamera::SnapToTarget()
{
    hold = true;
    currentOrientation = targetOrientation;
    currentPosition = targetPosition;
}

void GameCamera::Update()
{
    // Read before the control advances, so that a track which stops during this call still
    // supplies the pose for this frame.
    const bool wasPlaying = trackControl->IsPlaying();
    trackControl->Update();
    if (!hold || wasPlaying) {
        hold = false;
        // With no keys to follow the current pose stays as it is.
        const std::size_t count = std::min(orientationKeys.size(), positionKeys.size());
        if (count == 0) {
            camera->SetOrientation(currentOrientation);
            camera->SetPosition(currentPosition);
            return;
        }
        // The control counts frames of its own; the keys may be fewer.
        const std::size_t last = count - 1;
        // With three keys, frames 4 and 5 both become index 2 and the camera rests on the last
        // key.
        const std::size_t i = std::min<std::size_t>(trackControl->GetFrameA(), last);
        const std::size_t j = std::min<std::size_t>(trackControl->GetFrameB(), last);
        const float f = trackControl->GetBlend();
        currentOrientation = Quaternion::Slerp(orientationKeys[i], orientationKeys[j], f);
        // A blend of 0.25 takes three quarters of key i and one quarter of key j.
        currentPosition = positionKeys[i] * (1.0f - f) + positionKeys[j] * f;
    } else {
        // Copied again every frame, so a held camera follows whatever the owner writes into the
        // target.
        currentOrientation = targetOrientation;
        currentPosition = targetPosition;
    }
    camera->SetOrientation(currentOrientation);
    camera->SetPosition(currentPosition);
}

} // namespace GameTools
