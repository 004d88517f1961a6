// A textured triangle through the render system on the OpenGL backing,
// read back from the back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"
#include "tests/engine/render/DeviceTriangle.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

// A 2 x 2 texture of one colour (0xAARRGGBB).
IDirectDrawSurface7* MakeTexture(IDirectDraw7* directDraw, DWORD color)
{
    DDSURFACEDESC2 desc;
    // DirectDraw recognises a structure by dwSize, so it is filled in before each call that takes
    // one.
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 2;
    desc.dwHeight = 2;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    IDirectDrawSurface7* surface = nullptr;
    // On success the caller owns the surface and has to release it; on failure it gets null, which
    // the test asserts against.
    if (FAILED(directDraw->CreateSurface(&desc, &surface, nullptr)) || surface == nullptr) {
        return nullptr;
    }
    DDSURFACEDESC2 locked;
    locked.dwSize = sizeof(locked);
    if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) {
        // Released here because the caller gets null and could not do it.
        surface->Release();
        return nullptr;
    }
    for (int y = 0; y < 2; ++y) {
        // lPitch counts bytes and may exceed the 8 that two pixels take, so the row address is
        // worked out on a byte pointer and cast afterwards.
        auto* row = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch);
        row[0] = color;
        row[1] = color;
    }
    surface->Unlock(nullptr);
    return surface;
}

} // namespace

TEST(RenderSystemD3D7DeviceTest, TexturedTriangleReachesTheBackBuffer)
{
    MessageManager log("Test", false, false, "", "");
    Config config(&log, nullptr, "", "test", false, "640x480x32", false, false);
    EngineVariables& vars = config.GetEngineVariables();
    vars.v_fullscreen = false;
    vars.v_vsync = false;
    RenderSystem_D3D7 rs(&log, &config, SharedTestWindow(640, 480), false, false);
    ASSERT_TRUE(rs.IsDeviceReady());
    ASSERT_NE(rs.GetActiveMode(), nullptr);
    ASSERT_EQ(rs.GetActiveMode()->width, 640u);

    IDirectDrawSurface7* texture = MakeTexture(rs.GetDirectDraw(), 0xFFFF0000u);
    ASSERT_NE(texture, nullptr);
    // Bound on the device directly, without the render system's own SetTexture, which is why it is
    // also unbound on the device at the end.
    ASSERT_EQ(rs.GetDevice()->SetTexture(0, texture), DD_OK);

    // Clip space through identity transforms; the view turns z round.
    const Vector3 corners[3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.0f, 0.5f, -0.5f}};
    DeviceTriangle triangle(rs, corners, Vector3(0.0f, 0.0f, -1.0f), 0.5f, 0.5f);

    rs.Refresh();
    rs.BeginScene();
    rs.DrawIndexedPrimitive(false, triangle.indices.get(), triangle.vertices.get(), 1);
    rs.EndScene();
    rs.SwapBuffers();

    DWORD width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(pixels, width, height));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // Row 0 is the top. The centre (320, 240) lies at byte (240 * 640 + 320) * 4 = 615680.
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }; // B, G, R, 0
    // Corners at plus and minus 0.5 cover x 160 to 480 and y 120 to 360 on a 640 x 480 picture. So
    // (320, 240) and (320, 300) lie inside, while (10, 10) and (320, 100) lie outside.
    const uint8_t* centre = at(320, 240);
    EXPECT_GT(centre[2], 240) << "red from the texture";
    EXPECT_LT(centre[1], 16);
    EXPECT_LT(centre[0], 16);
    const uint8_t* corner = at(10, 10);
    EXPECT_LT(corner[2], 16) << "cleared to black outside the triangle";
    // The apex points up: the top of the picture is its first row.
    EXPECT_LT(at(320, 100)[2], 16);
    EXPECT_GT(at(320, 300)[2], 240);

    // The capture sees the same picture, bottom-up.
    Image capture;
    rs.CaptureScreen(capture);
    ASSERT_EQ(capture.GetWidth(), 640u);
    // Row 300 from the top is row 479 - 300 = 179 from the bottom; the fixed 640 relies on the
    // width asserted just before.
    const uint8_t* captured = capture.GetPixels() + (static_cast<size_t>(479 - 300) * 640 + 320) * 4;
    EXPECT_GT(captured[2], 240);

    // The device lets go of the texture before the test gives up its reference, so no bound
    // pointer outlives the surface.
    rs.GetDevice()->SetTexture(0, nullptr);
    texture->Release();
    ExpectNoErrorText(log);
}
