// Pixel tests of the OpenGL backing: each mapping of Direct3D state that the
// engine relies on, drawn offscreen and read back with a tolerance.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ddraw/DDrawResults.h"
#include "tests/platform/ddraw/gl/GlDeviceHarness.h"

using namespace Platform;
using namespace Platform::testing;

namespace {

// Some drivers hand a deleted texture's name to the next texture made; ask
// Mesa to do the same so that bindings left stale by a deletion show. It
// must be set before the first context.
const bool NAMES_REUSED = setenv("force_gl_names_reuse", "true", 0) == 0;

// Colours are laid out as alpha, red, green, blue from the top byte down. Expected values are
// passed to Near both with a top byte, as here, and without one, as in 0x804000.
constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu;

// Each test gets its own harness, so render states and textures set by one test need no resetting
// for the next. A fatal failure in SetUp keeps the test body from running on a harness that is not
// ready.
class GlDDrawDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.ready); }
    GlDeviceHarness h;
};

TEST_F(GlDDrawDevice, ReadBackRowsRunTopFirst)
{
    h.Clear(BLUE);
    // Top half of clip space (y > 0) is the top of the picture.
    std::vector<Vertex> top = GlDeviceHarness::Quad(0.5f, -1, 0, 1, 1);
    // Quad gives vertices without a colour, so they are copied field by field into the layout that
    // carries one.
    std::vector<ColouredVertex> coloured;
    for (const Vertex& v : top)
        coloured.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, GREEN, v.u, v.v});
    h.Draw(coloured, GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(5, 2), GREEN));
    EXPECT_TRUE(Near(h.Pixel(5, h.height - 3), BLUE));

    // The copy for screenshots: B, G, R, 0 per pixel, top row first.
    std::vector<std::uint8_t> bgrx;
    DWORD w = 0, hgt = 0;
    ASSERT_TRUE(ReadBackBufferPixels(bgrx, w, hgt));
    ASSERT_EQ(w, h.width);
    ASSERT_EQ(hgt, h.height);
    // Byte offset of pixel (5, 2) in tightly packed rows of w pixels, 4 bytes each. It is the same
    // pixel as the first one checked above: green sits in byte 1, and byte 3 is 0 although the
    // quad was drawn with alpha 0xFF.
    const std::uint8_t* first = bgrx.data() + (2 * w + 5) * 4;
    const std::uint8_t* last = bgrx.data() + ((hgt - 3) * w + 5) * 4;
    EXPECT_EQ(first[1], 255);
    EXPECT_EQ(first[3], 0);
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 0);
}

