/*
 * Checks how cameras are numbered, applied to the device and used to convert between world and
 * screen, with a fake Direct3D 7 device that records its calls. Each test gets a fresh manager
 * built on the fixture's log, window and render state. Tests that need current matrices or a
 * viewport size call Update first; it also forgets the active camera, so the next SetActiveCamera
 * sends its matrices again. What reached the device is read back from the fake's call log and
 * stored transforms, so the log is cleared before sends are counted.
 */
#include "engine/render/CameraManager.h"

#include <cmath>

#include "engine/render/Camera_D3D7.h"
#include "engine/render/FakeRenderFixture.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

struct CameraManagerTest : FakeRenderFixture {
    std::unique_ptr<CameraManager> manager;

    void SetUp() override
    {
        FakeRenderFixture::SetUp();
        manager = std::make_unique<CameraManager>(&log, window, rs.get());
    }
    // Drops the manager while the log, window and render state it was given pointers to still
    // exist.
    void TearDown() override { manager.reset(); }

    // Counts projection uploads since the last ClearLog. Other matrices go through the same
    // SetTransform call, so the first argument tells them apart.
    size_t ProjectionSets() const
    {
        size_t n = 0;
        for (const DDrawCall& call : fake.Calls("IDirect3DDevice7::SetTransform"))
            n += !call.args.empty() && call.args[0] == D3DTRANSFORMSTATE_PROJECTION ? 1 : 0;
        return n;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

// Freed ids behave as a stack: 1 is freed, then 2, so the next two cameras get 2 and then 1.
TEST_F(CameraManagerTest, IdsGrowAndTheLastFreedIsReusedFirst)
{
    ASSERT_NE(manager->GetDefaultCamera(), nullptr);
    EXPECT_TRUE(manager->GetDefaultCamera()->IsPerspective());
    EXPECT_EQ(manager->GetLiveIds(), std::vector<uint32_t>({0}));

    Camera* a = manager->CreateCamera(1);
    Camera* b = manager->CreateCamera(0);
    EXPECT_EQ(manager->GetCamera(1), a);
    EXPECT_EQ(manager->GetCamera(2), b);
    EXPECT_FALSE(a->IsPerspective());

    // Destroying null must be accepted and leave the live cameras alone.
    manager->DestroyCamera(nullptr);
    manager->DestroyCamera(a);
    manager->DestroyCamera(b);
    EXPECT_EQ(manager->GetLiveIds(), std::vector<uint32_t>({0}));
    Camera* c = manager->CreateCamera(0);
    Camera* d = manager->CreateCamera(0);
    EXPECT_EQ(manager->GetCamera(2), c);
    EXPECT_EQ(manager->GetCamera(1), d);
    // The list follows creation order and is not sorted by id.
    EXPECT_EQ(manager->GetLiveIds(), std::vector<uint32_t>({0, 2, 1}));
    // The manager deletes what is left (the sanitizer checks nothing leaks).
}

TEST_F(CameraManagerTest, ActiveCameraIsAppliedOnlyWhenItChanges)
{
    manager->Update();
    Camera_D3D7* camera = static_cast<Camera_D3D7*>(manager->GetDefaultCamera());
    camera->SetPosition(Vector3(1, 2, 3));
    // The position was set after the first Update; this one rebuilds the view before it is
    // compared below.
    manager->Update();
    fake.ClearLog();

    manager->SetActiveCamera(camera, false);
    // Same camera and same flag as the call before, so nothing may be sent.
    manager->SetActiveCamera(camera, false);
    EXPECT_EQ(ProjectionSets(), 1u);
    EXPECT_FLOAT_EQ(fake.Transform(D3DTRANSFORMSTATE_PROJECTION).m[2][2], camera->GetDeviceProjection().m[2][2]);
    EXPECT_TRUE(rs->GetViewMatrix() == camera->GetView());

    // The bias flag counts as part of the active state: the same camera with another flag is sent
    // again.
    manager->SetActiveCamera(camera, true);
    EXPECT_EQ(ProjectionSets(), 2u);
    EXPECT_FLOAT_EQ(fake.Transform(D3DTRANSFORMSTATE_PROJECTION).m[2][2], camera->GetDeviceZBiasedProjection().m[2][2]);
    EXPECT_FLOAT_EQ(fake.Transform(D3DTRANSFORMSTATE_PROJECTION).m[3][2], camera->GetDeviceZBiasedProjection().m[3][2]);

    manager->Update();
    EXPECT_EQ(manager->GetActiveCamera(), nullptr);
    manager->SetActiveCamera(camera, true);
    EXPECT_EQ(ProjectionSets(), 3u);

    // A failing device call is reported under the camera's name, not thrown.
    fake.FailNext("IDirect3DDevice7::SetTransform", DDERR_GENERIC);
    // The flag differs from the last call on purpose. With the same flag the call would be skipped
    // and the prepared failure never met.
    manager->SetActiveCamera(camera, false);
    EXPECT_TRUE(Logged(MessageType::Error, "Camera_D3D7::Apply"));
}

TEST_F(CameraManagerTest, DestroyedActiveCameraIsForgotten)
{
    Camera* gui = manager->CreateCamera(1);
    manager->Update();
    manager->SetActiveCamera(gui, false);
    manager->DestroyCamera(gui);
    // No Update has run since the destroy, so DestroyCamera itself must clear the pointer, which
    // would otherwise dangle.
    EXPECT_EQ(manager->GetActiveCamera(), nullptr);
    // Whatever lands at the freed address is applied anew.
    Camera* next = manager->CreateCamera(1);
    manager->Update();
    fake.ClearLog();
    manager->SetActiveCamera(next, false);
    EXPECT_EQ(ProjectionSets(), 1u);
}

TEST_F(CameraManagerTest, ProjectionToTheScreenAndBack)
{
    // The pixel numbers below rest on this size: the centre is 1024 / 2 = 512 and 768 / 2 = 384.
    ASSERT_EQ(window->GetWidth(), 1024u);
    ASSERT_EQ(window->GetHeight(), 768u);
    manager->Update();
    EXPECT_EQ(manager->GetViewportWidth(), 1024u);
    EXPECT_EQ(manager->GetViewportHeight(), 768u);
    Camera* camera = manager->GetDefaultCamera();

    Vector2 pixel;
    manager->WorldToScreen(pixel, camera, Vector3(0, 0, -10));
    EXPECT_NEAR(pixel.x, 512.0f, 1e-3f);
    EXPECT_NEAR(pixel.y, 384.0f, 1e-3f);
    // Up in view space is up on the screen: no flip.
    manager->WorldToScreen(pixel, camera, Vector3(0, 1, -10));
    EXPECT_GT(pixel.y, 384.0f);

    Vector3 world;
    // Depth 0 is the near plane at z = -1 and depth 1 the far plane at z = -1000, where float
    // error is larger and the tolerance wider.
    ExpectNear(manager->ScreenToWorld(world, camera, Vector3(512, 384, 0)), Vector3(0, 0, -1), 1e-4f);
    ExpectNear(manager->ScreenToWorld(world, camera, Vector3(512, 384, 1)), Vector3(0, 0, -1000), 0.05f);

    // Depths -1, 0 and 1 of one pixel lie on its line of sight, -1 nearest
    // the eye and in front of the near plane.
    Vector3 p[3];
    const float depths[3] = {-1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        manager->ScreenToWorld(p[i], camera, Vector3(700, 500, depths[i]));
    // Depth -1 becomes the normalised depth 2 * -1 - 1 = -3, which gives a distance of 2.002 /
    // (1.002 + 3), about 0.5, between the eye and the near plane.
    EXPECT_LT(p[0].z, 0.0f);
    EXPECT_GT(p[0].z, -1.0f);
    for (int i = 0; i < 3; ++i) {
        // The eye sits at the origin, so points on one line of sight share x / z and y / z.
        EXPECT_NEAR(p[i].x / p[i].z, p[2].x / p[2].z, 1e-3f);
        EXPECT_NEAR(p[i].y / p[i].z, p[2].y / p[2].z, 1e-3f);
    }
    manager->WorldToScreen(pixel, camera, p[1]);
    EXPECT_NEAR(pixel.x, 700.0f, 0.05f);
    EXPECT_NEAR(pixel.y, 500.0f, 0.05f);
}

TEST_F(CameraManagerTest, DegenerateHomogeneousPointGivesZero)
{
    manager->Update();
    Camera* camera = manager->GetDefaultCamera();
    // The depth whose point lies at infinity: normalised depth (f + n) / (f - n).
    const float infinite = (1.0f + 1001.0f / 999.0f) * 0.5f;
    // Starts at nines, so the zeros below prove that the result was written. The depth used is
    // about 1.001, a little past the far plane, where w vanishes and a plain division would blow
    // up.
    Vector3 world(9, 9, 9);
    manager->ScreenToWorld(world, camera, Vector3(512, 384, infinite));
    EXPECT_EQ(world.x, 0.0f);
    EXPECT_EQ(world.y, 0.0f);
    EXPECT_EQ(world.z, 0.0f);
}
