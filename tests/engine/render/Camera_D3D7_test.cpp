/*
 * Checks the camera's matrices, axes and culling volume as plain arithmetic, with no device. A
 * test sets the placement or lens values, calls Refresh to rebuild the derived matrices and the
 * frustum, and then compares the getters with worked-out numbers. The transform flag is tested
 * without a Refresh, and the last test fills in the frustum planes by hand. Small helpers bring
 * device matrices into Matrix4 form and turn a point into a tiny box, since visibility is asked
 * for boxes.
 */
#include "engine/render/Camera_D3D7.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/BoundingBox.h"

using namespace KestrelEngine;

namespace {

constexpr float EPS = 1e-5f;

// Elements left out of the list must be zero, so a stray value anywhere in the matrix fails too.
void ExpectOnly(const Matrix4& m, std::initializer_list<std::pair<int, float>> expected)
{
    for (int k = 0; k < 16; ++k) {
        float want = 0.0f;
        for (const auto& e : expected)
            if (e.first == k)
                want = e.second;
        EXPECT_NEAR(m[k], want, EPS) << "element " << k;
    }
}

// Keeps the flat order row by row, so element 14 is m[3][2] and the same indices serve both matrix
// types.
Matrix4 FromDevice(const Platform::D3DMATRIX& d)
{
    Matrix4 m;
    for (int k = 0; k < 16; ++k)
        m[k] = d.m[k / 4][k % 4];
    return m;
}

bool SeesPoint(const Camera& camera, const Vector3& p)
{
    // A tiny box, so the test is about the point.
    return camera.GetFrustum().IsVisible(
        BoundingBox(p - Vector3(1e-4f, 1e-4f, 1e-4f), p + Vector3(1e-4f, 1e-4f, 1e-4f)));
}

} // namespace

TEST(Camera, NewPerspectiveCameraGivesTheGoldenMatrices)
{
    Camera_D3D7 camera(nullptr, Camera::PROJECTION_PERSPECTIVE);
    camera.Refresh(4.0f / 3.0f);
    // Element 5 is 1 / tan 30 deg = 1.732051, and element 0 is that divided by 4/3. With near 1
    // and far 1000, element 10 is -1001 / 999 = -1.002002 and element 14 is -2000 / 999 =
    // -2.002002.
    ExpectOnly(camera.GetProjection(),
               {{0, 1.299038f}, {5, 1.732051f}, {10, -1.002002f}, {11, -1.0f}, {14, -2.002002f}});
    // The device form has depth 0 to 1 in place of -1 to 1: 1000 / 999 = 1.001001 in element 10,
    // and the sign of element 11 is turned.
    ExpectOnly(FromDevice(camera.GetDeviceProjection()),
               {{0, 1.299038f}, {5, 1.732051f}, {10, 1.001001f}, {11, 1.0f}, {14, -1.001001f}});
    // The biased figures are those of a far plane one unit further along, 1001 in place of 1000:
    // 1001 / 1000 = 1.001.
    ExpectOnly(FromDevice(camera.GetDeviceZBiasedProjection()),
               {{0, 1.299038f}, {5, 1.732051f}, {10, 1.001f}, {11, 1.0f}, {14, -1.001f}});
    ExpectOnly(camera.GetZBiasedProjection(),
               {{0, 1.299038f}, {5, 1.732051f}, {10, 1.001f}, {11, 1.0f}, {14, -1.001f}});
}

// Refresh takes an aspect, yet 1.0 and 2.0 must give equal matrices; the 4:3 shape in the
// projection does not come from this argument.
TEST(Camera, ProjectionIgnoresTheViewportAspect)
{
    Camera_D3D7 a(nullptr, Camera::PROJECTION_PERSPECTIVE);
    Camera_D3D7 b(nullptr, Camera::PROJECTION_PERSPECTIVE);
    a.Refresh(1.0f);
    b.Refresh(2.0f);
    EXPECT_TRUE(a.GetProjection() == b.GetProjection());
    EXPECT_TRUE(FromDevice(a.GetDeviceProjection()) == FromDevice(b.GetDeviceProjection()));
    EXPECT_TRUE(a.GetView() == b.GetView());
}

