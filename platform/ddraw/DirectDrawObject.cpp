/*
 * Answers DirectDraw and Direct3D calls from a stored adapter description and passes what concerns
 * the window, the mode and lost surfaces to the driver. A typical method takes a scripted failure
 * from the driver's log first, then checks arguments and state, acts, and records the call with
 * its result. SetCooperativeLevel has to succeed before CreateSurface will work, and
 * SetDisplayMode needs an exclusive level. The current mode shapes primary surfaces and supplies
 * the format of surfaces that name none. CreateDevice then takes such a surface as its render
 * target.
 */
#include "platform/ddraw/DirectDrawObject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/PixelCodec.h"

namespace Platform {

namespace {

// Limits that keep a bad request from exhausting memory.
constexpr DWORD MAX_SURFACE_SIDE = 16384;
// Counts the bytes of a whole mip chain, 256 MiB. The side limit alone would let through 16384 x
// 16384 pixels at 4 bytes, which is 1 GiB.
constexpr std::uint64_t MAX_SURFACE_BYTES = 256ull << 20;

// Fed the longer side, this gives the length of a full mip chain: 256 has nine significant bits
// and halves through nine sizes, 256 down to 1. Zero gives 0.
DWORD SignificantBits(DWORD v)
{
    DWORD n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// DisplayFormat treats any depth but 16 as 32 bits, so 24-bit modes need their own format here or
// they would be described with four bytes a pixel.
DDPIXELFORMAT ModeFormat(DWORD bits)
{
    if (bits == 24)
        return MakeRgbFormat(24, 0xFF0000, 0xFF00, 0xFF, 0);
    return DisplayFormat(bits);
}

// A FourCC flag rules the format out even beside the RGB flag, since PixelCodec works from channel
// masks.
bool UsableRgbFormat(const DDPIXELFORMAT& f)
{
    if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & DDPF_FOURCC))
        return false;
    return f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32 || f.dwRGBBitCount == 24 || f.dwRGBBitCount == 8;
}

} // namespace

// --- clipper ---------------------------------------------------------------

DDrawClipper::DDrawClipper(DDrawDriver* driver) : driver(driver)
{
    ++driver->liveObjects;
}

DDrawClipper::~DDrawClipper()
{
    --driver->liveObjects;
}

// The clipper hands out no interface this way, not even its own, but still clears the output so
// that the caller is not left with a stale pointer.
HRESULT DDrawClipper::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return DDERR_INVALIDOBJECT;
}

ULONG DDrawClipper::AddRef()
{
    return ++refs;
}

// The new count is kept in a local: another thread may change refs in between, and after the
// delete there is no member left to read. The record comes before the delete because it goes
// through the driver member.
ULONG DDrawClipper::Release()
{
    ULONG left = --refs;
    if (driver->Recording()) {
        DDrawCall call;
        call.name = "IDirectDrawClipper::Release";
        call.args = {static_cast<std::int64_t>(left)};
        driver->Record(std::move(call));
    }
    if (left == 0)
        delete this;
    return left;
}

// A scripted failure leaves the old window in place, while the record carries the handle asked for
// in either case.
HRESULT DDrawClipper::SetHWnd(DWORD, HWND newWindow)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDrawClipper::SetHWnd");
    if (hr == DD_OK)
        window = newWindow;
    if (driver->Recording()) {
        DDrawCall call;
        call.name = "IDirectDrawClipper::SetHWnd";
        call.args = {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(newWindow))};
        call.result = hr;
        driver->Record(std::move(call));
    }
    return hr;
}

// --- DirectDraw --------------------------------------------------------------

DirectDrawObject::DirectDrawObject(DDrawDriver* driver, const DDrawAdapterInfo& adapter)
    : driver(driver), adapter(adapter), mode(adapter.desktop)
{
    ++driver->liveObjects;
}

DirectDrawObject::~DirectDrawObject()
{
    --driver->liveObjects;
    // Told after the count has dropped, so the driver no longer finds this object in liveObjects.
    driver->OnDirectDrawDestroyed();
}

