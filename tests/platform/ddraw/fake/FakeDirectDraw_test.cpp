// The recording fake: scripts reach the entry points, failures and loss are
// injected as asked, references balance, surfaces behave as on the backing.
#include <gtest/gtest.h>

#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/ddraw/PixelCodec.h"

using namespace Platform;

namespace {

// Filled by CollectDriver through the context pointer. The descriptions are copied into strings,
// so they can be read after the enumeration has ended.
struct Drivers {
    std::vector<std::pair<bool, std::string>> seen; // (null GUID, description)
};

BOOL CollectDriver(GUID* guid, char* description, char*, void* context)
{
    static_cast<Drivers*>(context)->seen.push_back({guid == nullptr, description});
    // TRUE asks for the next driver; DDENUMRET_CANCEL would end the enumeration early and hide the
    // second adapter from the test.
    return TRUE;
}

// A null GUID asks for the primary display. The caller owns the one reference returned, and gets
// null when creation fails.
IDirectDraw7* CreateDirectDraw(GUID* guid = nullptr)
{
    void* out = nullptr;
    return SUCCEEDED(DirectDrawCreateEx(guid, &out, IID_IDirectDraw7, nullptr)) ? static_cast<IDirectDraw7*>(out)
                                                                                : nullptr;
}

// Only the fields announced in dwFlags are filled in. Without a format the flag is left out too,
// and the choice falls to the implementation. A refused request comes back as null, which the
// tests for bad requests rely on.
IDirectDrawSurface7* CreatePlain(IDirectDraw7* dd, DWORD w, DWORD h, DWORD caps, const DDPIXELFORMAT* format = nullptr)
{
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = caps;
    if (format)
        d.ddpfPixelFormat = *format;
    IDirectDrawSurface7* s = nullptr;
    return SUCCEEDED(dd->CreateSurface(&d, &s, nullptr)) ? s : nullptr;
}

// The sequence a windowed render system goes through, released in its order.
struct WindowedDevice {
    // The parameter is not used, but it makes each caller have a fake in place before the global
    // entry points are called. Results are not checked here; a failed step shows up as a null
    // pointer.
    explicit WindowedDevice(FakeDirectDraw&)
    {
        dd = CreateDirectDraw();
        // The cooperative level has to come before the surfaces, which are refused without one.
        // The window handle is a mere token that stands for a window.
        dd->SetCooperativeLevel(reinterpret_cast<HWND>(1), DDSCL_NORMAL);
        DDSURFACEDESC2 pd;
        pd.dwFlags = DDSD_CAPS;
        pd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        dd->CreateSurface(&pd, &primary, nullptr);
        // DDSCAPS_3DDEVICE marks the surface as a possible render target, which CreateDevice below
        // needs it to be.
        back = CreatePlain(dd, 320, 240, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        void* d3dOut = nullptr;
        // The Direct3D interface is obtained from the DirectDraw object and carries a reference of
        // its own, so it is released separately.
        dd->QueryInterface(IID_IDirect3D7, &d3dOut);
        d3d = static_cast<IDirect3D7*>(d3dOut);
        d3d->CreateDevice(IID_IDirect3DTnLHalDevice, back, &device);
    }
    // Returns the count left on the DirectDraw object, so 0 means that nothing else still holds
    // it. There is no destructor to do this: a test has to call it itself, and only once, as the
    // pointers are not cleared.
    ULONG ReleaseAll()
    {
        device->Release();
        back->Release();
        primary->Release();
        d3d->Release();
        return dd->Release();
    }
    IDirectDraw7* dd = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    IDirect3DDevice7* device = nullptr;
};

TEST(FakeDirectDraw, EnumeratesAndCreatesTheScriptedAdapters)
{
    // The fake starts with one standard adapter, so the one pushed below is the second.
    FakeDirectDraw fake;
    DDrawAdapterInfo secondary = FakeDirectDraw::MakeStandardAdapter();
    secondary.primary = false;
    secondary.guid.data1 = 77;
    secondary.description = "second";
    // The adapter is still enumerated, but creating it fails with this code. That covers a driver
    // which is listed and yet cannot be used.
    secondary.createResult = DDERR_NODIRECTDRAWHW;
    fake.adapters.push_back(secondary);

    Drivers drivers;
    ASSERT_EQ(DirectDrawEnumerateExA(CollectDriver, &drivers, 7), DD_OK);
    ASSERT_EQ(drivers.seen.size(), 2u);
    // The primary adapter is reported with a null GUID and others with their own, which is how a
    // caller tells them apart.
    EXPECT_TRUE(drivers.seen[0].first);
    EXPECT_FALSE(drivers.seen[1].first);
    EXPECT_EQ(drivers.seen[1].second, "second");

    void* out = nullptr;
    EXPECT_EQ(DirectDrawCreateEx(&secondary.guid, &out, IID_IDirectDraw7, nullptr), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(out, nullptr);
    // A GUID that matches no adapter gets an error of its own, distinct from the scripted failure
    // of a known adapter above.
    GUID unknown;
    unknown.data1 = 5;
    EXPECT_EQ(DirectDrawCreateEx(&unknown, &out, IID_IDirectDraw7, nullptr), DDERR_INVALIDDIRECTDRAWGUID);

    IDirectDraw7* dd = CreateDirectDraw();
    ASSERT_NE(dd, nullptr);
    DDCAPS caps;
    ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_TRUE(caps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED);
    EXPECT_EQ(dd->Release(), 0u);
    EXPECT_EQ(fake.LiveObjects(), 0);
}

TEST(FakeDirectDraw, ReferencesBalanceOverTheRenderSystemsSequence)
{
    FakeDirectDraw fake;
    {
        WindowedDevice w(fake);
        ASSERT_NE(w.device, nullptr);
        // The address points into what the call returns; that is enough, because CreatePlain
        // copies the format before the statement ends.
        IDirectDrawSurface7* z =
            CreatePlain(w.dd, 320, 240, DDSCAPS_ZBUFFER, &FakeDirectDraw::MakeStandardZFormats()[2]);
        ASSERT_NE(z, nullptr);
        // Attaching gives the back surface its own reference to the Z buffer. The test can
        // therefore drop its reference before ReleaseAll, and the Z buffer goes when the back
        // surface does.
        ASSERT_EQ(w.back->AddAttachedSurface(z), DD_OK);
        EXPECT_EQ(w.back->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
        ASSERT_EQ(w.device->SetRenderTarget(w.back, 0), DD_OK);
        EXPECT_TRUE(fake.HasDevice());
        EXPECT_EQ(fake.RenderTarget(), w.back);
        z->Release();
        EXPECT_EQ(w.ReleaseAll(), 0u);
    }
    EXPECT_EQ(fake.LiveObjects(), 0);
    EXPECT_EQ(fake.LiveSurfaces(), 0);
    EXPECT_FALSE(fake.HasDevice());
    EXPECT_EQ(fake.Calls("IDirectDraw7::Release").back().args[0], 0);
}

TEST(FakeDirectDraw, FailuresAreInjectedForTheirCountOnly)
{
    FakeDirectDraw fake;
    WindowedDevice w(fake);
    // The count of 2 covers exactly the next two calls, so the third opens a scene and needs the
    // EndScene that follows.
    fake.FailNext("IDirect3DDevice7::BeginScene", DDERR_SURFACELOST, 2);
    EXPECT_EQ(w.device->BeginScene(), DDERR_SURFACELOST);
    EXPECT_EQ(w.device->BeginScene(), DDERR_SURFACELOST);
    EXPECT_EQ(w.device->BeginScene(), DD_OK);
    EXPECT_EQ(w.device->EndScene(), DD_OK);
    std::vector<DDrawCall> begins = fake.Calls("IDirect3DDevice7::BeginScene");
    // Refused calls are logged along with their results, so the log holds three entries for one
    // scene that was really opened.
    ASSERT_EQ(begins.size(), 3u);
    EXPECT_EQ(begins[0].result, DDERR_SURFACELOST);
    EXPECT_EQ(begins[2].result, DD_OK);

    // Unlike FailNext this has no count and lasts until ClearFailures, so both calls below fail.
    fake.FailAlways("IDirect3DDevice7::SetRenderState", DDERR_GENERIC);
    EXPECT_EQ(w.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE), DDERR_GENERIC);
    EXPECT_EQ(w.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE), DDERR_GENERIC);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZENABLE), 0u) << "a failed call changes nothing";
    fake.ClearFailures();
    EXPECT_EQ(w.device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE), DD_OK);
    EXPECT_EQ(fake.RenderState(D3DRENDERSTATE_ZENABLE), 1u);
    // The newest entry is the call that succeeded. Its text gives the state by number, and
    // D3DRENDERSTATE_ZENABLE is 7.
    EXPECT_EQ(fake.Calls("IDirect3DDevice7::SetRenderState").back().Text(), "IDirect3DDevice7::SetRenderState(7, 1)");
    w.ReleaseAll();
}

