/*
 * Reports one adapter with a synthesised mode list to DirectDraw and passes presentation,
 * read-back and write-back on to a single OpenGL context. NewDevice attaches that context to the
 * owner's window and notes the new device; that device's target is then the one surface whose
 * picture lives in OpenGL. The later calls compare their surface with it: presenting another
 * surface is an error, while reading or writing another succeeds and does nothing. Read-back fills
 * the target's CPU memory; write-back draws that memory and then makes the device forget its
 * shadow of OpenGL state.
 */
#include "platform/ddraw/gl/GlDDrawDriver.h"

#include <cstring>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DirectDrawObject.h"
#include "platform/ddraw/gl/GlDevice.h"
#include "platform/ddraw/PixelCodec.h"
#include "platform/win32/SdlBridge.h"

namespace Platform {

namespace {

constexpr DWORD MAX_TEXTURE_SIDE = 2048;
// GlDevice::ApplyStages reads this back from the device info as an upper limit on the units it
// uses.
constexpr WORD TEXTURE_UNITS = 4;

// Falls back to 1024x768, 32 bits, 60 Hz when SDL gives no usable mode. A refresh rate of 0, SDL's
// value for unknown, also keeps the 60.
DisplayModeInfo Desktop()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    DisplayModeInfo desktop{1024, 768, 32, 60};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        desktop.width = static_cast<DWORD>(mode.w);
        desktop.height = static_cast<DWORD>(mode.h);
        // A 24-bit desktop is a 32-bit one without alpha.
        desktop.bitsPerPixel = SDL_BITSPERPIXEL(mode.format) <= 16 ? 16 : 32;
        if (mode.refresh_rate > 0)
            desktop.refreshRate = static_cast<DWORD>(mode.refresh_rate);
    }
    return desktop;
}

// These are constants, not OpenGL queries, so they can be given before a context exists.
D3DDeviceInfo Device()
{
    D3DDeviceInfo d;
    d.name = "OpenGL T&L HAL";
    d.description = "OpenGL fixed-function hardware transform and lighting";
    d.desc.deviceGUID = IID_IDirect3DTnLHalDevice;
    d.desc.dwDevCaps = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    d.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    d.desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    d.desc.dpcTriCaps.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_ANISOTROPY;
    d.desc.dwMaxTextureWidth = MAX_TEXTURE_SIDE;
    d.desc.dwMaxTextureHeight = MAX_TEXTURE_SIDE;
    d.desc.dwMaxAnisotropy = 16;
    d.desc.wMaxTextureBlendStages = TEXTURE_UNITS;
    d.desc.wMaxSimultaneousTextures = TEXTURE_UNITS;
    d.desc.dwMaxActiveLights = 8;
    // Every Z format is served by a 24-bit depth, 8-bit stencil buffer.
    d.zBufferFormats = {MakeZFormat(16, 0), MakeZFormat(16, 1), MakeZFormat(32, 0), MakeZFormat(32, 8)};
    // The last mask is alpha, 0 for none: 8888, 888 with a spare byte, 565, 555, 1555 and 4444.
    d.textureFormats = {
        MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0),
        MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F, 0),           MakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0),
        MakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),      MakeRgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)};
    return d;
}

} // namespace

std::vector<DDrawAdapterInfo> GlDDrawDriver::Adapters()
{
    DDrawAdapterInfo a;
    a.primary = true;
    a.description = "OpenGL display";
    a.name = "display";
    a.caps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    a.desktop = Desktop();
    const DWORD sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 960},
                              {1400, 1050}, {1600, 1200}, {1920, 1440}, {2048, 1536}, {2560, 1920}};
    bool desktopListed = false;
    for (const auto& s : sizes) {
        // Sizes up to 1024x768 are listed even on a smaller desktop. On a 1366x768 desktop
        // 1152x864 and above drop out, leaving three sizes at two depths plus the desktop's own:
        // seven modes.
        bool small = s[0] <= 1024 && s[1] <= 768;
        if (!small && (s[0] > a.desktop.width || s[1] > a.desktop.height))
            continue;
        for (DWORD bits : {16u, 32u}) {
            a.modes.push_back({s[0], s[1], bits, a.desktop.refreshRate});
            desktopListed |= s[0] == a.desktop.width && s[1] == a.desktop.height && bits == a.desktop.bitsPerPixel;
        }
    }
    if (!desktopListed)
        a.modes.push_back(a.desktop);
    a.devices = {Device()};
    return {a};
}