// Returns early when recording is off, which skips building the DDrawCall.
void DirectDrawObject::Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result)
{
    if (!driver->Recording())
        return;
    DDrawCall call;
    call.name = name;
    call.args = args;
    call.result = result;
    driver->Record(std::move(call));
}

// Both interfaces add to the same refs, since they are parts of one object. The adapter can refuse
// Direct3D through queryDirect3DResult, which becomes the result. Other identifiers fail with
// DDERR_INVALIDPARAMS, and a failure clears the output if there is one.
HRESULT DirectDrawObject::QueryInterface(REFIID iid, void** out)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::QueryInterface");
    if (hr == DD_OK && !out)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && iid == IID_IDirect3D7 && adapter.queryDirect3DResult != DD_OK)
        hr = adapter.queryDirect3DResult;
    if (hr == DD_OK) {
        if (iid == IID_IDirect3D7) {
            *out = static_cast<IDirect3D7*>(&direct3D);
        } else if (iid == IID_IDirectDraw7) {
            *out = static_cast<IDirectDraw7*>(this);
        } else {
            hr = DDERR_INVALIDPARAMS;
        }
    }
    if (hr == DD_OK)
        ++refs;
    else if (out)
        *out = nullptr;
    Record("IDirectDraw7::QueryInterface", {iid == IID_IDirect3D7 ? 1 : 0}, hr);
    return hr;
}

ULONG DirectDrawObject::AddRef()
{
    return ++refs;
}

ULONG DirectDrawObject::Release()
{
    ULONG left = --refs;
    Record("IDirectDraw7::Release", {static_cast<std::int64_t>(left)}, DD_OK);
    if (left == 0)
        delete this;
    return left;
}

// Repeats the work of DirectDrawObject::Release so that the log names the interface the caller
// used. Deleting the owner also ends this object, so nothing after the delete may touch a member.
ULONG DirectDrawObject::Direct3D::Release()
{
    DDrawDriver* d = owner->driver;
    ULONG left = --owner->refs;
    if (d->Recording()) {
        DDrawCall call;
        call.name = "IDirect3D7::Release";
        call.args = {static_cast<std::int64_t>(left)};
        d->Record(std::move(call));
    }
    if (left == 0)
        delete owner;
    return left;
}

// Either structure may be left out, but not both. The size is written after the copy, which would
// otherwise carry over whatever dwSize the adapter's caps hold.
HRESULT DirectDrawObject::GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::GetCaps");
    if (hr == DD_OK && !driverCaps && !emulationCaps)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        if (driverCaps) {
            *driverCaps = adapter.caps;
            driverCaps->dwSize = sizeof(DDCAPS);
        }
        if (emulationCaps) {
            *emulationCaps = adapter.emulationCaps;
            emulationCaps->dwSize = sizeof(DDCAPS);
        }
    }
    Record("IDirectDraw7::GetCaps", {}, hr);
    return hr;
}

