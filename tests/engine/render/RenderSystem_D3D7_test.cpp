// The Direct3D 7 render system over the recording fake: device and mode
// choice, fallbacks, the Z-format search, loss and reset, what reaches the
// device, drawing, presentation, capture and the result report.
#include "engine/render/RenderSystem_D3D7.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/Texture2D_D3D7.h"
#include "engine/render/VertexBuffer.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "support/TestWindow.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

constexpr size_t TNL = 3; // index of the T&L device in the standard adapter

// Holds the fake, the settings and the render system built on them. rs is declared last and so
// destroyed first, while the log, config and fake it uses still exist; vars refers into config and
// has to follow it.
class RenderSystemD3D7Test : public ::testing::Test {
protected:
    // The render system is not handed this object, yet its calls show up in it, so the fake must
    // be alive before Create runs and until rs is gone.
    FakeDirectDraw fake;
    MessageManager log{"Test", false, false, "", ""};
    Config config{&log, nullptr, "", "test", false, "1024x768x32", false, false};
    EngineVariables& vars = config.GetEngineVariables();
    Window* window = SharedTestWindow(640, 480);
    std::unique_ptr<RenderSystem_D3D7> rs;

    // The new render system is built before the assignment destroys an old one. Tests that create
    // a second one therefore call rs.reset() first, so that two are not alive at once.
    void Create(bool stencil = false, bool keepSize = false)
    {
        rs = std::make_unique<RenderSystem_D3D7>(&log, &config, window, stencil, keepSize);
    }

    // A constructor that throws leaves rs as it was, null in the tests that use this. If nothing
    // is thrown, the sentence returned makes the caller's text comparison fail readably.
    std::string CreateExpectingFatal()
    {
        try {
            Create();
        } catch (const FatalError& error) {
            return error.GetText();
        }
        return "no fatal error";
    }

    // Finds a part of the text in any record since the test began, so a message from an earlier
    // step also counts.
    bool Logged(const std::string& text) const
    {
        for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
            if (log.GetRecord(i).text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string LastLogText() const
    {
        // The check for zero matters because n is unsigned and n - 1 would wrap.
        const unsigned n = log.GetRecordCount();
        return n == 0 ? std::string() : log.GetRecord(n - 1).text;
    }

    // Replaces the whole list. It is called before Create, since construction chooses the mode
    // from it.
    void SetModes(std::initializer_list<DisplayModeInfo> modes) { fake.adapters[0].modes = modes; }

    const GUID& SelectedGuid() const { return rs->GetSelectedDeviceInfo()->guid; }

    void ExpectMode(uint32_t width, uint32_t height, uint32_t bits)
    {
        const ModeInfo* mode = rs->GetActiveMode();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->width, width);
        EXPECT_EQ(mode->height, height);
        EXPECT_EQ(mode->bitsPerPixel, bits);
    }

    // The integral arguments of the last logged call of that name.
    std::vector<int64_t> LastArgs(const std::string& call) const
    {
        auto calls = fake.Calls(call);
        // A call that was not made gives an empty list, which fails a comparison. Tests that take
        // back() from it rely on the call having happened.
        return calls.empty() ? std::vector<int64_t>() : calls.back().args;
    }
};

} // namespace

TEST_F(RenderSystemD3D7Test, ConstructionPicksTnLAndFitsTheWindowInsideTheDesktop)
{
    // The offscreen desktop is 1024 x 768; the default 1024x768x32 does not fit.
    vars.v_fullscreen = false;
    Create();
    EXPECT_TRUE(SelectedGuid() == IID_IDirect3DTnLHalDevice);
    ExpectMode(800, 600, 32);
    // The mode in use is written back to the variable, so the setting no longer names the size
    // that did not fit.
    EXPECT_EQ(vars.v_mode, "800x600x32");
    EXPECT_FALSE(rs->GetSelectedDevice()->fullscreen);
    EXPECT_TRUE(rs->IsDeviceReady());
    EXPECT_EQ(rs->GetTextureUnitCount(), 8u);
    EXPECT_EQ(rs->GetMaxTextureWidth(), 2048u);
    EXPECT_EQ(fake.Viewport().dwWidth, 800u);
    EXPECT_TRUE(Logged("\nInitialization of Direct3D subsystem..."));
    EXPECT_TRUE(Logged(".........Maximal texture size: 2048x2048"));

    // Destroyed here and not at the end of the test, so the closing log lines and the counts of
    // live objects can still be read.
    rs.reset();
    EXPECT_TRUE(Logged("\nDirect3D Subsystem destroying:"));
    EXPECT_EQ(fake.LiveObjects(), 0) << "every interface released";
    EXPECT_EQ(fake.LiveSurfaces(), 0);
}