// The context must be attached before the target's OpenGL objects can be made. If either step
// fails the result is null and `device` keeps its former value.
D3DDevice* GlDDrawDriver::NewDevice(DirectDrawObject* owner, const D3DDeviceInfo& info, DDrawSurface* target)
{
    SDL_Window* window = GetSdlWindow(owner->Window());
    if (!context.Attach(window) || !context.EnsureTarget(target->Width(), target->Height()))
        return nullptr;
    auto* created = new GlDevice(this, &context, info, target, owner->Window());
    device = created;
    return created;
}

HRESULT GlDDrawDriver::OnCooperativeLevel(HWND hwnd, DWORD flags)
{
    SDL_Window* window = GetSdlWindow(hwnd);
    if (!window)
        return hwnd ? DDERR_INVALIDPARAMS : DD_OK;
    // Fullscreen covers the desktop at its own mode; the picture is scaled.
    bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    // The desktop flag includes SDL's plain fullscreen bit, so the whole mask is compared; a test
    // for nonzero would also accept exclusive fullscreen.
    bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (fullscreen != now)
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return DD_OK;
}

HRESULT GlDDrawDriver::Present(DDrawSurface* source, bool vsync)
{
    if (!device || source != device->Target())
        return DDERR_INVALIDPARAMS;
    return context.Present(vsync) ? DD_OK : DDERR_GENERIC;
}

HRESULT GlDDrawDriver::ReadRenderTarget(DDrawSurface* target)
{
    if (!device || target != device->Target())
        return DD_OK; // never drawn by OpenGL: its memory is its picture
    std::vector<std::uint8_t> bgrx;
    if (!context.ReadTarget(bgrx))
        return DDERR_GENERIC;
    // The loop below steps through `bgrx` by the surface's size; with a picture of another size it
    // would misplace rows or run past the end.
    if (context.TargetWidth() != target->Width() || context.TargetHeight() != target->Height())
        return DDERR_GENERIC;
    PixelCodec codec(target->Desc().ddpfPixelFormat);
    for (DWORD y = 0; y < target->Height(); ++y) {
        // Read-back rows are packed tightly, surface rows lie Pitch() bytes apart.
        const std::uint8_t* in = bgrx.data() + std::size_t(y) * target->Width() * 4;
        std::uint8_t* out = target->Pixels() + y * target->Pitch();
        // Red in bits 16 to 23 gives the same B, G, R byte order as the read-back, so whole rows
        // are copied. A 565 surface is packed pixel by pixel instead.
        if (codec.BytesPerPixel() == 4 && target->Desc().ddpfPixelFormat.dwRBitMask == 0xFF0000) {
            std::memcpy(out, in, std::size_t(target->Width()) * 4);
            continue;
        }
        for (DWORD x = 0; x < target->Width(); ++x) {
            Rgba8 c;
            c.b = in[x * 4];
            c.g = in[x * 4 + 1];
            c.r = in[x * 4 + 2];
            codec.Write(out + x * codec.BytesPerPixel(), codec.Pack(c));
        }
    }
    return DD_OK;
}

HRESULT GlDDrawDriver::WriteRenderTarget(DDrawSurface* target)
{
    if (!device || target != device->Target())
        return DD_OK;
    if (!context.WriteTarget(*target))
        return DDERR_GENERIC;
    // The cast holds because NewDevice makes no other kind of device.
    static_cast<GlDevice*>(device)->ForgetGlState();
    return DD_OK;
}

void GlDDrawDriver::OnSurfaceDestroyed(DDrawSurface* surface)
{
    // The generation goes along because the same name may mean another texture in a newer context.
    if (surface->glTexture)
        context.QueueDeletion(surface->glTexture, surface->glGeneration);
}

void GlDDrawDriver::OnDirectDrawDestroyed()
{
    // The context lives as long as some DirectDraw object does; a device
    // reset therefore starts on a fresh one.
    if (liveObjects.load() == 0 && context.OnContextThread())
        context.Destroy();
}

DDrawDriver* OpenGlDDrawDriver()
{
    // C++ builds a local static once even when threads race for it. Callers must not delete the
    // pointer.
    static GlDDrawDriver backing;
    return &backing;
}

} // namespace Platform
