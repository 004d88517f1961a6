// The work the OpenGL backing leaves out: blending of draws whose fragments
// all come out opaque, blending of fragments that come out clear, the colour
// clear before a draw that writes every pixel, and the depth clear of a frame
// that draws without depth. Each case checks that the shortcut is taken exactly where the
// picture cannot tell, and that the picture is the one blending and clearing
// would have made.
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/ddraw/gl/GlFunctions.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "tests/platform/ddraw/gl/GlDeviceHarness.h"

using namespace Platform;
using namespace Platform::testing;

namespace {

// The top byte is full alpha, which matters when these serve as texels or texture factors. Near
// skips it when they serve as expected pixels.
constexpr std::uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu;
// The format has alpha bits, so whether a texture is opaque depends on its texels and not on its
// format.
const DDPIXELFORMAT ARGB = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);

// A fresh device for each case: no state of the last one carries over.
struct Rig {
    Rig()
    {
        // A texture on the stage, white unless the case gives its own.
        UseTexture({0xFFFFFFFFu});
    }
    // The stage is cleared before the texture is released. This body runs before the member `g` is
    // destroyed, so the device is still there for it.
    ~Rig()
    {
        g.device->SetTexture(0, nullptr);
        if (texture)
            texture->Release();
    }
    // May be called again and again: the previous texture is unbound and released first. The list
    // gives one colour or four texels, top row first.
    void UseTexture(const std::vector<std::uint32_t>& pixels)
    {
        if (texture) {
            g.device->SetTexture(0, nullptr);
            texture->Release();
        }
        texture = g.MakeTexture(2, 2, ARGB, 1, pixels);
        g.device->SetTexture(0, texture);
    }
    // The result is source * alpha + target * (1 - alpha). For red at alpha 0x80 over blue, red
    // becomes 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 = 0x7F, hence 0x80007F.
    void SourceAlphaBlend()
    {
        g.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        g.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        g.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    GlDeviceHarness g;
    IDirectDrawSurface7* texture = nullptr;
};

// Red at half alpha over blue.
constexpr std::uint32_t HALF_RED_ON_BLUE = 0xFF80007Fu;

// Each case is judged twice: by the blend switch OpenGL is left with after the draw, and by the
// picture. The opaque cases must have it off, while those with any transparency, or with factors
// that keep the target, must have it on.
TEST(GlDrawShortcuts, BlendingIsLeftOutOnlyWhereEveryFragmentIsOpaque)
{
    // A red picture drawn with source-alpha blending over blue, at the
    // alpha each case gives it.
    struct Case {
        const char* name;
        std::function<void(Rig&)> setUp;
        std::optional<std::uint32_t> vertexColour; // the coloured layout
        bool blends;
        // Left empty where only the blend switch is checked and not the picture.
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"opaque texture with an alpha channel", [](Rig&) {}, std::nullopt, false, RED},
        {"one texel half transparent",
         [](Rig& r) {
             // A single texel below full alpha among four is enough to require blending for the
             // whole draw.
             r.UseTexture({0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0x80FF0000u});
         },
         std::nullopt, true, std::nullopt},
        {"vertex colours half transparent", [](Rig&) {}, 0x80FFFFFFu, true, HALF_RED_ON_BLUE},
        {"vertex colours opaque", [](Rig&) {}, 0xFFFFFFFFu, false, RED},
        {"lit, material half transparent",
         [](Rig& r) {
             // Vertices without a colour take their alpha from the material's diffuse, here 0.5.
             // The full emissive part makes the lit colour white whatever lights there are, so the
             // red texture keeps its colour and only the alpha is halved.
             D3DMATERIAL7 m;
             m.dcvDiffuse = {1, 1, 1, 0.5f};
             m.dcvEmissive = {1, 1, 1, 1};
             r.g.device->SetMaterial(&m);
             r.g.device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
         },
         std::nullopt, true, HALF_RED_ON_BLUE},
        {"alpha from a half transparent factor",
         [](Rig& r) {
             // Only the alpha stage reads the factor, so its black colour never reaches the
             // picture. The texture is opaque here, and the half alpha comes from the factor
             // alone.
             r.g.device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0x80000000u);
             r.g.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             r.g.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
         },
         std::nullopt, true, HALF_RED_ON_BLUE},
        {"alpha from the complement of an opaque texture",
         [](Rig& r) {
             // The complement turns the texture's alpha of 1 into 0, so the source adds nothing
             // and the blue stays. An opaque texture therefore does not by itself make the
             // fragments opaque.
             r.g.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             r.g.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE | 0x10);
         },
         std::nullopt, true, BLUE},
        {"additive factors keep the target",
         [](Rig& r) { r.g.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE); }, std::nullopt, true,
         0xFFFF00FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        ASSERT_TRUE(r.g.ready);
        // The common start: an opaque red texture whose alpha is multiplied by the diffuse alpha.
        // `setUp` runs after these states so that a case can override one of them.
        r.UseTexture({0xFFFF0000u});
        r.g.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        r.g.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        r.g.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        r.SourceAlphaBlend();
        c.setUp(r);
        r.g.Clear(BLUE);
        if (c.vertexColour)
            r.g.Draw(GlDeviceHarness::ColouredQuad(0.5f, *c.vertexColour), GlDeviceHarness::QuadIndices());
        else
            r.g.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        // Read straight after the draw, so that it is the state this draw left. The additive case
        // must blend even at full alpha, since its target factor is ONE: red plus blue gives
        // 0xFF00FF.
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blends);
        if (c.expected)
            EXPECT_TRUE(Near(r.g.Pixel(20, 20), *c.expected, 4));
    }
}