TEST_F(RenderSystemD3D7Test, WindowedModeChoice)
{
    // An empty modes list stands for the standard adapter's. rewritten is v_mode afterwards and
    // keeps the requested depth: in the fourth row it says 32 although the active mode has 16
    // bits.
    struct Case {
        const char* mode;
        bool keepSize;
        std::vector<DisplayModeInfo> modes;
        uint32_t width, height, bits;
        const char* rewritten;
    };
    const Case cases[] = {
        {"1024x768x32", true, {}, 1024, 768, 32, "1024x768x32"}, // kept at the requested size
        {"800x600x16", false, {}, 800, 600, 16, "800x600x16"},   // fits: exact rule
        {"1600x1200x16", false, {}, 800, 600, 16, "800x600x16"}, // the requested depth wins at equal size
        // Nothing but 640 x 480 fits: the requested depth, else any depth.
        {"1024x768x32", false, {{1024, 768, 32, 60}, {640, 480, 16, 60}}, 640, 480, 16, "640x480x32"},
        {"1024x768x32",
         false,
         {{1024, 768, 32, 60}, {640, 480, 16, 60}, {640, 480, 32, 60}},
         640,
         480,
         32,
         "640x480x32"},
    };
    for (const Case& c : cases) {
        if (!c.modes.empty()) {
            fake.adapters[0].modes = c.modes;
        } else {
            // An earlier row may have replaced the list, so it is taken afresh from a standard
            // adapter.
            fake.adapters[0].modes = FakeDirectDraw::MakeStandardAdapter().modes;
        }
        // Set again for each row because construction rewrites v_mode.
        vars.v_mode = c.mode;
        vars.v_fullscreen = false;
        Create(false, c.keepSize);
        ExpectMode(c.width, c.height, c.bits);
        EXPECT_EQ(vars.v_mode, c.rewritten) << c.mode;
        rs.reset();
    }
}

TEST_F(RenderSystemD3D7Test, DesktopModeMeansFullscreenAt24BitsCountedAs32)
{
    fake.adapters[0].desktop = {1024, 768, 24, 60};
    SetModes({{1024, 768, 24, 60}, {800, 600, 32, 60}});
    // Upper case here and lower case in the presentation test: the word works in both. It also
    // overrides v_fullscreen, which is false on the next line and true after Create.
    vars.v_mode = "DESKTOP";
    vars.v_fullscreen = false;
    Create();
    EXPECT_TRUE(vars.v_fullscreen);
    EXPECT_TRUE(rs->GetSelectedDevice()->fullscreen);
    // The active mode reports the 24-bit desktop as 32, while SetDisplayMode below still receives
    // the real 24.
    ExpectMode(1024, 768, 32);
    EXPECT_EQ(LastArgs("IDirectDraw7::SetDisplayMode"), (std::vector<int64_t>{1024, 768, 24, 60, 0}));

    // The check resolves "desktop" the same way: nothing to reset.
    rs->CheckVideoMode();
    EXPECT_FALSE(rs->NeedsReset());
}