TEST_F(GlDDrawDevice, CullModesJudgeWindingAsSeenOnScreen)
{
    // Quad() is clockwise on screen; reversing each triangle makes it
    // counter-clockwise.
    const std::vector<WORD> clockwise = GlDeviceHarness::QuadIndices();
    const std::vector<WORD> counter = {0, 2, 1, 2, 3, 1};
    // Each cull mode meets both windings, so a mode that culls nothing, or the wrong side, fails
    // in at least one row.
    struct Case {
        DWORD cull;
        const std::vector<WORD>* indices;
        bool drawn;
    } cases[] = {
        {D3DCULL_NONE, &clockwise, true}, {D3DCULL_NONE, &counter, true},  {D3DCULL_CCW, &clockwise, true},
        {D3DCULL_CCW, &counter, false},   {D3DCULL_CW, &clockwise, false}, {D3DCULL_CW, &counter, true},
    };
    for (const Case& c : cases) {
        h.Clear(BLUE);
        h.device->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull);
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), *c.indices);
        // A culled quad leaves the blue of the clear, which tells it apart from one that was
        // drawn.
        EXPECT_TRUE(Near(h.Pixel(20, 20), c.drawn ? RED : BLUE))
            << "cull " << c.cull << (c.indices == &clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(GlDDrawDevice, EachBlendFactorWeighsAsOnDirect3D)
{
    // Source (0.8, 0.4, 0.2) with alpha 0.6 over (0.2, 0.6, 1.0); the back
    // buffer has no alpha, so destination alpha is 1.
    const float src[3] = {0.8f, 0.4f, 0.2f}, srcAlpha = 0.6f, dst[3] = {0.2f, 0.6f, 1.0f};
    // The same colours as bytes: 0.8, 0.4 and 0.2 times 255 are 0xCC, 0x66 and 0x33, and alpha 0.6
    // is 0x99. These must change together with the float arrays, from which the expected result is
    // computed.
    const std::uint32_t srcColour = 0x99CC6633u, dstColour = 0xFF3399FFu;
    // Gives the weight that a blend factor puts on one channel, worked out on the CPU as a
    // reference for what the device draws.
    auto factor = [&](DWORD f, int channel) -> float {
        switch (f) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 1;
        case D3DBLEND_SRCCOLOR: return src[channel];
        case D3DBLEND_INVSRCCOLOR: return 1 - src[channel];
        case D3DBLEND_SRCALPHA: return srcAlpha;
        case D3DBLEND_INVSRCALPHA: return 1 - srcAlpha;
        case D3DBLEND_DESTALPHA: return 1;
        case D3DBLEND_INVDESTALPHA: return 0;
        case D3DBLEND_DESTCOLOR: return dst[channel];
        case D3DBLEND_INVDESTCOLOR: return 1 - dst[channel];
        // The factor is the smaller of source alpha and 1 minus destination alpha. With
        // destination alpha at 1 that is min(0.6, 0) = 0.
        case D3DBLEND_SRCALPHASAT: return std::min(srcAlpha, 0.0f);
        }
        return -1;
    };
    h.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // The loop relies on the D3DBLEND values from ZERO to SRCALPHASAT being consecutive; the
    // switch above has a case for each of them.
    for (DWORD f = D3DBLEND_ZERO; f <= D3DBLEND_SRCALPHASAT; ++f) {
        for (bool asSource : {true, false}) {
            // The side not under test is held at ONE, so a wrong result points to the factor named
            // in the message.
            DWORD s = asSource ? f : D3DBLEND_ONE, d = asSource ? D3DBLEND_ONE : f;
            h.Clear(dstColour);
            h.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, s);
            h.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, d);
            h.Draw(GlDeviceHarness::ColouredQuad(0.5f, srcColour), GlDeviceHarness::QuadIndices());
            std::uint32_t expected = 0;
            for (int c = 0; c < 3; ++c) {
                float v = src[c] * factor(s, c) + dst[c] * factor(d, c);
                // Clamped as the colour buffer would, then rounded. SRCALPHA as source gives red
                // 0.8 * 0.6 + 0.2 = 0.68, which becomes 173; ONE on both sides gives blue 0.2 +
                // 1.0 = 1.2, which is cut to 255.
                int byte = static_cast<int>(std::min(1.0f, v) * 255 + 0.5f);
                // Channel 0 is red and goes to bit 16, green to bit 8 and blue to bit 0; the top
                // byte stays 0.
                expected |= static_cast<std::uint32_t>(byte) << (16 - 8 * c);
            }
            EXPECT_TRUE(Near(h.Pixel(10, 10), expected, 4)) << "factor " << f << (asSource ? " as source" : " as dest");
        }
    }
}

TEST_F(GlDDrawDevice, DepthTestAndClearsWithZWriteOff)
{
    h.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    h.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::ColouredQuad(0.3f, RED), GlDeviceHarness::QuadIndices());
    h.Draw(GlDeviceHarness::ColouredQuad(0.7f, GREEN), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(30, 20), RED)) << "the farther quad must fail the depth test";

    // A clear reaches the Z buffer whatever the Z-write state says.
    h.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    h.Clear(BLUE);
    // The depth of 0.3 from the red quad would reject this one at 0.7 if the clear had skipped the
    // Z buffer.
    h.Draw(GlDeviceHarness::ColouredQuad(0.7f, GREEN), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(30, 20), GREEN));
    // With Z-write off that draw left the depth at 1: nearer still passes.
    h.Draw(GlDeviceHarness::ColouredQuad(0.9f, RED), GlDeviceHarness::QuadIndices());
    // Had the green quad written its 0.7, the red one at 0.9 would fail D3DCMP_LESS and the pixel
    // would stay green.
    EXPECT_TRUE(Near(h.Pixel(30, 20), RED));
}

