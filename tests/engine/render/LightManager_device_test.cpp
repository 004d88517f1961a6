// A point light through the light manager on the OpenGL backing: a lit
// triangle seen by the default camera is bright near the light and falls
// off away from it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "platform/ddraw/DirectDraw.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"
#include "tests/engine/render/DeviceTriangle.h"

using namespace KestrelEngine;
using namespace Platform;

TEST(LightManagerDeviceTest, PointLightFallsOffWithDistance)
{
    MessageManager log("Test", false, false, "", "");
    Config config(&log, nullptr, "", "test", false, "640x480x32", false, false);
    config.GetEngineVariables().v_fullscreen = false;
    RenderSystem_D3D7 rs(&log, &config, SharedTestWindow(640, 480), false, false);
    ASSERT_TRUE(rs.IsDeviceReady());
    CameraManager cameras(&log, SharedTestWindow(640, 480), &rs);
    LightManager lights(&log, &rs);

    Light* light = lights.CreateLight();
    light->position = Vector3(-2.0f, -1.5f, -4.0f); // one unit in front of the left corner
    light->attenuation0 = 0.0f;
    light->attenuation1 = 1.0f;
    lights.SetAmbientColor(Color(0, 0, 0, 1));

    const Vector3 corners[3] = {{-2.0f, -1.5f, -5.0f}, {2.0f, -1.5f, -5.0f}, {0.0f, 1.5f, -5.0f}};
    // Facing the camera and the light.
    DeviceTriangle triangle(rs, corners, Vector3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f);

    rs.Refresh();
    cameras.Update();
    rs.BeginScene();
    lights.Update();
    lights.EnableLighting(true);
    rs.SetTexture(0, nullptr);
    rs.SetCullMode(CullMode::None);
    rs.SetMaterial(Color(0, 0, 0, 1), Color(1, 1, 1, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1), 0.0f);
    rs.SetWorldMatrix(Matrix4());
    cameras.SetActiveCamera(cameras.GetDefaultCamera(), false);
    rs.DrawIndexedPrimitive(false, triangle.indices.get(), triangle.vertices.get(), 1);
    rs.EndScene();
    rs.SwapBuffers();

    DWORD width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(pixels, width, height));
    // Pixels y upward from the projection; the read-back starts at the top.
    auto brightness = [&](const Vector3& world) {
        Vector2 p;
        cameras.WorldToScreen(p, cameras.GetDefaultCamera(), world);
        const size_t x = static_cast<size_t>(p.x);
        const size_t row = height - 1 - static_cast<size_t>(p.y);
        return static_cast<int>(pixels[(row * width + x) * 4 + 1]); // green of B, G, R, 0
    };
    const int nearLight = brightness(Vector3(-1.7f, -1.35f, -5.0f));
    const int farRight = brightness(Vector3(1.7f, -1.35f, -5.0f));
    const int top = brightness(Vector3(0.0f, 1.2f, -5.0f));
    EXPECT_GT(nearLight, 150);
    EXPECT_LT(farRight, nearLight - 80);
    EXPECT_LT(top, nearLight - 80);
    EXPECT_GT(farRight, 0) << "lit, not culled or black";

    // Switched off, the same triangle is black (no ambient).
    light->enabled = false;
    rs.BeginScene();
    lights.Update();
    rs.DrawIndexedPrimitive(false, triangle.indices.get(), triangle.vertices.get(), 1);
    rs.EndScene();
    rs.SwapBuffers();
    ASSERT_TRUE(ReadBackBufferPixels(pixels, width, height));
    EXPECT_LT(brightness(Vector3(-1.7f, -1.35f, -5.0f)), 16);

    ExpectNoErrorText(log);
}