TEST_F(RenderSystemD3D7Test, ExactRuleFallsBackToTheDefaultThenTheSmallestMode)
{
    vars.v_fullscreen = true;
    vars.v_mode = "1280x1024x16";
    SetModes({{1024, 768, 32, 60}, {800, 600, 24, 60}, {800, 600, 32, 60}});
    Create();
    // 1280x1024x16 is not listed, so the default 1024x768x32 is taken, although it has another
    // depth.
    ExpectMode(1024, 768, 32);
    EXPECT_EQ(vars.v_mode, "1024x768x32");
    rs.reset();

    SetModes({{800, 600, 32, 60}, {640, 480, 16, 60}});
    vars.v_mode = "1280x1024x16";
    Create();
    // Neither the request nor the default is listed now, which leaves 640 x 480.
    ExpectMode(640, 480, 16);
    EXPECT_EQ(vars.v_mode, "640x480x16");
    rs.reset();

    // A 24-bit mode matches a request for 32, after the 32-bit one of its size.
    SetModes({{800, 600, 24, 60}, {800, 600, 32, 60}});
    vars.v_mode = "800x600x32";
    Create();
    ExpectMode(800, 600, 32);
    // Both listed modes would count as 32 bits, so only the pixel format's own bit count tells
    // which one was taken. The 24-bit mode stands first in the list and must still lose.
    EXPECT_EQ(static_cast<ModeInfo_D3D7*>(rs->GetActiveMode())->desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    rs.reset();

    SetModes({{800, 600, 32, 60}});
    vars.v_mode = "1280x1024x16";
    // The last step does not accept just any listed mode: with 800x600x32 alone, construction ends
    // in a fatal error.
    EXPECT_EQ(CreateExpectingFatal(), "RenderSystem_D3D7: Failed to find compatible video mode");
}

TEST_F(RenderSystemD3D7Test, NoUsableDeviceIsFatal)
{
    SetModes({{320, 240, 32, 60}}); // below 640 x 400: no device keeps a mode
    EXPECT_EQ(CreateExpectingFatal(), "RenderSystem_D3D7: Failed to find any compatible Direct3D devices");

    // A fresh adapter brings back usable modes, so only the cleared capability bits can cause the
    // second failure.
    fake.adapters = {FakeDirectDraw::MakeStandardAdapter()};
    fake.adapters[0].caps.dwCaps2 = 0; // cannot render in a window: not usable
    EXPECT_EQ(CreateExpectingFatal(), "RenderSystem_D3D7: Failed to find any compatible Direct3D devices");
}

TEST_F(RenderSystemD3D7Test, FailingTnLDeviceFallsToSoftwareAndStaysThere)
{
    vars.v_fullscreen = false;
    fake.adapters[0].devices[TNL].createResult = DDERR_OUTOFVIDEOMEMORY;
    Create();
    EXPECT_TRUE(SelectedGuid() == IID_IDirect3DRGBDevice) << "software, not the plain hardware device";
    EXPECT_TRUE(Logged("......RenderSystem_D3D7: Switching to the software rasterizer"));
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to create Direct3D device"));
    EXPECT_TRUE(rs->IsDeviceReady());

    // The T&L device would work again from here on, yet neither the mode check nor the reset may
    // go back to it.
    fake.adapters[0].devices[TNL].createResult = DD_OK;
    rs->CheckVideoMode();
    rs->Reset(3);
    EXPECT_TRUE(SelectedGuid() == IID_IDirect3DRGBDevice);
    EXPECT_TRUE(rs->IsDeviceReady());
    rs.reset();

    for (D3DDeviceInfo& device : fake.adapters[0].devices) {
        device.createResult = DDERR_GENERIC;
    }
    // With the software device failing as well there is nothing left to fall back on, so the same
    // message that was only logged before is now fatal.
    EXPECT_EQ(CreateExpectingFatal(), "RenderSystem_D3D7: Failed to create Direct3D device");
}

TEST_F(RenderSystemD3D7Test, ZFormatSearchOrder)
{
    // enumerations is the number of EnumZBufferFormats calls expected, one for each step of the
    // search, so it shows at which step the format was found.
    struct Case {
        bool stencil;
        std::vector<DDPIXELFORMAT> formats;
        size_t enumerations;
        bool hasStencil;
    };
    const Case cases[] = {
        {false, {MakeZFormat(32, 8), MakeZFormat(32, 0)}, 1, false}, // first 32-bit one, stencil or not
        {false, {MakeZFormat(16, 0)}, 2, false},                     // 32, then 16
        {true, {MakeZFormat(32, 0), MakeZFormat(32, 8)}, 1, true},   // 32 with stencil
        {true, {MakeZFormat(32, 0), MakeZFormat(16, 1)}, 2, true},   // 16 with stencil
        {true, {MakeZFormat(32, 0), MakeZFormat(16, 0)}, 3, false},  // then 16 without
    };
    for (const Case& c : cases) {
        fake.adapters[0].devices[TNL].zBufferFormats = c.formats;
        // The fake's log runs on between rows; without clearing it the count below would include
        // earlier searches.
        fake.ClearLog();
        Create(c.stencil);
        // Ending without a stencil, as in the last row, still counts as success: the T&L device is
        // kept and only HasStencilBuffer turns false.
        EXPECT_TRUE(SelectedGuid() == IID_IDirect3DTnLHalDevice);
        EXPECT_EQ(fake.Count("IDirect3D7::EnumZBufferFormats"), c.enumerations);
        EXPECT_EQ(rs->HasStencilBuffer(), c.hasStencil);
        rs.reset();
    }

    // No format at all is a creation failure: the software device takes over.
    fake.adapters[0].devices[TNL].zBufferFormats.clear();
    Create();
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to create Z Buffer"));
    EXPECT_TRUE(SelectedGuid() == IID_IDirect3DRGBDevice);
}

TEST_F(RenderSystemD3D7Test, LostDeviceComesBackByItselfOrThroughAReset)
{
    Create();
    fake.LoseDevice();
    rs->Refresh();
    EXPECT_FALSE(rs->IsDeviceReady());
    // A plain loss is waited out: later Refresh calls look for the device again, and no reset is
    // asked for meanwhile.
    EXPECT_FALSE(rs->NeedsReset());
    fake.RegainDevice();
    // Cleared so that the count below covers only the Refresh that finds the device back.
    fake.ClearLog();
    rs->Refresh();
    EXPECT_TRUE(rs->IsDeviceReady());
    EXPECT_EQ(fake.Count("IDirectDraw7::RestoreAllSurfaces"), 1u);

    // Surfaces that cannot be restored call for a reset.
    fake.LoseDevice();
    // Refresh has to notice the loss before the device is regained; otherwise there would be
    // nothing to restore and the planned failure would not be reached.
    rs->Refresh();
    fake.RegainDevice();
    fake.FailNext("IDirectDraw7::RestoreAllSurfaces", DDERR_WRONGMODE);
    rs->Refresh();
    EXPECT_FALSE(rs->IsDeviceReady());
    EXPECT_TRUE(rs->NeedsReset());
    EXPECT_TRUE(rs->NeedsTextureRestore());
    EXPECT_TRUE(Logged("Direct3D Subsystem (RenderSystem_D3D7::Refresh): This surface cannot be restored because "
                       "it was created in a different mode."));

    fake.ClearLog();
    rs->Reset(3);
    EXPECT_TRUE(rs->IsDeviceReady());
    EXPECT_FALSE(rs->NeedsReset());
    EXPECT_FALSE(rs->NeedsTextureRestore());
    // A reset builds a new device instead of reviving the old one, and one attempt is enough here.
    EXPECT_EQ(fake.Count("IDirect3D7::CreateDevice"), 1u);
    EXPECT_TRUE(Logged("\nReseting Direct3D device:"));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZFUNC), static_cast<DWORD>(D3DCMP_LESS)) << "defaults resent";
}

