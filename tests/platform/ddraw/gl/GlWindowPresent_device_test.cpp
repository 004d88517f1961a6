// Presenting into a real X window (an Xvfb server of the test's own): the
// device draws straight into the window's buffers and presents without a
// copy, the window keeps its picture when presented again, and a read-back
// moves the picture into the framebuffer object for good, right after a
// present as before one.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ddraw/gl/GlStatistics.h"
#include "support/VirtualDisplay.h"
#include "tests/platform/ddraw/gl/GlDeviceHarness.h"

using namespace Platform;
using namespace Platform::testing;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu;

// Each channel of what the X screen shows at (x, y) near the colour, once
// the server has it (the swap reaches it on its own time).
::testing::AssertionResult ScreenShows(const TestSupport::VirtualDisplay& display, int x, int y, std::uint32_t colour)
{
    std::uint32_t seen = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const TestSupport::ScreenImage screen = display.Screen();
        if (screen.ok) {
            const TestSupport::Pixel p = screen.At(x, y);
            seen = (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
            if (Near(seen, colour))
                return ::testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Near(seen, colour);
}

TEST(GlWindowPresent, DrawsIntoTheWindowUntilThePictureIsReadBack)
{
    TestSupport::VirtualDisplay display;
    const std::string problem = display.Start();
    ASSERT_TRUE(problem.empty()) << problem;
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The buffers the game's windows ask for.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    {
        GlDeviceHarness h;
        ASSERT_TRUE(h.ready);
        SDL_SetWindowPosition(h.window, 0, 0);
        SDL_ShowWindow(h.window);
        auto present = [&] { ASSERT_EQ(h.primary->Blt(nullptr, h.back, nullptr, DDBLT_WAIT, nullptr), DD_OK); };
        auto frame = [&](std::uint32_t colour) {
            h.Clear(colour);
            h.Draw(GlDeviceHarness::Quad(0.5f, -1, -1, 1, 1), GlDeviceHarness::QuadIndices());
        };
        h.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        h.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

        const std::uint64_t copies = GlPresentCopies();
        // The quad is white; the clear shows where it is not drawn.
        h.Clear(RED);
        ASSERT_EQ(h.device->BeginScene(), DD_OK);
        ASSERT_EQ(h.device->EndScene(), DD_OK);
        present();
        EXPECT_TRUE(ScreenShows(display, 10, 10, RED));
        present(); // nothing drawn since: the same picture
        EXPECT_TRUE(ScreenShows(display, 10, 10, RED));
        EXPECT_EQ(GlPresentCopies(), copies) << "presented through a copy";

        // Read just after a present: the picture the window shows.
        EXPECT_TRUE(Near(h.Pixel(10, 10), RED));
        // From here on the framebuffer object holds the picture and is
        // copied to the window.
        h.Clear(GREEN);
        EXPECT_TRUE(Near(h.Pixel(10, 10), GREEN));
        present();
        EXPECT_TRUE(ScreenShows(display, 10, 10, GREEN));
        EXPECT_EQ(GlPresentCopies(), copies + 1);
        frame(BLUE);
        present();
        EXPECT_TRUE(ScreenShows(display, 10, 10, 0xFFFFFFu));
        EXPECT_TRUE(Near(h.Pixel(10, 10), 0xFFFFFFu));
    }
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