TEST_F(GlDDrawDevice, DepthRunsZeroToOneAsOnDirect3D)
{
    h.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    struct Case {
        float z;
        // The -0.5 row matters most: that depth lies inside OpenGL's default clip range of -1 to
        // 1, so it would be drawn if depth were not mapped to Direct3D's range of 0 to 1. The two
        // drawn values sit close to either end.
        bool drawn;
    } cases[] = {{-0.5f, false}, {0.05f, true}, {0.95f, true}, {1.5f, false}};
    for (const Case& c : cases) {
        h.Clear(BLUE);
        h.Draw(GlDeviceHarness::ColouredQuad(c.z, RED), GlDeviceHarness::QuadIndices());
        EXPECT_TRUE(Near(h.Pixel(30, 20), c.drawn ? RED : BLUE)) << "z " << c.z;
    }
}

TEST_F(GlDDrawDevice, StencilDrawsEachPixelOnce)
{
    // Draws the same quad twice with additive blending, so the result counts the draws: 0x40 per
    // channel for one, 0x80 for two. With the stencil on, the first draw finds 0, passes and
    // raises it to 1; the second compares 1 with the reference 0 and is rejected.
    auto drawTwice = [&](bool stencil) {
        h.Clear(0xFF000000u);
        h.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        h.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        h.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, stencil);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILFUNC, D3DCMP_EQUAL);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILREF, 0);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFFu);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILFAIL, D3DSTENCILOP_KEEP);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILZFAIL, D3DSTENCILOP_KEEP);
        h.device->SetRenderState(D3DRENDERSTATE_STENCILPASS, D3DSTENCILOP_INCR);
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, 0xFF404040u), GlDeviceHarness::QuadIndices());
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, 0xFF404040u), GlDeviceHarness::QuadIndices());
        return h.Pixel(12, 12);
    };
    EXPECT_TRUE(Near(drawTwice(false), 0x808080));
    EXPECT_TRUE(Near(drawTwice(true), 0x404040));
    // Clearing the stencil (with its write mask at 0) lets the pixels draw again.
    h.device->SetRenderState(D3DRENDERSTATE_STENCILWRITEMASK, 0);
    // The stencil still holds 1 from the call above. If the write mask kept the clear from
    // resetting it, the next draw would be rejected and the pixel would stay black.
    h.Clear(0xFF000000u);
    // The mask is opened again only after the clear, so the clear itself is tested with the mask
    // shut.
    h.device->SetRenderState(D3DRENDERSTATE_STENCILWRITEMASK, 0xFFFFFFFFu);
    h.Draw(GlDeviceHarness::ColouredQuad(0.5f, 0xFF404040u), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(12, 12), 0x404040));
}