TEST_F(RenderSystemD3D7Test, ChangedDesktopModeUnderAWindowNeedsAReset)
{
    vars.v_fullscreen = false;
    Create();
    // The same kind of loss with another result code. DDERR_WRONGMODE asks for a reset at once,
    // where the plain loss in the test before was waited out.
    fake.LoseDevice(DDERR_WRONGMODE);
    rs->Refresh();
    EXPECT_FALSE(rs->IsDeviceReady());
    EXPECT_TRUE(rs->NeedsReset());
    EXPECT_TRUE(rs->NeedsTextureRestore());
    fake.RegainDevice();
    rs->Reset(3);
    EXPECT_TRUE(rs->IsDeviceReady());
    // One more Refresh shows that the reset really ended the loss and that the device is not found
    // lost again.
    rs->Refresh();
    EXPECT_TRUE(rs->IsDeviceReady());
}

TEST_F(RenderSystemD3D7Test, ResetResizesTheStageCachesForAFallbackDevice)
{
    fake.adapters[0].devices[TNL].desc.wMaxSimultaneousTextures = 2;
    Create();
    EXPECT_EQ(rs->GetTextureUnitCount(), 2u);

    // The T&L device fails at the reset; the software device has 8 units.
    fake.adapters[0].devices[TNL].createResult = DDERR_GENERIC;
    rs->Reset(3);
    EXPECT_TRUE(SelectedGuid() == IID_IDirect3DRGBDevice);
    EXPECT_EQ(rs->GetTextureUnitCount(), 8u);
    // Stage 7 is past the two stages of the first device. Its defaults arriving show that the
    // per-stage caches grew from 2 to 8 and were sent to the new device.
    EXPECT_EQ(fake.TextureStageState(7, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(fake.TextureStageState(7, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
    // A later change to that stage has to reach the device too, not only the defaults sent by the
    // reset.
    rs->SetTextureFilter(7, TextureFilter::Point);
    EXPECT_EQ(fake.TextureStageState(7, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_POINT));
}

TEST_F(RenderSystemD3D7Test, DefaultAndDeviceOnlyStates)
{
    Create();
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZFUNC), static_cast<DWORD>(D3DCMP_LESS));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_COLORVERTEX), 1u);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_COLOR1));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_AMBIENTMATERIALSOURCE), static_cast<DWORD>(D3DMCS_COLOR1));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZWRITEENABLE), 1u);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    // Opaque black: the alpha byte is set and the three colour bytes are 0.
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_AMBIENT), 0xFF000000u);
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(fake.TextureStageState(3, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_COUNT2));
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_LINEAR));
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_MIPFILTER), static_cast<DWORD>(D3DTFP_NONE));
    EXPECT_FLOAT_EQ(fake.Material().dcvAmbient.r, 0.6f);
    EXPECT_FLOAT_EQ(fake.Material().dcvDiffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(fake.Material().dcvEmissive.a, 1.0f);
    // Reading back a state's value would not show whether it was ever sent, so the calls
    // themselves are searched; the first argument is the state.
    for (const DDrawCall& call : fake.Calls("IDirect3DDevice7::SetRenderState")) {
        EXPECT_NE(call.args[0], D3DRENDERSTATE_STENCILPASS) << "no stencil states without a stencil buffer";
    }

    // The first render system is gone before one with a stencil buffer is built on the same fake.
    rs.reset();
    Create(true);
    ASSERT_TRUE(rs->HasStencilBuffer());
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_STENCILFUNC), static_cast<DWORD>(D3DCMP_EQUAL));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_STENCILMASK), 0xFFFFFFFFu);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_STENCILPASS), static_cast<DWORD>(D3DSTENCILOP_INCR));
}

