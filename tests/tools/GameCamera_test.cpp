// The game camera on a headless Engine: the pose reaches the engine camera
// only through Update, held on the target after a snap, from the key track
// otherwise or while the track plays.
#include "tools/GameCamera.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/AnimationControl.h"
#include "framework/EngineRig.h"

using namespace KestrelEngine;
using GameTools::GameCamera;

namespace {

// Checks the pose and clipping distances that GameCamera hands to the engine's default camera.
// Tests set the target, the keys or the hold on gameCamera, call BeginFrame and Update, and then
// read the result from the engine camera through ExpectPose. Update is the step that carries a
// pose across, so a change made after it shows only at the next one.
class GameCameraTest : public FrameworkTest::EngineRig {
protected:
    void SetUp() override
    {
        EngineRig::SetUp();
        StartEngine();
        camera = engine->GetCameraManager()->GetDefaultCamera();
        gameCamera = std::make_unique<GameCamera>(engine.get());
    }
    void TearDown() override
    {
        // The game camera was built on the engine, so it goes before the base class takes the
        // engine down.
        gameCamera.reset();
        EngineRig::TearDown();
    }

    void Aim(const Vector3& position)
    {
        gameCamera->targetPosition = position;
        gameCamera->targetOrientation = Quaternion::FromAxisAngle(Vector3(1, 0, 0), 0.5f);
    }

    // Compares the quaternions part by part, so the negated form of the same rotation would not
    // match.
    void ExpectPose(const Vector3& position, const Quaternion& orientation)
    {
        EXPECT_NEAR(camera->GetPosition().x, position.x, 1e-5f);
        EXPECT_NEAR(camera->GetPosition().y, position.y, 1e-5f);
        EXPECT_NEAR(camera->GetPosition().z, position.z, 1e-5f);
        const Quaternion& q = camera->GetOrientation();
        EXPECT_NEAR(q.x, orientation.x, 1e-5f);
        EXPECT_NEAR(q.y, orientation.y, 1e-5f);
        EXPECT_NEAR(q.z, orientation.z, 1e-5f);
        EXPECT_NEAR(q.w, orientation.w, 1e-5f);
    }

    Camera* camera = nullptr;
    std::unique_ptr<GameCamera> gameCamera;
};

TEST_F(GameCameraTest, UnheldCameraTakesTheTrackAtTheOrigin)
{
    // A starting pose unlike both the track's origin and the target, so the check fails if Update
    // writes nothing or takes the target.
    camera->SetPosition(Vector3(3, 4, 5));
    Aim(Vector3(10, 20, 30));
    BeginFrame();
    gameCamera->Update();
    ExpectPose(Vector3(0, 0, 0), Quaternion(0, 0, 0, 1));
    EXPECT_FALSE(gameCamera->IsHeld());
}

TEST_F(GameCameraTest, HeldCameraFollowsTheTargetOfEachUpdate)
{
    Aim(Vector3(10, 20, 30));
    gameCamera->SnapToTarget();
    BeginFrame();
    gameCamera->Update();
    ExpectPose(Vector3(10, 20, 30), gameCamera->targetOrientation);

    // No new snap: the next update still copies the changed target.
    gameCamera->targetPosition = Vector3(-1, 2, 7);
    BeginFrame();
    gameCamera->Update();
    ExpectPose(Vector3(-1, 2, 7), gameCamera->targetOrientation);
    EXPECT_TRUE(gameCamera->IsHeld());
}

TEST_F(GameCameraTest, PlayingTrackReleasesTheHold)
{
    gameCamera->positionKeys[0] = Vector3(5, 6, 7);
    Aim(Vector3(10, 20, 30));
    // The hold is set before the track plays, so the update has both a target and a key to choose
    // from; the key at (5, 6, 7) wins and the hold ends.
    gameCamera->SnapToTarget();
    gameCamera->GetTrackControl()->Play();
    BeginFrame();
    gameCamera->Update();
    ExpectPose(Vector3(5, 6, 7), Quaternion(0, 0, 0, 1));
    EXPECT_FALSE(gameCamera->IsHeld());
}

TEST_F(GameCameraTest, EmptyKeyListsKeepTheCurrentPose)
{
    const Quaternion turned = Quaternion::FromAxisAngle(Vector3(0, 1, 0), 0.3f);
    for (int emptied = 0; emptied < 3; ++emptied) {
        // In the first pass only the orientation keys are gone, yet the position stays at (1, 2,
        // 0) as well: one empty list is enough to keep the whole pose.
        if (emptied != 1)
            gameCamera->orientationKeys.clear();
        if (emptied != 0)
            gameCamera->positionKeys.clear();
        // The pass number in z gives each pass its own expected pose, so one left from the pass
        // before cannot match.
        gameCamera->currentPosition = Vector3(1, 2, float(emptied));
        gameCamera->currentOrientation = turned;
        gameCamera->GetTrackControl()->Play();
        BeginFrame();
        gameCamera->Update();
        ExpectPose(Vector3(1, 2, float(emptied)), turned);
    }
}

TEST_F(GameCameraTest, ClippingDistances)
{
    EXPECT_FLOAT_EQ(camera->GetNear(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
    // Unlike the pose, the distances reach the engine camera at once, without an Update.
    gameCamera->SetNearPlane(50.0f);
    gameCamera->SetFarPlane(2000.0f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 50.0f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 2000.0f);
}

} // namespace