// The statistics counter tells whether the clear was skipped, and three pixels tell whether the
// picture is right. A clear may be left out only if the following draw replaces every pixel the
// clear would have touched.
TEST(GlDrawShortcuts, ColourClearIsLeftOutOnlyBeforeADrawThatCoversEveryPixel)
{
    // A red quad after a blue clear of colour, depth (to `clearZ`) and
    // stencil (to 0), seen at the top corners and right of the middle.
    struct Case {
        const char* name;
        std::function<void(GlDeviceHarness&)> setUp;
        std::vector<Vertex> quad;
        std::vector<WORD> indices;
        D3DPRIMITIVETYPE type;
        // The quads lie at depth 0.5, so with the depth test on a clear to 1 lets them pass and a
        // clear to 0.25 hides them.
        float clearZ;
        // Whether the counter is expected to rise by one for this clear and draw.
        bool leftOut;
        std::uint32_t topLeft, topRight, middle;
    };
    const auto none = [](GlDeviceHarness&) {};
    const std::uint32_t HALF = HALF_RED_ON_BLUE;
    const std::vector<Vertex> full = GlDeviceHarness::Quad(0.5f);
    // The list and the strip cover the same rectangle from the same four corners, so both forms
    // must be recognised as covering the screen.
    const std::vector<WORD> list = GlDeviceHarness::QuadIndices(), strip = {0, 1, 2, 3};
    // Coverage has to be true coverage: the indices 0, 1, 2, 0, 1, 2 give two triangles whose
    // areas add up to the screen, yet both lie on its upper left half. The quad winds clockwise,
    // so D3DCULL_CW removes it and D3DCULL_CCW keeps it.
    const Case cases[] = {
        {"a quad over the screen", none, full, list, D3DPT_TRIANGLELIST, 1, true, RED, RED, RED},
        {"as a strip, in front of the cleared depth",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE); }, full, strip,
         D3DPT_TRIANGLESTRIP, 1, true, RED, RED, RED},
        {"behind the cleared depth",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE); }, full, list,
         D3DPT_TRIANGLELIST, 0.25f, false, BLUE, BLUE, BLUE},
        {"left half only", none, GlDeviceHarness::Quad(0.5f, -1, -1, 0, 1), list, D3DPT_TRIANGLELIST, 1, false, RED,
         BLUE, BLUE},
        {"two triangles over the same half",
         none,
         full,
         {0, 1, 2, 0, 1, 2},
         D3DPT_TRIANGLELIST,
         1,
         false,
         RED,
         BLUE,
         BLUE},
        {"culled", [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW); }, full,
         list, D3DPT_TRIANGLELIST, 1, false, BLUE, BLUE, BLUE},
        {"kept by the cull mode",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW); }, full, list,
         D3DPT_TRIANGLELIST, 1, true, RED, RED, RED},
        {"half transparent",
         [](GlDeviceHarness& g) {
             // Colour and alpha both come from the factor, alpha 0x80. The blend reads the blue
             // beneath, so a skipped clear would show as green mixed in.
             g.device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0x80FF0000u);
             g.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             g.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             g.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             g.device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
             g.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
             g.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
         },
         full, list, D3DPT_TRIANGLELIST, 1, false, HALF, HALF, HALF},
        {"a stencil test the cleared stencil fails",
         [](GlDeviceHarness& g) {
             // The stencil is cleared to 0 and compared for equality with 1, so no fragment passes
             // and only the clear colour is seen.
             g.device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_STENCILFUNC, D3DCMP_EQUAL);
             g.device->SetRenderState(D3DRENDERSTATE_STENCILREF, 1);
         },
         full, list, D3DPT_TRIANGLELIST, 1, false, BLUE, BLUE, BLUE},
        {"an alpha test",
         [](GlDeviceHarness& g) {
             // The reference value is not set here, and the opaque fragments pass, so the picture
             // is red throughout. The clear is still expected to be carried out, as coverage now
             // hangs on a test per fragment.
             g.device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
         },
         full, list, D3DPT_TRIANGLELIST, 1, false, RED, RED, RED},
        {"a smaller viewport",
         [](GlDeviceHarness& g) {
             // The viewport starts at column 8 and ends at the right edge, so columns 0 to 7 get
             // neither the blue clear nor the red quad and keep the earlier green. The quad fills
             // the viewport but not the target.
             D3DVIEWPORT7 vp;
             vp.dwX = 8;
             vp.dwWidth = g.width - 8;
             vp.dwHeight = g.height;
             vp.dvMaxZ = 1;
             g.device->SetViewport(&vp);
         },
         full, list, D3DPT_TRIANGLELIST, 1, false, GREEN, RED, RED}, // the clear keeps to the viewport too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        GlDeviceHarness& g = r.g;
        ASSERT_TRUE(g.ready);
        // The colour comes from the factor alone, so the white texture has no say in it.
        g.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        g.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        g.device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, RED);
        // Off by default here, so depth plays a part only in the cases that turn it on.
        g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
        // Green drawn and settled first, so that a clear wrongly left out shows.
        g.Clear(GREEN);
        // Reading a pixel back forces the green into the buffer before anything is counted.
        ASSERT_TRUE(Near(g.Pixel(0, 0), GREEN));
        c.setUp(g);
        // The counter is a running total, so only its difference matters. It is taken after the
        // green clear has settled, which keeps that clear out of the count.
        const std::uint64_t before = GlColourClearsLeftOut();
        // Goes to the device directly because the harness's Clear fixes the depth at 1.
        ASSERT_EQ(g.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, BLUE, c.clearZ, 0),
                  DD_OK);
        g.Draw(c.quad, c.indices, c.type);
        EXPECT_EQ(GlColourClearsLeftOut() - before, c.leftOut ? 1u : 0u);
        // One copy serves all three probes, where Pixel would copy the buffer for each.
        const std::vector<std::uint32_t> picture = g.Read();
        const DWORD w = g.width;
        EXPECT_TRUE(Near(picture[0], c.topLeft, 4));
        EXPECT_TRUE(Near(picture[w - 1], c.topRight, 4));
        // The probe is column 36 of row 24 in the 64 by 48 picture. The four columns keep it off
        // the diagonal: 36/64 + 24/48 is about 1.06, just beyond the upper left triangle, and it
        // is also right of a quad that ends in the middle.
        EXPECT_TRUE(Near(picture[(g.height / 2) * w + w / 2 + 4], c.middle, 4));
    }
}