TEST(Camera, GuiOrthographicValues)
{
    Camera_D3D7 camera(nullptr, Camera::PROJECTION_ORTHOGRAPHIC);
    camera.SetWidth(800.0f);
    camera.SetHeight(600.0f);
    // Near is larger than far here, and the depth range must still come out as 1000 units.
    camera.SetNear(500.0f);
    camera.SetFar(-500.0f);
    camera.Refresh(1.0f);
    // 2 / 800 = 0.0025 and 2 / 600 = 0.0033333; with the offsets of -1, x from 0 to 800 lands on
    // -1 to 1, so the origin is a corner and not the centre.
    ExpectOnly(camera.GetProjection(),
               {{0, 0.0025f}, {5, 0.0033333f}, {10, 0.002f}, {12, -1.0f}, {13, -1.0f}, {14, 0.0f}, {15, 1.0f}});
    // Depth is z * 0.001 + 0.5, which takes -500 to 0 and 500 to 1.
    ExpectOnly(FromDevice(camera.GetDeviceProjection()),
               {{0, 0.0025f}, {5, 0.0033333f}, {10, 0.001f}, {12, -1.0f}, {13, -1.0f}, {14, 0.5f}, {15, 1.0f}});
    // Far moves by one here as well, from -500 to -499, so the range is 999: 1 / 999 = 0.001001
    // and 500 / 999 = 0.5005005.
    ExpectOnly(
        FromDevice(camera.GetDeviceZBiasedProjection()),
        {{0, 0.0025f}, {5, 0.0033333f}, {10, 0.001001f}, {12, -1.0f}, {13, -1.0f}, {14, 0.5005005f}, {15, 1.0f}});
    // Any non-zero type is orthographic.
    Camera_D3D7 other(nullptr, 7);
    other.SetWidth(800.0f);
    other.SetHeight(600.0f);
    other.SetNear(500.0f);
    other.SetFar(-500.0f);
    other.Refresh(1.0f);
    EXPECT_TRUE(other.GetProjection() == camera.GetProjection());
}

TEST(Camera, ViewAndAxesFollowThePlacement)
{
    Camera_D3D7 camera(nullptr, Camera::PROJECTION_PERSPECTIVE);
    camera.SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    camera.Refresh(1.0f);
    // Without a turn, the view's translation is simply the negated position.
    EXPECT_FLOAT_EQ(camera.GetView()[12], -1.0f);
    EXPECT_FLOAT_EQ(camera.GetView()[13], -2.0f);
    EXPECT_FLOAT_EQ(camera.GetView()[14], -3.0f);
    EXPECT_FALSE(camera.GetRightAxis() != Vector3(1, 0, 0));
    EXPECT_FALSE(camera.GetUpAxis() != Vector3(0, 1, 0));
    EXPECT_FALSE(camera.GetBackAxis() != Vector3(0, 0, 1));

    // Turned and moved: what lies along the negative back axis is in view,
    // what lies behind is not, whatever the turn's sign convention.
    camera.SetPosition(Vector3(5.0f, -2.0f, 1.0f));
    camera.SetOrientation(Quaternion::FromAxisAngle(Vector3(0, 1, 0), 1.5707964f));
    camera.Refresh(1.0f);
    const Vector3 back = camera.GetBackAxis();
    EXPECT_NEAR(back.Length(), 1.0f, EPS);
    // A quarter turn about y carries the back axis from z onto x; taking the absolute value
    // accepts either direction of turn.
    EXPECT_NEAR(std::fabs(back.x), 1.0f, EPS);
    // Ten units ahead lies well between near 1 and far 1000, so the direction alone decides.
    EXPECT_TRUE(SeesPoint(camera, camera.GetPosition() - back * 10.0f));
    EXPECT_FALSE(SeesPoint(camera, camera.GetPosition() + back * 10.0f));
    EXPECT_NEAR(camera.GetRightAxis().Dot(back), 0.0f, EPS);
    EXPECT_NEAR(camera.GetUpAxis().Dot(back), 0.0f, EPS);
}