TEST_F(GlDDrawDevice, TextureTransformOffsetsShiftTheTexture)
{
    // Left texel red, right texel green, sampled by points.
    IDirectDrawSurface7* t = h.MakeTexture(2, 1, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 1, {RED, GREEN});
    ASSERT_NE(t, nullptr);
    h.device->SetTexture(0, t);
    h.device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The quad runs across the whole texture, and coordinates past its edge wrap. With offset 0.5
    // a u of 0.1 becomes 0.6, the green texel, and 0.9 becomes 1.4, which wraps to 0.4, the red
    // one. Scale 0.5 keeps u below 0.5, so both sides are red.
    struct Case {
        float scaleU, offsetU;
        std::uint32_t left, right;
    } cases[] = {{1, 0, RED, GREEN}, {1, 0.5f, GREEN, RED}, {0.5f, 0, RED, RED}, {1, -0.5f, GREEN, RED}};
    for (const Case& c : cases) {
        D3DMATRIX m = IdentityMatrix();
        m.m[0][0] = c.scaleU;
        // With two coordinates the offset belongs in the third row, since Direct3D treats them as
        // (u, v, 1). In the fourth row, the usual place for a translation, it would have no
        // effect.
        m.m[2][0] = c.offsetU;
        ASSERT_EQ(h.device->SetTransform(D3DTRANSFORMSTATE_TEXTURE0, &m), DD_OK);
        h.Clear(BLUE);
        h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        EXPECT_TRUE(Near(h.Pixel(8, 20), c.left)) << c.scaleU << " " << c.offsetU;
        EXPECT_TRUE(Near(h.Pixel(h.width - 8, 20), c.right)) << c.scaleU << " " << c.offsetU;
    }
    h.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GlDDrawDevice, VertexColoursFeedTheMaterialOnlyForTheColouredLayout)
{
    D3DMATERIAL7 material;
    // The material is blue and the vertex colour red, so the picture shows which of the two fed
    // the lighting. Ambient and emissive are black and add nothing.
    material.dcvDiffuse = {0, 0, 1, 1};
    material.dcvAmbient = {0, 0, 0, 1};
    material.dcvEmissive = {0, 0, 0, 1};
    h.device->SetMaterial(&material);
    D3DLIGHT7 light;
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 1, 1, 1};
    light.dvDirection = {0, 0, 1};
    light.dvRange = 1000;
    h.device->SetLight(0, &light);
    h.device->LightEnable(0, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, TRUE);
    // The source stays at the vertex colour for the whole test. Plain quads have no such colour,
    // and for them the material's own value must be used instead.
    h.device->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    h.device->SetRenderState(D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    // Twice round, so a vertex colour left behind in the material shows.
    for (int round = 0; round < 2; ++round) {
        h.Clear(0xFF000000u);
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), GlDeviceHarness::QuadIndices());
        EXPECT_TRUE(Near(h.Pixel(20, 20), RED)) << "coloured, round " << round;
        h.Clear(0xFF000000u);
        h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        EXPECT_TRUE(Near(h.Pixel(20, 20), BLUE)) << "uncoloured, round " << round;
    }
    // Ambient alone: the global ambient times the material's ambient.
    h.device->LightEnable(0, FALSE);
    material.dcvAmbient = {0, 1, 0, 1};
    h.device->SetMaterial(&material);
    h.device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF808080u);
    h.Clear(0xFF000000u);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), 0x008000, 4));
}

TEST_F(GlDDrawDevice, TextureWithoutMipsSamplesUnderAMipFilter)
{
    IDirectDrawSurface7* t = h.MakeTexture(4, 4, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 1, {RED});
    ASSERT_NE(t, nullptr);
    h.device->SetTexture(0, t);
    h.device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    h.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    // OpenGL treats a texture as incomplete, and samples it as black, when a mip filter is set and
    // the level range includes levels that were not supplied. This texture has one level, so red
    // shows that the range or the filter was adapted.
    h.device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), RED));
    h.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GlDDrawDevice, MipLevelsAreSampledFromTheirOwnSurfaces)
{
    // 16x16 red top level, the smaller levels green: a quad of 2x2 pixels
    // minifies far enough to read a small level.
    IDirectDrawSurface7* t = h.MakeTexture(16, 16, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 5, {RED});
    ASSERT_NE(t, nullptr);
    IDirectDrawSurface7* level = t;
    // The extra reference lets the loop release each level it leaves in the same way, the top one
    // included, without giving up the reference held by t.
    level->AddRef();
    for (int k = 1; k < 5; ++k) {
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        IDirectDrawSurface7* next = nullptr;
        ASSERT_EQ(level->GetAttachedSurface(&caps, &next), DD_OK);
        // Levels 1 to 4, which are 8, 4, 2 and 1 texels wide, become green; only level 0 keeps the
        // red it was made with.
        GlDeviceHarness::Fill(next, {GREEN});
        level->Release();
        level = next;
    }
    level->Release();
    h.device->SetTexture(0, t);
    h.device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    h.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    h.device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
    // Clip space is 2 units wide, so a pixel is 2 / width and two pixels are twice that. The 16
    // texels then fall on 2 pixels, 8 for each, and log2(8) = 3 selects the 2x2 level.
    float x = 2.0f / h.width * 2, y = 2.0f / h.height * 2;
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::Quad(0.5f, -1, 1 - y, -1 + x, 1), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(0, 0), GREEN));
    h.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GlDDrawDevice, OpaqueThirtyTwoBitTexturesHaveFullAlpha)
{
    // X8R8G8B8 with the unused byte 0 must blend as opaque.
    IDirectDrawSurface7* t = h.MakeTexture(4, 4, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 1, {0x00FF0000u});
    ASSERT_NE(t, nullptr);
    h.device->SetTexture(0, t);
    h.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    h.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    h.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // Source alpha decides the result: if the unused byte were read as alpha 0, the quad would
    // vanish and leave the blue of the clear.
    h.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    h.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), RED));
    h.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GlDDrawDevice, SecondStageModulatesThroughTheCombiner)
{
    IDirectDrawSurface7* yellow =
        h.MakeTexture(4, 4, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), 1, {0xFFFFFF00u});
    // The second texture is 16-bit 5-6-5, where 0x07FF is full green and full blue, so the two
    // stages also mix pixel formats.
    IDirectDrawSurface7* cyan = h.MakeTexture(4, 4, MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F, 0), 1, {0x07FFu});
    ASSERT_TRUE(yellow && cyan);
    h.device->SetTexture(0, yellow);
    h.device->SetTexture(1, cyan);
    h.device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    h.device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    h.device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), GREEN)); // yellow x cyan
    // A disabled second stage leaves the first one's colour.
    h.device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), 0xFFFF00));
    h.device->SetTexture(0, nullptr);
    h.device->SetTexture(1, nullptr);
    yellow->Release();
    cyan->Release();
}