// An alpha test that drops clear fragments is allowed only where such a fragment changes nothing:
// not the colour, and not depth or stencil either. OpenGL's alpha test switch shows whether it was
// used.
TEST(GlDrawShortcuts, ClearFragmentsAreDroppedOnlyWhereTheyWouldLeaveThePixel)
{
    // A picture clear on its left half and red at half alpha on its right,
    // point sampled, blended over blue with depth off unless the case says.
    const std::uint32_t CLEAR = 0x00FF0000u, HALF = 0x80FF0000u;
    struct Case {
        const char* name;
        std::function<void(GlDeviceHarness&)> setUp;
        // Whether OpenGL's alpha test is expected to be on after the blended draw, be it for the
        // shortcut or because the device state asks for it.
        bool alphaTest;
        // With the source factor ONE, the clear texel still adds its full red: 0xFF00FF on the
        // left, and on the right 0xFF007F, as only half the blue remains. With SRCALPHA and ONE
        // the right side is 0x80 red plus the whole blue.
        std::uint32_t left, right;
    } cases[] = {
        {"source alpha over the target", [](GlDeviceHarness&) {}, true, BLUE, HALF_RED_ON_BLUE},
        {"added by source alpha",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE); }, true, BLUE,
         0xFF8000FFu},
        {"premultiplied: a clear fragment still adds its colour",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE); }, false,
         0xFFFF00FFu, 0xFFFF007Fu},
        {"writing depth",
         [](GlDeviceHarness& g) {
             // Dropping a clear fragment would also drop its depth write, so here the test must
             // stay off although the colours are the same as in the first case.
             g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
         },
         false, BLUE, HALF_RED_ON_BLUE},
        {"testing the stencil",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, TRUE); }, false, BLUE,
         HALF_RED_ON_BLUE},
        {"the device's own alpha test stands",
         [](GlDeviceHarness& g) {
             // Half alpha, 0x80, is not greater than 0xC0, so the right side is rejected as well
             // and both halves stay blue. A test against zero put in place of this one would let
             // the right side through.
             g.device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
             g.device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0xC0);
         },
         true, BLUE, BLUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        GlDeviceHarness& g = r.g;
        ASSERT_TRUE(g.ready);
        // Two rows of the same pair: the left column is clear, the right one half transparent.
        r.UseTexture({CLEAR, HALF, CLEAR, HALF});
        // Without point sampling the two columns could mix near the middle; with it each half has
        // one alpha.
        g.device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        g.device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
        r.SourceAlphaBlend();
        c.setUp(g);
        g.Clear(BLUE);
        g.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.alphaTest);
        // Columns 8 and 56 lie well inside their halves, away from the seam at column 32.
        EXPECT_TRUE(Near(g.Pixel(8, 24), c.left, 4));
        EXPECT_TRUE(Near(g.Pixel(g.width - 8, 24), c.right, 4));

        // The next draw without blending has no test of its own.
        g.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        g.device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
        // Drawn without blending, the clear texels write their red as it is, so the left half must
        // turn red. An alpha test left on from the draw before would drop them and leave the old
        // colour. In the depth-writing case the second quad has equal depth and passes under the
        // default less-or-equal function.
        g.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
        EXPECT_TRUE(Near(g.Pixel(8, 24), 0xFFFF0000u, 4));
    }
}