// The call is recorded before the modes are handed out, so calls made by the callback follow it in
// the log. A callback that cancels still leads to DD_OK.
HRESULT DirectDrawObject::EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                                           LPDDENUMMODESCALLBACK2 callback)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::EnumDisplayModes");
    if (hr == DD_OK && !callback)
        hr = DDERR_INVALIDPARAMS;
    Record("IDirectDraw7::EnumDisplayModes", {flags}, hr);
    if (hr != DD_OK)
        return hr;
    for (const DisplayModeInfo& m : adapter.modes) {
        // Only fields flagged in the filter are compared: with DDSD_WIDTH alone and a width of
        // 800, modes 800 wide pass at any height and depth. Formats are compared by bit count, not
        // by masks.
        if (filter) {
            if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != m.width)
                continue;
            if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != m.height)
                continue;
            if ((filter->dwFlags & DDSD_PIXELFORMAT) && filter->ddpfPixelFormat.dwRGBBitCount != m.bitsPerPixel)
                continue;
        }
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH | DDSD_REFRESHRATE;
        d.dwWidth = m.width;
        d.dwHeight = m.height;
        d.dwRefreshRate = m.refreshRate;
        d.ddpfPixelFormat = ModeFormat(m.bitsPerPixel);
        // Bits are rounded up to whole bytes: 800 pixels at 24 bits give (24 + 7) / 8 = 3 bytes
        // each and a pitch of 2400.
        d.lPitch = static_cast<LONG>(m.width * ((m.bitsPerPixel + 7) / 8));
        if (callback(&d, context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

// Fullscreen needs both DDSCL_EXCLUSIVE and a window; without fullscreen, DDSCL_NORMAL must be
// set. The driver decides last, and window and flags change only once it agrees, so a refused call
// keeps the former level.
HRESULT DirectDrawObject::SetCooperativeLevel(HWND newWindow, DWORD flags)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::SetCooperativeLevel");
    bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    if (hr == DD_OK && fullscreen && (!(flags & DDSCL_EXCLUSIVE) || !newWindow))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && !fullscreen && !(flags & DDSCL_NORMAL))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK)
        hr = driver->OnCooperativeLevel(newWindow, flags);
    if (hr == DD_OK) {
        window = newWindow;
        cooperativeFlags = flags;
        // Leaving fullscreen drops the mode chosen by SetDisplayMode, so GetDisplayMode and new
        // primary surfaces follow the desktop again.
        if (!fullscreen)
            mode = adapter.desktop;
    }
    Record("IDirectDraw7::SetCooperativeLevel",
           {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(newWindow)), flags}, hr);
    return hr;
}

HRESULT DirectDrawObject::GetDisplayMode(DDSURFACEDESC2* out)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::GetDisplayMode");
    if (hr == DD_OK && !out)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        // Built in a local and copied whole, so the caller's dwSize and flags are overwritten
        // without being read.
        DDSURFACEDESC2 d;
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH | DDSD_REFRESHRATE;
        d.dwWidth = mode.width;
        d.dwHeight = mode.height;
        d.dwRefreshRate = mode.refreshRate;
        d.ddpfPixelFormat = ModeFormat(mode.bitsPerPixel);
        d.lPitch = static_cast<LONG>(mode.width * ((mode.bitsPerPixel + 7) / 8));
        *out = d;
    }
    Record("IDirectDraw7::GetDisplayMode", {}, hr);
    return hr;
}

// Takes the first listed mode that fits, so the order of adapter.modes decides between refresh
// rates when the caller passes 0. A request for 32 bits also accepts a 24-bit mode, and whichever
// is listed first wins.
HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::SetDisplayMode");
    if (hr == DD_OK && !(cooperativeFlags & DDSCL_EXCLUSIVE))
        hr = DDERR_NOEXCLUSIVEMODE;
    const DisplayModeInfo* found = nullptr;
    if (hr == DD_OK) {
        for (const DisplayModeInfo& m : adapter.modes)
            if (m.width == width && m.height == height &&
                (m.bitsPerPixel == bitsPerPixel || (bitsPerPixel == 32 && m.bitsPerPixel == 24)) &&
                (refreshRate == 0 || m.refreshRate == refreshRate)) {
                found = &m;
                break;
            }
        if (!found)
            hr = DDERR_INVALIDMODE;
    }
    if (hr == DD_OK)
        hr = driver->OnDisplayMode(*found);
    // Stored only after the driver has accepted the mode; if it refuses, new surfaces keep the old
    // size and format.
    if (hr == DD_OK)
        mode = *found;
    Record("IDirectDraw7::SetDisplayMode", {width, height, bitsPerPixel, refreshRate, flags}, hr);
    return hr;
}

