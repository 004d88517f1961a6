// A texture made on a loading thread (surfaces in CPU memory only) and drawn
// by the main thread on the OpenGL backing, read back from the back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileTGA.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/Texture2D_D3D7.h"
#include "engine/render/TextureManager.h"
#include "platform/ddraw/DirectDraw.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"
#include "tests/engine/render/DeviceTriangle.h"

using namespace KestrelEngine;
using namespace Platform;

// Follows one texture from its file through loading on a second thread to a pixel on the screen,
// then through its release.
TEST(TextureManagerDeviceTest, TextureFromTheLoadingThreadIsDrawnByTheMainThread)
{
    TempFolder dir;
    MessageManager log("Test", false, false, "", "");
    FileManager files(&log, dir.Win(), "");
    Config config(&log, nullptr, "", "test", false, "640x480x32", false, false);
    EngineVariables& vars = config.GetEngineVariables();
    vars.v_fullscreen = false;
    vars.v_vsync = false;
    // Needed together with the true passed to Load: the request alone gives no mip levels while
    // this is off.
    vars.r_use_mip_mapping = true;
    RenderSystem_D3D7 rs(&log, &config, SharedTestWindow(640, 480), false, false);
    ASSERT_TRUE(rs.IsDeviceReady());

    {
        Image green;
        green.Create(&log, 8, 8, 24);
        green.Fill(Color(0.0f, 1.0f, 0.0f, 1.0f));
        ASSERT_TRUE(ImageFileTGA::Save(green, &files, "green.tga"));
    }
    TextureManager textures(&log, &files, &config, nullptr, &rs);
    Texture2D* texture = nullptr;
    std::thread loader([&] { texture = textures.Load(true, "green.tga", ""); });
    // Joining before the pointer is read orders the two threads, so texture needs no lock.
    loader.join();
    ASSERT_NE(texture, nullptr);
    // PeekSurface does not create anything, so the surface must already have been made by the
    // loading thread.
    ASSERT_NE(static_cast<Texture2D_D3D7*>(texture)->PeekSurface(), nullptr);

    const Vector3 corners[3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.0f, 0.5f, -0.5f}};
    DeviceTriangle triangle(rs, corners, Vector3(0.0f, 0.0f, -1.0f), 0.5f, 0.5f);

    rs.Refresh();
    rs.SetTexture(0, texture);
    rs.BeginScene();
    rs.DrawIndexedPrimitive(false, triangle.indices.get(), triangle.vertices.get(), 1);
    rs.EndScene();
    rs.SwapBuffers();

    DWORD width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(pixels, width, height));
    // In a 640 x 480 buffer this is row 280, column 320, so byte (280 * 640 + 320) * 4 = 718080.
    // The point is off the exact centre, towards the triangle's wide base.
    const uint8_t* centre = &pixels[(static_cast<size_t>(height / 2 + 40) * width + width / 2) * 4]; // B, G, R, 0
    // The limits leave some room for rounding while drawing, but still rule out the background and
    // a wrong channel order.
    EXPECT_GT(centre[1], 240) << "green from the texture";
    EXPECT_LT(centre[2], 16);
    EXPECT_LT(centre[0], 16);

    // Destroyed with its surface on the main thread; the cache forgets it.
    textures.Release(texture);
    // Slot 0 still held the texture from the draw, so the release has to clear the render system's
    // state as well.
    EXPECT_EQ(rs.GetTexture(0), nullptr);
    ExpectNoErrorText(log);
}