TEST(FakeDirectDraw, LostDeviceComesBackOnlyThroughRestore)
{
    FakeDirectDraw fake;
    WindowedDevice w(fake);
    // The code passed in is what TestCooperativeLevel and RestoreAllSurfaces answer from now on,
    // while drawing, blitting and IsLost report DDERR_SURFACELOST.
    fake.LoseDevice(DDERR_WRONGMODE);
    EXPECT_EQ(w.dd->TestCooperativeLevel(), DDERR_WRONGMODE);
    EXPECT_EQ(w.device->BeginScene(), DDERR_SURFACELOST);
    EXPECT_EQ(w.primary->Blt(nullptr, w.back, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(w.back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(w.dd->RestoreAllSurfaces(), DDERR_WRONGMODE);

    // Regaining is only half of the way back: the cooperative level is good again, but the
    // surfaces stay lost until RestoreAllSurfaces succeeds. A caller that checks the level alone
    // would go on to a failing BeginScene.
    fake.RegainDevice();
    EXPECT_EQ(w.dd->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(w.device->BeginScene(), DDERR_SURFACELOST) << "regained, not yet restored";
    EXPECT_EQ(w.dd->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(w.device->BeginScene(), DD_OK);
    EXPECT_EQ(w.device->EndScene(), DD_OK);
    w.ReleaseAll();
}

TEST(FakeDirectDraw, DrawsAreCheckedAndLogged)
{
    FakeDirectDraw fake;
    WindowedDevice w(fake);
    // Each of the four vertices has eight floats: three for the position, three for the normal and
    // two for the texture coordinates, which is the layout fvf describes.
    float vertices[4 * 8] = {};
    WORD indices[] = {0, 1, 2, 2, 1, 3};
    // Four vertices allow the indices 0 to 3, so the 4 is the first one out of range.
    WORD outside[] = {0, 1, 4};
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    EXPECT_EQ(w.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, fvf, vertices, 4, indices, 6, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(w.device->BeginScene(), DD_OK);
    EXPECT_EQ(w.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, fvf, vertices, 4, indices, 6, 0), DD_OK);
    EXPECT_EQ(w.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, fvf, vertices, 4, outside, 3, 0), D3DERR_INVALIDCALL);
    // 0x2 is D3DFVF_XYZ alone, without the normal and the texture coordinates. The indices are
    // good here, so the refusal comes from the format.
    EXPECT_EQ(w.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0x2, vertices, 4, indices, 6, 0),
              D3DERR_INVALIDVERTEXFORMAT);
    EXPECT_EQ(w.device->EndScene(), DD_OK);
    std::vector<DDrawCall> draws = fake.Calls("IDirect3DDevice7::DrawIndexedPrimitive");
    // The three refused draws are in the log too, which puts the successful one at index 1, after
    // the draw made outside a scene.
    ASSERT_EQ(draws.size(), 4u);
    // 0x112 is the sum of position 0x002, normal 0x010 and one texture set 0x100; then come 4
    // vertices, 6 indices and no flags.
    EXPECT_EQ(draws[1].args, (std::vector<std::int64_t>{D3DPT_TRIANGLELIST, 0x112, 4, 6, 0}));
    EXPECT_EQ(draws[1].data, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    w.ReleaseAll();
}

TEST(FakeDirectDraw, ClearsFillTheRenderTargetInsideTheViewport)
{
    FakeDirectDraw fake;
    WindowedDevice w(fake);
    D3DVIEWPORT7 vp;
    // The viewport covers x from 10 to 109 and y from 20 to 69, since the far edges 10 + 100 and
    // 20 + 50 are no longer part of it.
    vp.dwX = 10;
    vp.dwY = 20;
    vp.dwWidth = 100;
    vp.dwHeight = 50;
    vp.dvMaxZ = 1;
    ASSERT_EQ(w.device->SetViewport(&vp), DD_OK);
    ASSERT_EQ(w.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1, 0), DD_OK);
    EXPECT_EQ(w.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0), DDERR_INVALIDPARAMS) << "no Z buffer";
    DDSURFACEDESC2 d;
    ASSERT_EQ(w.back->Lock(nullptr, &d, DDLOCK_READONLY, nullptr), DD_OK);
    auto pixel = [&](int x, int y) {
        // Rows are lPitch bytes apart, which may be more than the width times four, so the row
        // offset is added in bytes before the cast. The pointer is good only while the surface is
        // locked.
        return *reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch + x * 4);
    };
    // The first and the last pixel inside the viewport carry the clear colour without its alpha
    // byte. The two checks after them look one pixel to the left and one row below, where the
    // surface must still be 0.
    EXPECT_EQ(pixel(10, 20), 0x102030u);
    EXPECT_EQ(pixel(109, 69), 0x102030u);
    EXPECT_EQ(pixel(9, 20), 0u);
    EXPECT_EQ(pixel(10, 70), 0u);
    // The surface is still locked from the read above, so a second lock is refused, and a single
    // Unlock is enough to free it.
    EXPECT_EQ(w.back->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(w.back->Unlock(nullptr), DD_OK);
    EXPECT_EQ(w.back->Unlock(nullptr), DDERR_NOTLOCKED);
    w.ReleaseAll();
}

TEST(FakeDirectDraw, MipChainsHaveEveryLevelDownToOnePixel)
{
    FakeDirectDraw fake;
    WindowedDevice w(fake);
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT;
    d.dwWidth = 256;
    d.dwHeight = 64;
    // The longer side sets the length of the chain: 256 halves eight times to reach 1, which makes
    // nine levels. The height gets to 1 at the seventh level and stays there.
    d.dwMipMapCount = 9;
    d.ddpfPixelFormat = FakeDirectDraw::MakeStandardTextureFormats()[0];
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    IDirectDrawSurface7* top = nullptr;
    ASSERT_EQ(w.dd->CreateSurface(&d, &top, nullptr), DD_OK);
    std::vector<std::pair<DWORD, DWORD>> sizes;
    IDirectDrawSurface7* level = top;
    // The loop releases each level it leaves, including the first. This extra reference pays for
    // that and keeps the test's own one for the Release at the end.
    level->AddRef();
    while (level) {
        DDSURFACEDESC2 ld;
        level->GetSurfaceDesc(&ld);
        sizes.push_back({ld.dwWidth, ld.dwHeight});
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
        IDirectDrawSurface7* next = nullptr;
        // A level found this way comes with a reference, which the next round gives back. On the
        // last level the call finds nothing, next stays null and the loop ends.
        HRESULT hr = level->GetAttachedSurface(&caps, &next);
        EXPECT_TRUE(hr == DD_OK || hr == DDERR_NOTFOUND);
        level->Release();
        level = next;
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<DWORD, DWORD>>{
                         {256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}));
    // One level more than the size allows is refused outright, not cut down to nine.
    d.dwMipMapCount = 10;
    IDirectDrawSurface7* tooMany = nullptr;
    EXPECT_EQ(w.dd->CreateSurface(&d, &tooMany, nullptr), DDERR_INVALIDPARAMS);
    // Releasing the top level has to free the eight below it as well, which the count of live
    // surfaces confirms.
    top->Release();
    w.ReleaseAll();
    EXPECT_EQ(fake.LiveSurfaces(), 0);
}

TEST(FakeDirectDraw, BadSurfaceRequestsFailWithoutAllocating)
{
    FakeDirectDraw fake;
    IDirectDraw7* dd = CreateDirectDraw();
    DDPIXELFORMAT argb = FakeDirectDraw::MakeStandardTextureFormats()[0];
    EXPECT_EQ(CreatePlain(dd, 4, 4, DDSCAPS_TEXTURE, &argb), nullptr) << "no cooperative level yet";
    // With the level set, the failures that follow can only come from the size or the format asked
    // for.
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    struct Case {
        DWORD w, h;
    } cases[] = {{0, 4}, {4, 0}, {100000, 4}, {16384, 16384}};
    for (const Case& c : cases)
        EXPECT_EQ(CreatePlain(dd, c.w, c.h, DDSCAPS_TEXTURE, &argb), nullptr) << c.w << "x" << c.h;
    DDPIXELFORMAT fourcc = argb;
    // The format is otherwise the one used above, so the FOURCC flag alone causes the refusal.
    fourcc.dwFlags |= DDPF_FOURCC;
    EXPECT_EQ(CreatePlain(dd, 4, 4, DDSCAPS_TEXTURE, &fourcc), nullptr);
    EXPECT_EQ(fake.LiveSurfaces(), 0);
    dd->Release();
}

TEST(FakeDirectDraw, BltConvertsAndStretchesBetweenFormats)
{
    FakeDirectDraw fake;
    IDirectDraw7* dd = CreateDirectDraw();
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDPIXELFORMAT rgb565 = FakeDirectDraw::MakeStandardTextureFormats()[2];
    DDPIXELFORMAT xrgb = FakeDirectDraw::MakeStandardTextureFormats()[1];
    IDirectDrawSurface7* small = CreatePlain(dd, 2, 1, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, &rgb565);
    // Twice the size of the source in both directions, so each source pixel has to fill a block of
    // two by two.
    IDirectDrawSurface7* big = CreatePlain(dd, 4, 2, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, &xrgb);
    ASSERT_TRUE(small && big);
    DDSURFACEDESC2 d;
    ASSERT_EQ(small->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    auto* p16 = static_cast<std::uint16_t*>(d.lpSurface);
    p16[0] = 0xF800; // red
    p16[1] = 0x07E0; // green
    small->Unlock(nullptr);
    // Null rectangles mean the whole of both surfaces, so this one call both stretches and
    // converts. The source had to be unlocked first.
    ASSERT_EQ(big->Blt(nullptr, small, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(big->Lock(nullptr, &d, DDLOCK_READONLY, nullptr), DD_OK);
    auto row = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch);
    };
    // Full red in five bits, 31, has to widen to 255 and not to 248, and the unused top byte reads
    // 0.
    EXPECT_EQ(row(0)[0], 0xFF0000u);
    EXPECT_EQ(row(0)[1], 0xFF0000u);
    EXPECT_EQ(row(1)[2], 0x00FF00u);
    EXPECT_EQ(row(1)[3], 0x00FF00u);
    big->Unlock(nullptr);
    RECT outside;
    // The target is four pixels wide, so a right edge of 5 reaches one beyond it. The call is
    // refused rather than clipped.
    outside.right = 5;
    outside.bottom = 1;
    EXPECT_EQ(big->Blt(&outside, small, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    small->Release();
    big->Release();
    dd->Release();
}

TEST(PixelCodec, ChannelsFollowTheirMasks)
{
    PixelCodec rgb565(MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F, 0));
    // 0xF81F has all five red and all five blue bits set and no green, so full channels must come
    // out as 255.
    Rgba8 c = rgb565.Unpack(0xF81F);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 255) << "formats without alpha are opaque";
    Rgba8 grey;
    grey.r = grey.g = grey.b = 0x84;
    // 0x84 is 132: five bits keep 132 / 8 = 16, or 0x10, and six bits keep 132 / 4 = 33, or 0x21,
    // each moved to the place of its mask.
    EXPECT_EQ(rgb565.Pack(grey), (0x10u << 11) | (0x21u << 5) | 0x10u);
    PixelCodec argb4(MakeRgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000));
    // The alpha nibble 8 widens to 8 * 17 = 136, or 0x88, so that 0 and 15 map exactly to 0 and
    // 255.
    EXPECT_EQ(argb4.Unpack(0x8F00).a, 0x88);
    EXPECT_EQ(argb4.Unpack(0x8F00).r, 255);
}

} // namespace