// Sorts the request into primary surface, depth buffer or other surface, tested in that order, and
// creates nothing until the checks for that kind have passed. The request is completed in the copy
// d, so the caller's structure stays unchanged. On failure created is still null, and that is what
// the output receives.
HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC2* request, IDirectDrawSurface7** out, void* outer)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::CreateSurface");
    if (hr == DD_OK && (!request || !out || outer))
        hr = DDERR_INVALIDPARAMS;
    // Zero means that no SetCooperativeLevel call has succeeded yet, since a successful one stores
    // at least DDSCL_NORMAL or DDSCL_FULLSCREEN.
    if (hr == DD_OK && cooperativeFlags == 0)
        hr = DDERR_NOCOOPERATIVELEVELSET;

    DDrawSurface* created = nullptr;
    DDSURFACEDESC2 d;
    if (hr == DD_OK) {
        d = *request;
        d.dwSize = sizeof d;
        d.lpSurface = nullptr;
        // Without DDSD_CAPS the caps field carries no meaning, so it is replaced before the kind
        // of surface is chosen from it.
        if (!(d.dwFlags & DDSD_CAPS))
            d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        d.dwFlags |= DDSD_CAPS;
        DWORD caps = d.ddsCaps.dwCaps;
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            bool flipping = (caps & DDSCAPS_FLIP) != 0;
            // A flipping surface needs exclusive mode and a back buffer count of at least 1. A
            // request that breaks both rules gets DDERR_NOEXCLUSIVEMODE.
            if (flipping && (!(cooperativeFlags & DDSCL_EXCLUSIVE) || !(d.dwFlags & DDSD_BACKBUFFERCOUNT) ||
                             d.dwBackBufferCount < 1))
                hr = flipping && !(cooperativeFlags & DDSCL_EXCLUSIVE) ? DDERR_NOEXCLUSIVEMODE : DDERR_INVALIDPARAMS;
            if (hr == DD_OK) {
                // Size and format come from the current mode and override whatever the request
                // held.
                d.dwWidth = mode.width;
                d.dwHeight = mode.height;
                d.ddpfPixelFormat = ModeFormat(mode.bitsPerPixel);
                d.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
                created = new DDrawSurface(driver, d);
                if (flipping) {
                    // The back buffer starts as a copy, so it matches the front in size and
                    // format. It then loses the count and the primary flag, and keeps
                    // DDSCAPS_3DDEVICE only if the request had it.
                    DDSURFACEDESC2 back = d;
                    back.dwFlags &= ~DDSD_BACKBUFFERCOUNT;
                    back.dwBackBufferCount = 0;
                    back.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY |
                                          (caps & DDSCAPS_3DDEVICE);
                    created->SetBackBuffer(new DDrawSurface(driver, back));
                }
            }
        } else if (caps & DDSCAPS_ZBUFFER) {
            // A depth buffer has no default format: the request must bring one flagged
            // DDPF_ZBUFFER, and that is checked before the size.
            if (!(d.dwFlags & DDSD_PIXELFORMAT) || !(d.ddpfPixelFormat.dwFlags & DDPF_ZBUFFER))
                hr = DDERR_INVALIDPIXELFORMAT;
            else if (!(d.dwFlags & DDSD_WIDTH) || !(d.dwFlags & DDSD_HEIGHT) || d.dwWidth == 0 || d.dwHeight == 0 ||
                     d.dwWidth > MAX_SURFACE_SIDE || d.dwHeight > MAX_SURFACE_SIDE)
                hr = DDERR_INVALIDPARAMS;
            if (hr == DD_OK)
                created = new DDrawSurface(driver, d);
        } else {
            if (!(d.dwFlags & DDSD_WIDTH) || !(d.dwFlags & DDSD_HEIGHT) || d.dwWidth == 0 || d.dwHeight == 0)
                hr = DDERR_INVALIDPARAMS;
            else if (d.dwWidth > MAX_SURFACE_SIDE || d.dwHeight > MAX_SURFACE_SIDE)
                hr = d.dwWidth > MAX_SURFACE_SIDE ? DDERR_TOOBIGWIDTH : DDERR_TOOBIGHEIGHT;
            if (hr == DD_OK) {
                if (!(d.dwFlags & DDSD_PIXELFORMAT)) {
                    d.ddpfPixelFormat = ModeFormat(mode.bitsPerPixel);
                    d.dwFlags |= DDSD_PIXELFORMAT;
                }
                // Tested after the default is filled in, so a format taken from the mode must pass
                // too. A 3D surface is narrowed further to 16 or 32 bits; in a 24-bit mode such a
                // request without its own format therefore fails.
                if (!UsableRgbFormat(d.ddpfPixelFormat))
                    hr = DDERR_INVALIDPIXELFORMAT;
                else if ((caps & DDSCAPS_3DDEVICE) && d.ddpfPixelFormat.dwRGBBitCount != 16 &&
                         d.ddpfPixelFormat.dwRGBBitCount != 32)
                    hr = DDERR_INVALIDPIXELFORMAT;
            }
            DWORD levels = 1;
            if (hr == DD_OK && (caps & DDSCAPS_MIPMAP)) {
                // The chain may run until the longer side reaches 1. For 256 x 64 that is 9
                // levels, also the count used when the request names none; a count of 0 or 10 is
                // refused.
                DWORD most = SignificantBits(std::max(d.dwWidth, d.dwHeight));
                levels = (d.dwFlags & DDSD_MIPMAPCOUNT) ? d.dwMipMapCount : most;
                if (levels < 1 || levels > most)
                    hr = DDERR_INVALIDPARAMS;
            }
            if (hr == DD_OK) {
                // Adds up the levels as they will be built, with a side held at 1 once it gets
                // there. A full chain from 4 x 1 at 4 bytes a pixel takes 16 + 8 + 4 = 28 bytes.
                std::uint64_t bytes = 0;
                DWORD w = d.dwWidth, h = d.dwHeight;
                for (DWORD k = 0; k < levels; ++k) {
                    bytes += std::uint64_t(w) * h * ((d.ddpfPixelFormat.dwRGBBitCount + 7) / 8);
                    w = std::max<DWORD>(1, w / 2);
                    h = std::max<DWORD>(1, h / 2);
                }
                if (bytes > MAX_SURFACE_BYTES)
                    hr = DDERR_OUTOFMEMORY;
            }
            if (hr == DD_OK) {
                d.dwMipMapCount = levels;
                if (caps & DDSCAPS_MIPMAP)
                    d.dwFlags |= DDSD_MIPMAPCOUNT;
                created = new DDrawSurface(driver, d);
                DDrawSurface* level = created;
                // Works on a running copy that shrinks from level to level, and links each new
                // surface behind the last. dwMipMapCount tells how many levels remain from that
                // surface down: a chain of three carries 3, 2 and 1.
                DDSURFACEDESC2 next = d;
                for (DWORD k = 1; k < levels; ++k) {
                    next.dwWidth = std::max<DWORD>(1, next.dwWidth / 2);
                    next.dwHeight = std::max<DWORD>(1, next.dwHeight / 2);
                    next.dwMipMapCount = levels - k;
                    auto* s = new DDrawSurface(driver, next);
                    level->SetNextMip(s);
                    level = s;
                }
            }
        }
    }
    if (out)
        *out = created;
    // Size, format and level count come from the completed copy d, the caps from the request as it
    // was passed in. The identifier is 0 when nothing was created.
    Record("IDirectDraw7::CreateSurface",
           {request ? request->ddsCaps.dwCaps : 0, request ? request->ddsCaps.dwCaps2 : 0, d.dwWidth, d.dwHeight,
            d.ddpfPixelFormat.dwRGBBitCount, d.dwMipMapCount, created ? created->Id() : 0},
           hr);
    return hr;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::CreateClipper");
    if (hr == DD_OK && (!out || outer))
        hr = DDERR_INVALIDPARAMS;
    // The clipper's initial reference goes to the caller, so no AddRef is needed here.
    if (out)
        *out = hr == DD_OK ? new DDrawClipper(driver) : nullptr;
    Record("IDirectDraw7::CreateClipper", {flags}, hr);
    return hr;
}