// A draw whose depth test is already settled by the clear, and which writes no depth, may run with
// the test off. The second, green draw then proves that the depth clear was held back and not
// lost.
TEST(GlDrawShortcuts, DepthClearWaitsForADrawThatUsesDepth)
{
    // A red quad at depth 0.5 after a blue clear of colour, stencil and
    // depth (to `clearZ`), over a depth buffer left at 0 before: a depth
    // clear that never came would hide the quad.
    struct Case {
        const char* name;
        std::function<void(GlDeviceHarness&)> setUp;
        float clearZ;
        // Whether OpenGL's depth test is expected to be on after the red draw; off means that the
        // shortcut was taken.
        bool depthTest;
        std::uint32_t seen, after; // after: a green quad at 0.75, tested and written
    };
    // With LESS and a clear to 1, red at 0.5 and then green at 0.75 both pass. With a clear to
    // 0.25 both fail and blue stays. When red writes its 0.5, green fails against it and red
    // stays. With GREATER against 0.75, red at 0.5 fails, and green at 0.75 is not less than 0.75
    // either.
    const Case cases[] = {
        {"tested in front of the cleared depth, writing none", [](GlDeviceHarness&) {}, 1, false, RED, GREEN},
        {"tested behind the cleared depth", [](GlDeviceHarness&) {}, 0.25f, true, BLUE, BLUE},
        {"writing depth", [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE); }, 1,
         true, RED, RED},
        {"a function the clear does not settle",
         [](GlDeviceHarness& g) { g.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER); }, 0.75f, true, BLUE,
         BLUE},
        {"testing the stencil",
         [](GlDeviceHarness& g) {
             // The stencil was cleared to 0 and the default reference is 0, so the quad passes,
             // but the depth test is still expected to stay on.
             g.device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, TRUE);
             g.device->SetRenderState(D3DRENDERSTATE_STENCILFUNC, D3DCMP_EQUAL);
         },
         1, true, RED, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        GlDeviceHarness& g = r.g;
        ASSERT_TRUE(g.ready);
        g.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        g.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        // Both draws use the same white texture, so changing this one state is enough to tell the
        // red quad from the green.
        g.device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, RED);
        g.device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
        g.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
        // Writing is off from the start, so the first quads leave the depth buffer as the clear
        // set it, unless a case turns writing on.
        g.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        // Depth 0, settled by a draw that tests against it (and fails).
        ASSERT_EQ(g.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLUE, 0, 0), DD_OK);
        // Tests 0.5 against 0 with LESS and fails, which needs the cleared depth to be really in
        // the buffer. The blue pixel checked next confirms it.
        g.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        ASSERT_TRUE(Near(g.Pixel(20, 20), BLUE));
        c.setUp(g);
        ASSERT_EQ(g.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, BLUE, c.clearZ, 0),
                  DD_OK);
        g.Draw(GlDeviceHarness::Quad(0.5f), GlDeviceHarness::QuadIndices());
        // Read before the pixel is fetched, so that it is the state of the draw just made.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
        EXPECT_TRUE(Near(g.Pixel(20, 20), c.seen, 4));

        // Held back or not, the next draw tests against the cleared depth.
        g.device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, FALSE);
        // Undoes what a case may have changed, so that the green draw runs under the same rules
        // every time: stencil off, LESS, depth written.
        g.device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
        g.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
        g.device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, GREEN);
        // Testing and writing depth, this draw needs the clear to be in the buffer by now. Were
        // the depth still 0, green at 0.75 would fail and the cases that expect it would still
        // show red.
        g.Draw(GlDeviceHarness::Quad(0.75f), GlDeviceHarness::QuadIndices());
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
        EXPECT_TRUE(Near(g.Pixel(20, 20), c.after, 4));
    }
}

} // namespace