TEST_F(RenderSystemD3D7Test, CachedStatesAsTheDeviceTakesThem)
{
    Create();
    // Blend factors, including values outside the enumeration.
    fake.ClearLog();
    // The source is ZERO already from the defaults, so a change of one factor is enough to send
    // the pair.
    rs->SetBlend(BlendFactor::Zero, BlendFactor::One);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(fake.Count("IDirect3DDevice7::SetRenderState"), 2u) << "a changed destination sends both";
    rs->SetBlend(static_cast<BlendFactor>(11), static_cast<BlendFactor>(-1));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    rs->SetBlend(BlendFactor::InvSrcColor, BlendFactor::SrcAlphaSat);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_INVSRCCOLOR));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHASAT));

    rs->SetCullMode(CullMode::Clockwise);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    rs->SetCullMode(CullMode::CounterClockwise);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    // 7 is not a value of the enumeration; it turns culling off instead of reaching the device as
    // it is.
    rs->SetCullMode(static_cast<CullMode>(7));
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));

    rs->SetTextureAddressU(2, TextureAddress::Clamp);
    EXPECT_EQ(fake.TextureStageState(2, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    rs->SetAmbientColor(Color(1.0f, 0.5f, 0.0f, 1.0f));
    // Packed as alpha, red, green, blue, each channel times 255 and cut: 0.5 gives 127.5 and so
    // 0x7F.
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_AMBIENT), 0xFFFF7F00u);
    rs->SetLighting(true);
    rs->SetZ(true);
    rs->SetAlphaBlend(true);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZENABLE), 1u);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ALPHABLENDENABLE), 1u);

    // Filters: anisotropic only with an anisotropy above 1.
    rs->SetTextureFilter(0, TextureFilter::LinearMipmap);
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTFN_LINEAR));
    EXPECT_EQ(fake.TextureStageState(0, D3DTSS_MIPFILTER), static_cast<DWORD>(D3DTFP_LINEAR));
    vars.r_texture_anisotropy = 16;
    // The variable takes effect at the next Refresh, which also limits it. The value 4 then goes
    // to stages no filter was set on, such as stage 5.
    rs->Refresh();
    EXPECT_EQ(vars.r_texture_anisotropy, 4) << "clamped to the device maximum and written back";
    EXPECT_EQ(fake.TextureStageState(5, D3DTSS_MAXANISOTROPY), 4u);
    // The same filter gave LINEAR on stage 0 while the anisotropy was still at its start value; at
    // 4 it gives ANISOTROPIC. Point filtering further down ignores the setting.
    rs->SetTextureFilter(1, TextureFilter::LinearMipmap);
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_ANISOTROPIC));
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTFN_ANISOTROPIC));
    rs->SetTextureFilter(1, TextureFilter::Point);
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTFN_POINT));
    EXPECT_EQ(fake.TextureStageState(1, D3DTSS_MIPFILTER), static_cast<DWORD>(D3DTFP_NONE));
    fake.ClearLog();
    rs->SetTextureFilter(1, static_cast<TextureFilter>(9));
    EXPECT_EQ(fake.Count("IDirect3DDevice7::SetTextureStageState"), 0u) << "an unknown filter sends nothing";
}