// Does not wait here: it leaves a request in the driver's blankRequested and returns.
HRESULT DirectDrawObject::WaitForVerticalBlank(DWORD flags, void*)
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::WaitForVerticalBlank");
    if (hr == DD_OK)
        driver->blankRequested = true;
    Record("IDirectDraw7::WaitForVerticalBlank", {flags}, hr);
    return hr;
}

HRESULT DirectDrawObject::RestoreAllSurfaces()
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::RestoreAllSurfaces");
    if (hr == DD_OK)
        hr = driver->RestoreAll();
    Record("IDirectDraw7::RestoreAllSurfaces", {}, hr);
    return hr;
}

// A scripted failure hides the driver's own answer, which is asked for only when none was taken.
HRESULT DirectDrawObject::TestCooperativeLevel()
{
    HRESULT hr = driver->Log().TakeFailure("IDirectDraw7::TestCooperativeLevel");
    if (hr == DD_OK)
        hr = driver->CooperativeLevelResult();
    Record("IDirectDraw7::TestCooperativeLevel", {}, hr);
    return hr;
}

// --- Direct3D ----------------------------------------------------------------

const D3DDeviceInfo* DirectDrawObject::FindDevice(const GUID& guid) const
{
    // The result points into this object's adapter copy and is valid as long as the object is. If
    // two entries share a GUID, the first wins.
    for (const D3DDeviceInfo& d : adapter.devices)
        if (d.desc.deviceGUID == guid)
            return &d;
    return nullptr;
}