TEST_F(GlDDrawDevice, ThirtyTwoBitIndicesDrawAsThirtyTwoBit)
{
    std::vector<ColouredVertex> v = GlDeviceHarness::ColouredQuad(0.5f, RED);
    // An index above 65535 would only draw if read as 32 bits.
    std::vector<ColouredVertex> many(70000, v[0]);
    for (int i = 0; i < 4; ++i)
        many[69990 + i] = v[i];
    std::vector<DWORD> indices = {69990, 69991, 69992, 69992, 69991, 69993};
    h.Clear(BLUE);
    ASSERT_EQ(h.device->BeginScene(), DD_OK);
    // The vertex count is 69994, one more than the highest index used, 69993. The call is made
    // directly, and so needs its own BeginScene and EndScene.
    ASSERT_EQ(
        h.device->DrawIndexedPrimitive32(D3DPT_TRIANGLELIST, COLOURED_FVF, many.data(), 69994, indices.data(), 6, 0),
        DD_OK);
    ASSERT_EQ(h.device->EndScene(), DD_OK);
    EXPECT_TRUE(Near(h.Pixel(20, 20), RED));
}

TEST_F(GlDDrawDevice, PresentingTwiceShowsTheSamePicture)
{
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), GlDeviceHarness::QuadIndices(), D3DPT_TRIANGLESTRIP);
    std::vector<std::uint32_t> before = h.Read();
    // A blit from the back buffer to the primary surface is what presents a frame. It must leave
    // the back buffer as it was, so the readings before and after are compared exactly, without
    // tolerance.
    ASSERT_EQ(h.primary->Blt(nullptr, h.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    std::vector<std::uint32_t> once = h.Read();
    ASSERT_EQ(h.primary->Blt(nullptr, h.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(h.Read(), once);
    EXPECT_EQ(once, before);
    // Guards against three equal but empty pictures.
    EXPECT_TRUE(Near(once[20 * h.width + 20], RED));
}

TEST_F(GlDDrawDevice, LoadingThreadFillsSurfacesWhileTheMainThreadPresents)
{
    // Tells the drawing loop when to stop. The pointer beside it is not atomic: it is read only
    // after join, which makes the loader's write visible.
    std::atomic<bool> done{false};
    IDirectDrawSurface7* made = nullptr;
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            IDirectDrawSurface7* t = h.MakeTexture(32, 32, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 6, {GREEN});
            // Leaving early still sets done, so the main loop ends, and the null pointer is then
            // reported by the check after join.
            if (!t)
                break;
            if (i == 39)
                made = t;
            else
                t->Release();
        }
        done = true;
    });
    int frames = 0;
    // At least three frames are presented even if the loader finishes first.
    while (!done || frames < 3) {
        h.Clear(BLUE);
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), GlDeviceHarness::QuadIndices());
        ASSERT_EQ(h.primary->Blt(nullptr, h.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ++frames;
    }
    loader.join();
    ASSERT_NE(made, nullptr);
    // The texture made on the other thread is uploaded at its first bind.
    h.device->SetTexture(0, made);
    h.Clear(BLUE);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), GREEN));
    h.device->SetTexture(0, nullptr);
    made->Release();
}