TEST_F(RenderSystemD3D7Test, MatricesInTheDeviceLayout)
{
    Create();
    Matrix4 m;
    for (int k = 0; k < 16; ++k) {
        // Sixteen different values, so an element in the wrong place or with the wrong sign cannot
        // pass unnoticed.
        m[k] = static_cast<float>(k + 1);
    }
    rs->SetViewMatrix(m);
    rs->SetWorldMatrix(m);
    rs->SetTextureTransform(1, 2.0f, 3.0f, 0.5f, 0.25f);
    const D3DMATRIX view = fake.Transform(D3DTRANSFORMSTATE_VIEW);
    const D3DMATRIX world = fake.Transform(D3DTRANSFORMSTATE_WORLD);
    for (int k = 0; k < 16; ++k) {
        // The view matrix keeps its element order but has the third element of each group of four
        // negated: k = 2 holds 3 and arrives as -3.
        const float expected = (k % 4 == 2) ? -m[k] : m[k];
        EXPECT_FLOAT_EQ(view.m[k / 4][k % 4], expected) << "view element " << k;
        // The world matrix arrives transposed and without a sign change: row 0, column 1 takes
        // m[4], which is 5.
        EXPECT_FLOAT_EQ(world.m[k / 4][k % 4], m[(k % 4) * 4 + k / 4]) << "world element " << k;
    }
    const D3DMATRIX texture = fake.Transform(D3DTRANSFORMSTATE_TEXTURE1);
    // Scales lie on the diagonal and offsets in the third row, as two-coordinate texture
    // transforms need: u = 1 becomes 2 * 1 + 0.5 = 2.5 and v = 1 becomes 3 * 1 + 0.25 = 3.25.
    const float expected[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0.5f, 0.25f, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(texture.m[r][c], expected[r][c]) << r << "," << c;
        }
    }
}

TEST_F(RenderSystemD3D7Test, DrawCountsComeFromThePrimitivesAndTheIndexRange)
{
    Create();
    std::unique_ptr<VertexBuffer> vertices(rs->CreateVertexBuffer(false, false, 20));
    std::unique_ptr<VertexBuffer> colored(rs->CreateVertexBuffer(false, true, *vertices));
    std::unique_ptr<IndexBuffer> indices(rs->CreateIndexBuffer(false, 6));
    const int32_t values[] = {10, 11, 12, 13, 19, 14};
    indices->SetIndices(0, 6, values);

    rs->BeginScene();
    // Two list triangles need 2 * 3 = 6 indices. The 20 expected as the vertex count is the
    // highest index, 19, plus one, and also the size of the vertex buffer.
    rs->DrawIndexedPrimitive(false, indices.get(), vertices.get(), 2);
    EXPECT_EQ(LastArgs("IDirect3DDevice7::DrawIndexedPrimitive"),
              (std::vector<int64_t>{D3DPT_TRIANGLELIST, 0x112, 20, 6, 0}));
    // A strip needs two indices more than it has triangles, so two triangles take 4. Those four
    // reach only vertex 13, but the vertex count stays 20.
    rs->DrawIndexedPrimitive(true, indices.get(), colored.get(), 2);
    EXPECT_EQ(LastArgs("IDirect3DDevice7::DrawIndexedPrimitive"),
              (std::vector<int64_t>{D3DPT_TRIANGLESTRIP, 0x152, 20, 4, 0}));

    // More than 65535 indices draw as 32-bit.
    std::unique_ptr<IndexBuffer> wide(rs->CreateIndexBuffer(false, 65536));
    wide->SetIndices(0, 6, values);
    // The used count starts at the full capacity; cutting it to 6 keeps the slots that were not
    // written out of the index range.
    wide->SetCount(6);
    rs->DrawIndexedPrimitive(false, wide.get(), vertices.get(), 2);
    EXPECT_EQ(LastArgs("IDirect3DDevice7::DrawIndexedPrimitive32"),
              (std::vector<int64_t>{D3DPT_TRIANGLELIST, 0x112, 20, 6, 0}));
    rs->EndScene();
    EXPECT_FALSE(Logged("Direct3D Subsystem (RenderSystem_D3D7::DrawIndexedPrimitive)"));
}

