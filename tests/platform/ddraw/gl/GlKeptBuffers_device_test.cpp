// Kept draw memory is drawn from the backing's copy: a change shows only once
// the memory is kept again, and forgotten memory is read from the client
// again.
#include <gtest/gtest.h>

#include "tests/platform/ddraw/gl/GlDeviceHarness.h"

using namespace Platform;
using namespace Platform::testing;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu;

TEST(GlKeptBuffers, DrawsFromTheCopyUntilTheMemoryIsKeptAgainOrForgotten)
{
    GlDeviceHarness h;
    ASSERT_TRUE(h.ready);
    h.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    h.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    std::vector<ColouredVertex> quad = GlDeviceHarness::ColouredQuad(0.5f, RED);
    std::vector<WORD> indices = GlDeviceHarness::QuadIndices();
    auto draw = [&] {
        h.Clear(BLUE);
        h.Draw(quad, indices);
        return h.Pixel(20, 20);
    };
    auto recolour = [&](std::uint32_t colour) {
        for (ColouredVertex& v : quad)
            v.colour = colour;
    };
    KeepDrawMemory(quad.data(), quad.size() * sizeof(ColouredVertex));
    KeepDrawMemory(indices.data(), indices.size() * sizeof(WORD));
    EXPECT_TRUE(Near(draw(), RED));

    // Written behind the backing's back: the copy still draws.
    recolour(GREEN);
    EXPECT_TRUE(Near(draw(), RED));
    KeepDrawMemory(quad.data(), quad.size() * sizeof(ColouredVertex));
    EXPECT_TRUE(Near(draw(), GREEN));

    // Indices too: a degenerate pair of triangles draws nothing.
    indices = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(Near(draw(), GREEN));
    KeepDrawMemory(indices.data(), indices.size() * sizeof(WORD));
    EXPECT_TRUE(Near(draw(), BLUE));

    // Forgotten memory is read where it lies.
    ForgetDrawMemory(quad.data());
    ForgetDrawMemory(indices.data());
    indices = GlDeviceHarness::QuadIndices();
    recolour(RED);
    EXPECT_TRUE(Near(draw(), RED));
}

} // namespace