TEST_F(GlDDrawDevice, DrawingAfterAPixelWriteKeepsTextureBlendAndDepth)
{
    IDirectDrawSurface7* t = h.MakeTexture(4, 4, MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), 1, {0xFF004000u});
    ASSERT_NE(t, nullptr);
    h.device->SetTexture(0, t);
    h.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    h.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // Additive blending makes each later draw visible as a sum, so lost texture, blend or depth
    // state would each give a different colour.
    h.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    h.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    h.Clear(0xFF000000u);
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    ASSERT_TRUE(Near(h.Pixel(20, 20), 0x004000));

    // The write replaces the colour but leaves the depth of the first draw.
    h.WriteBack(0x800000);
    ASSERT_TRUE(Near(h.Pixel(20, 20), 0x800000));
    // Nearer than the 0.5 already in the depth buffer, so it passes and adds the texture's
    // 0x004000 to the written 0x800000.
    h.Draw(GlDeviceHarness::Quad(0.3f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), 0x804000)) << "textured and added to the written pixels";
    // At 0.7 this must fail the depth test. If the test had been lost along the way, green would
    // rise again to 0x80 and the pixel would read 0x808000.
    h.Draw(GlDeviceHarness::Quad(0.7f), GlDeviceHarness::QuadIndices());
    EXPECT_TRUE(Near(h.Pixel(20, 20), 0x804000)) << "behind the first draw";
    h.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GlDDrawDevice, TextureMadeAfterADeletionShowsItsOwnPixels)
{
    const DDPIXELFORMAT rgb = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
    IDirectDrawSurface7* a = h.MakeTexture(4, 4, rgb, 1, {RED});
    ASSERT_NE(a, nullptr);
    h.device->SetTexture(0, a);
    h.Clear(BLUE);
    // The draw makes OpenGL really use this texture, so there is a name to delete and a binding
    // that could go stale.
    h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
    ASSERT_TRUE(Near(h.Pixel(20, 20), RED));

    // Its deletion is queued and carried out at the next scene, which may
    // hand the same name to the next texture made.
    h.device->SetTexture(0, nullptr);
    a->Release();
    IDirectDrawSurface7* b = h.MakeTexture(4, 4, rgb, 1, {GREEN});
    // Both textures exist before either is drawn, so uploading one can disturb what is recorded
    // for the other.
    IDirectDrawSurface7* c = h.MakeTexture(4, 4, rgb, 1, {0xFF0000FFu});
    ASSERT_TRUE(b && c);
    // B again after C: it must come from its own texture, not from the one
    // bound when it was uploaded.
    for (auto [texture, colour] : {std::pair{b, GREEN}, std::pair{c, BLUE}, std::pair{b, GREEN}}) {
        h.device->SetTexture(0, texture);
        h.Clear(0xFF000000u);
        h.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        EXPECT_TRUE(Near(h.Pixel(20, 20), colour)) << (texture == b ? "B" : "C");
    }
    h.device->SetTexture(0, nullptr);
    b->Release();
    c->Release();
}