TEST_F(RenderSystemD3D7Test, ClearAndPresentation)
{
    vars.v_fullscreen = false;
    vars.v_vsync = true;
    Create();
    fake.ClearLog();
    rs->BeginScene();
    // LastArgs holds integral arguments only, so the depth value, a float, is missing: the list is
    // rectangle count, flags, colour and stencil.
    EXPECT_EQ(LastArgs("IDirect3DDevice7::Clear"),
              (std::vector<int64_t>{0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0}));
    rs->EndScene();
    rs->SwapBuffers();
    // A window is presented with a Blt, so waiting for the refresh takes a call of its own.
    EXPECT_EQ(fake.Count("IDirectDraw7::WaitForVerticalBlank"), 1u);
    // Surface calls log the surface first: (surface, source, flags).
    EXPECT_EQ(LastArgs("IDirectDrawSurface7::Blt").back(), static_cast<int64_t>(DDBLT_WAIT));
    vars.v_vsync = false;
    rs->SwapBuffers();
    EXPECT_EQ(fake.Count("IDirectDraw7::WaitForVerticalBlank"), 1u) << "no wait without vsync";

    EXPECT_EQ(RenderSystem_D3D7::PackColor(Color(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF7F00u);

    // A lost surface at the start of the scene is restored and the scene begun again.
    fake.ClearLog();
    fake.FailNext("IDirect3DDevice7::BeginScene", DDERR_SURFACELOST);
    const unsigned before = log.GetRecordCount();
    rs->BeginScene();
    // One failed begin, one restore and one second attempt, which is why BeginScene is counted
    // twice below.
    EXPECT_EQ(fake.Count("IDirectDraw7::RestoreAllSurfaces"), 1u);
    EXPECT_EQ(fake.Count("IDirect3DDevice7::BeginScene"), 2u);
    EXPECT_EQ(log.GetRecordCount(), before) << "nothing to report once it worked";
    // Closes the scene that the second attempt opened before the render system is destroyed.
    rs->EndScene();
    rs.reset();

    // Fullscreen flips, without waiting for the blank when vsync is off.
    vars.v_mode = "desktop";
    Create();
    // v_fullscreen is still false in this test; the mode "desktop" alone has to bring the window
    // to fullscreen, or the next calls would blit instead of flip.
    ASSERT_TRUE(window->IsFullscreen());
    rs->SwapBuffers();
    EXPECT_EQ(LastArgs("IDirectDrawSurface7::Flip").back(), DDFLIP_WAIT | DDFLIP_NOVSYNC);
    vars.v_vsync = true;
    rs->SwapBuffers();
    EXPECT_EQ(LastArgs("IDirectDrawSurface7::Flip").back(), DDFLIP_WAIT);

    // Nothing is presented while the device is lost.
    fake.LoseDevice();
    // The render system learns of the loss here; the log is cleared afterwards so that no earlier
    // flip is counted.
    rs->Refresh();
    fake.ClearLog();
    rs->SwapBuffers();
    EXPECT_EQ(fake.Count("IDirectDrawSurface7::Flip"), 0u);
}

TEST_F(RenderSystemD3D7Test, CaptureScreenRowsAndAlpha)
{
    vars.v_fullscreen = false;
    Create();
    ExpectMode(800, 600, 32);
    // The lowest byte comes first in memory: 0x0A, 0x14, 0x1E, 0x00 are 10, 20, 30, 0.
    ASSERT_TRUE(fake.SetRenderTargetPixel(0, 0, 0x001E140A));   // bytes 10, 20, 30, 0
    ASSERT_TRUE(fake.SetRenderTargetPixel(1, 599, 0x00030201)); // bytes 1, 2, 3, 0
    Image image;
    rs->CaptureScreen(image);
    ASSERT_EQ(image.GetWidth(), 800u);
    ASSERT_EQ(image.GetHeight(), 600u);
    ASSERT_EQ(image.GetBitsPerPixel(), 32u);
    const uint8_t* top = image.GetPixels() + 599u * 800u * 4u; // rows run bottom-up
    // The fourth byte was 0 on the surface; the capture sets it to 255 so that the picture is
    // opaque.
    EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    // Four bytes in is pixel x = 1 of the first stored row, which is screen row 599.
    const uint8_t* bottom = image.GetPixels() + 4;
    EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 4), (std::vector<uint8_t>{1, 2, 3, 255}));

    // A failure gives a white picture and no log line.
    fake.FailNext("IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
    const unsigned before = log.GetRecordCount();
    rs->CaptureScreen(image);
    EXPECT_EQ(log.GetRecordCount(), before);
    // The same image is used again, so white has to replace the earlier capture; the first and
    // last bytes are taken as samples.
    EXPECT_EQ(image.GetPixels()[0], 255);
    EXPECT_EQ(image.GetPixels()[image.GetDataSize() - 1], 255);
}

TEST_F(RenderSystemD3D7Test, ResultReport)
{
    struct Case {
        HRESULT result;
        const char* text;
    };
    const Case cases[] = {
        {DDERR_SURFACELOST, "Access to the surface is refused because the surface memory is gone. Call the "
                            "IDirectDrawSurface7::Restore method on this surface to restore the memory associated "
                            "with it."},
        {DDERR_WRONGMODE, "This surface cannot be restored because it was created in a different mode."},
        {DDERR_GENERIC, "There is an undefined error condition."},
        {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the method are incorrect."},
        {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough display memory to perform the operation."},
        {D3DERR_INVALIDCALL, "Unknown error (Code: -2005531972)"},
        {static_cast<HRESULT>(0x80004005u), "Unknown error (Code: -2147467259)"},
    };
    for (const Case& c : cases) {
        // An unknown code is printed as a signed decimal number, so 0x80004005 appears as
        // -2147467259.
        EXPECT_EQ(RenderSystem_D3D7::GetResultText(c.result), c.text);
    }
    // These are checked only for having a text of their own, not for its wording.
    for (HRESULT known : {DDERR_ALREADYINITIALIZED, DDERR_NOSURFACELEFT, DDERR_XALIGN, DDERR_WASSTILLDRAWING}) {
        EXPECT_EQ(RenderSystem_D3D7::GetResultText(known).find("Unknown"), std::string::npos);
    }

    // A failing device call is logged under the operation that made it and
    // drawing goes on.
    Create();
    fake.FailNext("IDirect3DDevice7::SetRenderState", D3DERR_INVALIDCALL);
    // Switching Z on changes the state, so a device call is made for the planned failure to hit;
    // an unchanged state might send nothing.
    rs->SetZ(true);
    // The whole record is compared, with its line breaks, and it names the inner operation
    // UpdateZ, not the SetZ that was called.
    EXPECT_EQ(LastLogText(),
              "\nError: Direct3D Subsystem (RenderSystem_D3D7::UpdateZ): Unknown error (Code: -2005531972)!\n\n");
    const unsigned before = log.GetRecordCount();
    rs->CheckResult("RenderSystem_D3D7::UpdateZ", DD_FALSE);
    EXPECT_EQ(log.GetRecordCount(), before) << "a result that is not negative is no failure";
}

TEST_F(RenderSystemD3D7Test, LiveTexturesAroundBindsAndResets)
{
    Create();
    Image diffuse;
    diffuse.Create(nullptr, 4, 4, 24);
    diffuse.Fill(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // CreateTexture also enters the texture in the render system's list. The test owns the object
    // and deletes it at the end.
    auto* texture = static_cast<Texture2D_D3D7*>(rs->CreateTexture(nullptr, "diffuse_a.bmp", &diffuse, nullptr, false));
    ASSERT_EQ(rs->GetTextures().size(), 1u);
    ASSERT_NE(texture->PeekSurface(), nullptr);

    rs->SetTexture(0, texture);
    EXPECT_EQ(fake.Texture(0), texture->PeekSurface());
    // Forgetting clears the binding only: the texture stays in the list, since the first
    // RemoveTexture below still finds it.
    rs->ForgetTexture(texture);
    EXPECT_EQ(fake.Texture(0), nullptr) << "the device lets go of it too";
    EXPECT_EQ(rs->GetTexture(0), nullptr);

    rs->RemoveTexture(texture);
    // Caught by hand and not with a throw macro, because the text has to name the texture.
    try {
        rs->RemoveTexture(texture);
        ADD_FAILURE() << "removing an unregistered texture must be fatal";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.GetText(), "RenderSystem_D3D7: Failed to remove texture \"diffuse_a.bmp\"");
    }
    // Registered again, since the reset reaches live textures through this list and the check
    // after the delete expects the texture to leave it.
    rs->AddTexture(texture);

    // A reset that restores textures first makes every live texture let go
    // of its surface, so nothing of the old device survives.
    rs->CheckVideoMode();
    rs->Reset(RenderSystem::RESET_DEVICE);
    EXPECT_TRUE(rs->IsDeviceReady());
    EXPECT_EQ(texture->PeekSurface(), nullptr);

    // Deleted while the render system still exists, because deletion takes the texture out of the
    // render system's list.
    delete texture;
    EXPECT_TRUE(rs->GetTextures().empty());
    rs.reset();
    // Zero shows that neither the reset nor the texture left an interface of the first device
    // behind.
    EXPECT_EQ(fake.LiveObjects(), 0);
    EXPECT_EQ(fake.LiveSurfaces(), 0);
}