TEST(Camera, SetTransformFlag)
{
    Camera camera(Camera::PROJECTION_PERSPECTIVE);
    Matrix4 m;
    // A default-built matrix counts as no transform.
    camera.SetTransform(m);
    EXPECT_FALSE(camera.HasTransform());
    m[7] = 0.00005f; // within the tolerance
    camera.SetTransform(m);
    EXPECT_FALSE(camera.HasTransform());
    m[7] = 0.001f;
    camera.SetTransform(m);
    EXPECT_TRUE(camera.HasTransform());
    EXPECT_FLOAT_EQ(camera.GetTransformB()[7], 0.001f);
    // Setting the default matrix again must clear the flag, so it follows the latest matrix and
    // does not stick.
    camera.SetTransform(Matrix4());
    EXPECT_FALSE(camera.HasTransform());
}

TEST(Frustum, DefaultCameraVolume)
{
    Camera_D3D7 camera(nullptr, Camera::PROJECTION_PERSPECTIVE);
    camera.Refresh(1.0f);
    // Half openings: tan 30 deg = 0.57735 vertically, 0.7698 horizontally.
    struct Case {
        Vector3 p;
        bool visible;
    };
    // At a distance of 10 the side limit is 7.698, so 7.6 is inside and 7.8 outside; the upper
    // limit is 5.7735, between 5.7 and 5.8. The depth cases fall on either side of near 1 and far
    // 1000.
    const Case cases[] = {
        {{0, 0, -10}, true},    {{0, 0, 10}, false},     {{0, 0, -0.5f}, false},   {{0, 0, -999}, true},
        {{0, 0, -1001}, false}, {{7.6f, 0, -10}, true},  {{7.8f, 0, -10}, false},  {{-7.8f, 0, -10}, false},
        {{0, 5.7f, -10}, true}, {{0, 5.8f, -10}, false}, {{0, -5.8f, -10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeesPoint(camera, c.p), c.visible) << c.p.x << " " << c.p.y << " " << c.p.z;

    // Planes face inward, in the order right, left, bottom, top, far, near.
    const Frustum& f = camera.GetFrustum();
    // Inward means that the right plane's normal points to -x. The camera looks along -z, so the
    // far plane's normal points back to +z.
    EXPECT_LT(f.GetPlane(Frustum::PLANE_RIGHT).GetNormal().x, 0.0f);
    EXPECT_GT(f.GetPlane(Frustum::PLANE_LEFT).GetNormal().x, 0.0f);
    EXPECT_GT(f.GetPlane(Frustum::PLANE_BOTTOM).GetNormal().y, 0.0f);
    EXPECT_LT(f.GetPlane(Frustum::PLANE_TOP).GetNormal().y, 0.0f);
    EXPECT_GT(f.GetPlane(Frustum::PLANE_FAR).GetNormal().z, 0.0f);
    EXPECT_LT(f.GetPlane(Frustum::PLANE_NEAR).GetNormal().z, 0.0f);
    // Unit length matters because plane distances are compared with a radius in world units.
    EXPECT_NEAR(f.GetPlane(Frustum::PLANE_NEAR).GetNormal().Length(), 1.0f, EPS);
}

TEST(Frustum, SphereTouchingAPlaneFromOutsideIsNotVisible)
{
    Frustum frustum;
    // At x = 0 these planes give a distance of 100, so they pass both boxes and the near plane set
    // afterwards decides alone.
    for (int i = 0; i < Frustum::PLANE_COUNT; ++i)
        frustum.GetPlane(i).Set(1.0f, 0.0f, 0.0f, 100.0f);
    frustum.GetPlane(Frustum::PLANE_NEAR).Set(0.0f, 0.0f, 1.0f, 0.0f);
    // Radius 1, centre at distance exactly -1.
    EXPECT_FALSE(frustum.IsVisible(BoundingBox(Vector3(0, 0, -2), Vector3(0, 0, 0))));
    // Moved by 0.001, the centre is at distance -0.999 with radius 1, so the sphere just reaches
    // inside. Together with the case above this pins the comparison: a distance equal to minus the
    // radius is already out.
    EXPECT_TRUE(frustum.IsVisible(BoundingBox(Vector3(0, 0, -1.999f), Vector3(0, 0, 0.001f))));
}