TEST_F(GlDDrawDevice, ZWriteStateHoldsOnANewBackBuffer)
{
    h.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    h.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    h.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    h.Clear(BLUE);
    // Puts the Z-write state into effect on the old buffer, so that a cached value exists when the
    // buffer is replaced.
    h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), GlDeviceHarness::QuadIndices());

    ASSERT_TRUE(h.Resize(40, 30));
    // Off has to come first. Neither quad then writes depth, and the later, farther green one
    // wins. Had the pass with Z-write on come first, its 0.3 would remain, since the clear below
    // leaves depth alone, and would reject both quads of the other pass.
    for (bool zWrite : {false, true}) {
        h.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, zWrite);
        // The colour alone: a Z clear would set the depth mask itself.
        h.Clear(BLUE, D3DCLEAR_TARGET);
        h.Draw(GlDeviceHarness::ColouredQuad(0.3f, RED), GlDeviceHarness::QuadIndices());
        h.Draw(GlDeviceHarness::ColouredQuad(0.7f, GREEN), GlDeviceHarness::QuadIndices());
        // With Z-write on the near quad keeps the far one out.
        EXPECT_TRUE(Near(h.Pixel(20, 15), zWrite ? RED : GREEN)) << "Z-write " << zWrite;
    }
}

TEST_F(GlDDrawDevice, PartialPixelWritesKeepTheDrawingAroundThem)
{
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = 4;
    d.dwHeight = 4;
    d.ddpfPixelFormat = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* source = nullptr;
    ASSERT_EQ(h.dd->CreateSurface(&d, &source, nullptr), DD_OK);
    GlDeviceHarness::Fill(source, {0x00FF00});

    enum Kind {
        COPY,
        COLOUR_FILL,
        LOCKED_WRITE
    };
    for (Kind kind : {COPY, COLOUR_FILL, LOCKED_WRITE}) {
        // The CPU copy holds an older picture than the one OpenGL drew.
        h.WriteBack(0x000080);
        h.Clear(BLUE);
        h.Draw(GlDeviceHarness::ColouredQuad(0.5f, RED), GlDeviceHarness::QuadIndices());
        // Right and bottom are exclusive: the rectangle covers x 10 to 13 and y 8 to 11, the same
        // 4 by 4 pixels as the source, so the copy needs no scaling.
        RECT r = {10, 8, 14, 12};
        if (kind == COPY) {
            ASSERT_EQ(h.back->Blt(&r, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        } else if (kind == COLOUR_FILL) {
            DDBLTFX fx;
            fx.dwFillColor = 0x00FF00;
            ASSERT_EQ(h.back->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        } else {
            DDSURFACEDESC2 locked;
            ASSERT_EQ(h.back->Lock(&r, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
            // The loop below writes 4 bytes per pixel, which is only right for a 32-bit back
            // buffer.
            ASSERT_EQ(locked.ddpfPixelFormat.dwRGBBitCount, 32u);
            for (DWORD y = 0; y < 4; ++y)
                for (DWORD x = 0; x < 4; ++x) {
                    std::uint32_t v = 0x00FF00;
                    // The locked pointer addresses the top left corner of the rectangle, so x and
                    // y count from 0. The pitch is still needed to step from row to row.
                    std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 4, &v, 4);
                }
            ASSERT_EQ(h.back->Unlock(&r), DD_OK);
        }
        std::vector<std::uint32_t> picture = h.Read();
        ASSERT_EQ(picture.size(), std::size_t(h.width) * h.height);
        auto at = [&](DWORD x, DWORD y) { return picture[y * h.width + x]; };
        // Two opposite corners of the rectangle, the first and the last pixel inside it.
        for (auto [x, y] : {std::pair{10u, 8u}, std::pair{13u, 11u}})
            EXPECT_TRUE(Near(at(x, y), GREEN)) << "kind " << kind << " inside at " << x << "," << y;
        // One pixel just beyond each of the left, right, top and bottom edges, to catch a
        // rectangle that is off by one or flipped, and then two far corners of the picture.
        for (auto [x, y] : {std::pair{9u, 8u}, std::pair{14u, 11u}, std::pair{10u, 7u}, std::pair{13u, 12u},
                            std::pair{0u, 0u}, std::pair{h.width - 1, h.height - 1}})
            EXPECT_TRUE(Near(at(x, y), RED)) << "kind " << kind << " outside at " << x << "," << y;
    }
    source->Release();
}

} // namespace