HRESULT DirectDrawObject::Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context)
{
    DDrawDriver* d = owner->driver;
    HRESULT hr = d->Log().TakeFailure("IDirect3D7::EnumDevices");
    if (hr == DD_OK && !callback)
        hr = DDERR_INVALIDPARAMS;
    owner->Record("IDirect3D7::EnumDevices", {}, hr);
    if (hr != DD_OK)
        return hr;
    for (const D3DDeviceInfo& device : owner->adapter.devices) {
        // The callback gets writable pointers, so it is given fresh copies; what it changes
        // reaches neither the adapter's list nor the next device.
        std::string description = device.description, name = device.name;
        D3DDEVICEDESC7 desc = device.desc;
        if (callback(description.data(), name.data(), &desc, context) == D3DENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT DirectDrawObject::Direct3D::EnumZBufferFormats(REFCLSID guid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                                       void* context)
{
    DDrawDriver* d = owner->driver;
    HRESULT hr = d->Log().TakeFailure("IDirect3D7::EnumZBufferFormats");
    // May be null here; the check below turns that into an error before the formats are read.
    const D3DDeviceInfo* device = owner->FindDevice(guid);
    if (hr == DD_OK && (!callback || !device))
        hr = DDERR_INVALIDPARAMS;
    owner->Record("IDirect3D7::EnumZBufferFormats", {}, hr);
    if (hr != DD_OK)
        return hr;
    for (const DDPIXELFORMAT& f : device->zBufferFormats) {
        DDPIXELFORMAT copy = f;
        if (callback(&copy, context) == D3DENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

// The checks go from the arguments through the device entry's createResult to the target's caps
// and lost state, and the first failure is the one reported. A null from NewDevice becomes
// DDERR_GENERIC.
HRESULT DirectDrawObject::Direct3D::CreateDevice(REFCLSID guid, IDirectDrawSurface7* renderTarget,
                                                 IDirect3DDevice7** out)
{
    DDrawDriver* d = owner->driver;
    HRESULT hr = d->Log().TakeFailure("IDirect3D7::CreateDevice");
    const D3DDeviceInfo* device = owner->FindDevice(guid);
    // The cast is not checked at run time, so the render target must be a DDrawSurface.
    auto* target = static_cast<DDrawSurface*>(renderTarget);
    if (hr == DD_OK && (!out || !device || !target))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && device->createResult != DD_OK)
        hr = device->createResult;
    if (hr == DD_OK && !target->IsRenderTarget())
        hr = DDERR_INVALIDCAPS;
    if (hr == DD_OK && target->Lost())
        hr = DDERR_SURFACELOST;
    D3DDevice* created = nullptr;
    if (hr == DD_OK) {
        created = d->NewDevice(owner, *device, target);
        if (!created)
            hr = DDERR_GENERIC;
    }
    if (out)
        *out = created;
    owner->Record("IDirect3D7::CreateDevice", {target ? target->Id() : 0}, hr);
    return hr;
}

} // namespace Platform
