// Life of the Direct3D 7 render system: enumeration, device and mode choice,
// creation with its software fallback, loss, reset and release.
#include "engine/render/RenderSystem_D3D7.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/VideoMode.h"
#include "engine/core/Window.h"
#include "engine/render/Texture2D_D3D7.h"
#include "platform/win32/Windowing.h"

namespace KestrelEngine {

using namespace Platform;

namespace {

const char* const DOTS = "........................................................"; // 56

// Copies at most 62 characters into a buffer cleared to zero beforehand, so the result is
// terminated even when the source is cut: a 70-character name keeps its first 62. A null source
// leaves an empty string.
void CopyName(char (&target)[64], const char* source)
{
    std::memset(target, 0, sizeof(target));
    if (source != nullptr) {
        std::strncpy(target, source, 62);
    }
}

// Folds display depths into the two values that "v_mode" strings are matched against: 16 stays 16,
// and 24 and 32 both become 32. A request for 800x600x32 can therefore be met by a 24-bit mode;
// the true depth stays in the mode's DirectDraw description.
uint32_t RecordedDepth(DWORD bits)
{
    return bits == 16 ? 16 : 32;
}

// Tests the device class by GUID, not by the rasterization capability that EnumDeviceCallback
// records. CreateZBuffer uses it to choose between video and system memory.
bool IsHardwareGuid(const GUID& guid)
{
    return guid == IID_IDirect3DHALDevice || guid == IID_IDirect3DTnLHalDevice;
}

} // namespace

struct RenderSystem_D3D7::AdapterContext {
    RenderSystem_D3D7* renderSystem;
    AdapterInfo_D3D7* adapter;
};

// Carries a Z format request into EnumZBufferFormatCallback and the answer back out. The callback
// reads wantedDepth and stencilWished; format has a meaning only once found is true.
struct RenderSystem_D3D7::ZFormatSearch {
    DWORD wantedDepth;
    bool stencilWished;
    bool found;
    DDPIXELFORMAT format;
};

// The order matters: enumeration fills the adapter list that device selection reads, and device
// creation records the texture unit count and texture limits before the state cache is created.
// The COM pointers start as null because Release and Refresh test them to see what exists.
RenderSystem_D3D7::RenderSystem_D3D7(MessageManager* log_, Config* config_, Window* window_, bool stencilRequested_,
                                     bool keepRequestedSize_)
    : RenderSystem(log_, config_, window_, stencilRequested_, keepRequestedSize_), directDraw(nullptr),
      direct3D(nullptr), device(nullptr), zBuffer(nullptr), primarySurface(nullptr), backBuffer(nullptr)
{
    log->LogMessage("\nInitialization of Direct3D subsystem...");
    EnumerateAdapters();
    CreateDeviceWithFallback(true);
    CreateStateCache();
    log->LogMessage(" ");
}

// Release still uses the log, and also the window while DirectDraw exists, so both must outlive
// this object. The texture list holds plain pointers: clearing it destroys no texture.
RenderSystem_D3D7::~RenderSystem_D3D7()
{
    log->LogMessage("\nDirect3D Subsystem destroying:");
    try {
        Release();
    } catch (const Error&) {
        // A reference left at shutdown was logged as fatal; a destructor
        // cannot carry the exception any further.
    }
    liveTextures.clear();
}

// The downcast holds because EnumDeviceCallback stores DeviceInfo_D3D7 records in the adapters'
// device lists. The same reasoning covers the adapter cast below.
DeviceInfo_D3D7* RenderSystem_D3D7::GetSelectedDeviceInfo() const
{
    return static_cast<DeviceInfo_D3D7*>(GetSelectedDevice());
}

AdapterInfo_D3D7* RenderSystem_D3D7::GetSelectedAdapterInfo() const
{
    return static_cast<AdapterInfo_D3D7*>(selectedAdapter);
}

// Answers from the values recorded during enumeration, not from the screen's present mode, which a
// fullscreen device may have changed since. With no adapter selected it returns false and leaves
// the three outputs untouched.
bool RenderSystem_D3D7::GetDesktopMode(uint32_t& width, uint32_t& height, uint32_t& bitsPerPixel) const
{
    const AdapterInfo_D3D7* adapter = GetSelectedAdapterInfo();
    if (adapter == nullptr) {
        return false;
    }
    width = adapter->desktopWidth;
    height = adapter->desktopHeight;
    bitsPerPixel = adapter->desktopBitsPerPixel;
    return true;
}

// --- enumeration -------------------------------------------------------------

void RenderSystem_D3D7::EnumerateAdapters()
{
    log->LogMessage("...Level device list...");
    // The callback runs synchronously for each DirectDraw driver, so the adapter list is complete
    // when this call returns.
    DirectDrawEnumerateExA(EnumAdapterCallback, this,
                           DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES |
                               DDENUM_NONDISPLAYDEVICES);
    // Only the first recorded adapter is checked here; SelectDevice later makes its own check over
    // the usable adapters.
    if (adapters.empty() || adapters.front()->devices.empty()) {
        log->LogFatal("RenderSystem_D3D7: Failed to find any compatible Direct3D devices");
    }
}

// Opens a temporary DirectDraw and Direct3D on one driver, records its capabilities, desktop mode,
// display modes and devices, then lets both go. A driver that lacks either interface is skipped;
// every path returns TRUE so the enumeration goes on to the next driver.
BOOL RenderSystem_D3D7::EnumAdapterCallback(GUID* guid, char* description, char*, void* context)
{
    auto* self = static_cast<RenderSystem_D3D7*>(context);
    IDirectDraw7* dd = nullptr;
    if (FAILED(DirectDrawCreateEx(guid, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr)) || dd == nullptr) {
        return TRUE;
    }
    IDirect3D7* d3d = nullptr;
    if (FAILED(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d))) || d3d == nullptr) {
        dd->Release();
        return TRUE;
    }

    // The list takes ownership before the record is filled. The raw pointer stays valid because
    // moving a unique_ptr, or growing the list, does not move the object it points to.
    auto record = std::make_unique<AdapterInfo_D3D7>();
    AdapterInfo_D3D7* adapter = record.get();
    self->adapters.push_back(std::move(record));
    CopyName(adapter->description, description);
    adapter->driverCaps.dwSize = sizeof(DDCAPS);
    adapter->emulationCaps.dwSize = sizeof(DDCAPS);
    dd->GetCaps(&adapter->driverCaps, &adapter->emulationCaps);
    // guidPointer refers to the record's own copy, since the GUID passed in belongs to the
    // enumeration. It is set only for a driver with a GUID; the primary display driver arrives
    // with null, which DirectDrawCreateEx also takes to mean the primary display. The record must
    // stay at its address while this pointer is in use.
    if (guid != nullptr) {
        adapter->guid = *guid;
        adapter->guidPointer = &adapter->guid;
    }
    // Only the primary display driver can be usable, and only if it can render in a window.
    // Secondary adapters are still recorded, but SelectDevice passes over them.
    adapter->usable = guid == nullptr && (adapter->driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) != 0;
    DDSURFACEDESC2 desktop;
    desktop.dwSize = sizeof(DDSURFACEDESC2);
    if (SUCCEEDED(dd->GetDisplayMode(&desktop))) {
        adapter->desktopWidth = desktop.dwWidth;
        adapter->desktopHeight = desktop.dwHeight;
        adapter->desktopBitsPerPixel = RecordedDepth(desktop.ddpfPixelFormat.dwRGBBitCount);
    }

    AdapterContext modeContext{self, adapter};
    dd->EnumDisplayModes(0, nullptr, &modeContext, EnumDisplayModeCallback);
    // Sorting must come before EnumDevices, because EnumDeviceCallback copies the modes into each
    // device in this order. The order also settles ties: 32-bit and 24-bit modes of one size are
    // both recorded as 32, and the exact search takes the true 32-bit one since it comes first.
    std::stable_sort(adapter->displayModes.begin(), adapter->displayModes.end(), CompareDisplayModes);
    d3d->EnumDevices(EnumDeviceCallback, &modeContext);

    d3d->Release();
    dd->Release();
    return TRUE;
}

// Keeps modes of at least 640 x 400, so 640x400 passes while 512x384 and 640x350 do not. Returning
// DDENUMRET_OK continues the enumeration whether or not the mode was kept.
HRESULT RenderSystem_D3D7::EnumDisplayModeCallback(DDSURFACEDESC2* mode, void* context)
{
    auto* adapterContext = static_cast<AdapterContext*>(context);
    if (mode != nullptr && mode->dwWidth >= 640 && mode->dwHeight >= 400) {
        adapterContext->adapter->displayModes.push_back(*mode);
    }
    return DDENUMRET_OK;
}

// A strict ordering, as std::stable_sort requires: modes equal in size and depth compare false
// both ways and keep the order in which the driver listed them.
bool RenderSystem_D3D7::CompareDisplayModes(const DDSURFACEDESC2& a, const DDSURFACEDESC2& b)
{
    if (a.dwWidth != b.dwWidth) {
        return a.dwWidth > b.dwWidth;
    }
    if (a.dwHeight != b.dwHeight) {
        return a.dwHeight > b.dwHeight;
    }
    return a.ddpfPixelFormat.dwRGBBitCount > b.ddpfPixelFormat.dwRGBBitCount;
}

// Builds a device record with the display modes that the device can render to. It relies on the
// adapter's mode list being complete and sorted. A device is kept only if at least one mode
// matches.
HRESULT RenderSystem_D3D7::EnumDeviceCallback(char* description, char* name, D3DDEVICEDESC7* desc, void* context)
{
    auto* adapterContext = static_cast<AdapterContext*>(context);
    AdapterInfo_D3D7* adapter = adapterContext->adapter;
    if (desc == nullptr) {
        return D3DENUMRET_OK;
    }
    auto record = std::make_unique<DeviceInfo_D3D7>();
    CopyName(record->name, name);
    CopyName(record->description, description);
    record->deviceDesc = *desc;
    record->guid = desc->deviceGUID;
    record->guidPointer = &record->guid;
    record->hardware = (desc->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    // A non-null guidPointer marks an adapter other than the primary display. Software devices are
    // recorded for the primary only, as they do not depend on the adapter's hardware.
    if (adapter->guidPointer != nullptr && !record->hardware) {
        return D3DENUMRET_OK;
    }
    const DWORD depths = desc->dwDeviceRenderBitDepth;
    // The depth test uses the mode's real bit count, because the device reports 24-bit and 32-bit
    // support separately; the folded value is stored only after a match. With DDBD_16 alone, for
    // example, 1024x768x16 is kept and 1024x768x32 is dropped.
    for (const DDSURFACEDESC2& mode : adapter->displayModes) {
        const DWORD bits = mode.ddpfPixelFormat.dwRGBBitCount;
        if ((bits == 32 && (depths & DDBD_32)) || (bits == 24 && (depths & DDBD_24)) ||
            (bits == 16 && (depths & DDBD_16))) {
            auto modeRecord = std::make_unique<ModeInfo_D3D7>();
            modeRecord->width = mode.dwWidth;
            modeRecord->height = mode.dwHeight;
            modeRecord->bitsPerPixel = RecordedDepth(bits);
            modeRecord->desc = mode;
            record->modes.push_back(std::move(modeRecord));
        }
    }
    // The record is still owned locally here, so a device with no matching mode is destroyed on
    // return and never becomes a candidate for selection.
    if (!record->modes.empty()) {
        adapter->devices.push_back(std::move(record));
    }
    return D3DENUMRET_OK;
}

// --- device and mode choice -------------------------------------------------

void RenderSystem_D3D7::SelectDevice(bool forceSoftware)
{
    // Collects one candidate per device class over the usable adapters, then picks by preference.
    // If a class occurs more than once, the one enumerated last replaces the earlier ones.
    struct Choice {
        AdapterInfo* adapter = nullptr;
        DeviceInfo* device = nullptr;
    };
    Choice tnl, hardware, reference, software;
    for (const auto& adapterRecord : adapters) {
        auto* adapter = static_cast<AdapterInfo_D3D7*>(adapterRecord.get());
        if (!adapter->usable) {
            continue;
        }
        for (const auto& deviceRecord : adapter->devices) {
            auto* info = static_cast<DeviceInfo_D3D7*>(deviceRecord.get());
            Choice seen{adapter, info};
            if (info->hardware && info->guid == IID_IDirect3DTnLHalDevice) {
                tnl = seen;
            } else if (info->hardware) {
                hardware = seen;
            } else if (info->guid == IID_IDirect3DRefDevice) {
                reference = seen;
            } else {
                software = seen;
            }
        }
    }
    Choice chosen;
    // The preference runs from transform-and-lighting hardware through plain hardware and software
    // to the reference device. With forceSoftware the first two are ruled out, so the result has
    // its hardware flag clear; CreateDeviceWithFallback depends on that to end its recursion.
    if (!forceSoftware && tnl.device != nullptr) {
        chosen = tnl;
    } else if (!forceSoftware && hardware.device != nullptr) {
        chosen = hardware;
    } else if (software.device != nullptr) {
        chosen = software;
    } else if (reference.device != nullptr) {
        chosen = reference;
    } else {
        // LogFatal must not return here: chosen is still empty and the next lines dereference its
        // adapter.
        log->LogFatal("RenderSystem_D3D7: Failed to find any compatible Direct3D devices");
    }
    selectedAdapter = chosen.adapter;
    selectedAdapter->selectedDevice = chosen.device;
}

// Looks for a mode matching the current settings and stores it in selectedMode, which stays null
// on failure. A window at least as large as the desktop in either direction is first shrunk to a
// listed mode, and "v_mode" is rewritten to match; otherwise size and depth must match exactly.
bool RenderSystem_D3D7::TrySelectVideoMode(DeviceInfo_D3D7& deviceInfo)
{
    RECT desktopRect;
    GetWindowRect(GetDesktopWindow(), &desktopRect);
    const uint32_t desktopWidth = static_cast<uint32_t>(std::max<LONG>(0, desktopRect.right - desktopRect.left));
    const uint32_t desktopHeight = static_cast<uint32_t>(std::max<LONG>(0, desktopRect.bottom - desktopRect.top));

    uint32_t width = 0, height = 0, bitsPerPixel = 0;
    bool fullscreen = false;
    GetRequestedMode(width, height, bitsPerPixel, fullscreen);
    if (fullscreen && !videoSettings->v_fullscreen) {
        videoSettings->v_fullscreen = true; // "desktop" always means fullscreen
    }

    deviceInfo.selectedMode = nullptr;
    if (!videoSettings->v_fullscreen && !keepRequestedSize && (width >= desktopWidth || height >= desktopHeight)) {
        // The largest 4:3-friendly mode that fits inside the desktop.
        uint32_t bestWidth = 640, bestHeight = 480;
        ModeInfo* best = nullptr;
        for (const auto& mode : deviceInfo.modes) {
            const bool fits = mode->width % 4 == 0 && mode->height % 3 == 0 && mode->width < desktopWidth &&
                              mode->height < desktopHeight;
            // A candidate must beat the best so far in both directions. On a 1024x768 desktop,
            // 1024x768 itself does not fit, 800x600 beats the starting 640x480 and is taken, and
            // 640x480 no longer qualifies. Since the start values must be exceeded, 640x480 itself
            // needs the separate search below.
            if (fits && mode->width > bestWidth && mode->height > bestHeight) {
                best = mode.get();
                bestWidth = mode->width;
                bestHeight = mode->height;
            } else if (fits && best != nullptr && mode->width == bestWidth && mode->height == bestHeight &&
                       mode->bitsPerPixel == bitsPerPixel && best->bitsPerPixel != bitsPerPixel) {
                // Same size at the requested depth keeps "v_mode" and the device in step.
                best = mode.get();
            }
        }
        if (best == nullptr) {
            for (const auto& mode : deviceInfo.modes) {
                if (mode->width == 640 && mode->height == 480 &&
                    (best == nullptr || (mode->bitsPerPixel == bitsPerPixel && best->bitsPerPixel != bitsPerPixel))) {
                    best = mode.get();
                }
            }
        }
        videoSettings->v_mode =
            UnsignedToString(bestWidth) + "x" + UnsignedToString(bestHeight) + "x" + UnsignedToString(bitsPerPixel);
        deviceInfo.selectedMode = best;
        if (best != nullptr) {
            return true;
        }
        // Not even 640 x 480 exists: the exact rule's fallbacks take over.
        width = bestWidth;
        height = bestHeight;
    }
    for (const auto& mode : deviceInfo.modes) {
        if (mode->width == width && mode->height == height && mode->bitsPerPixel == bitsPerPixel) {
            deviceInfo.selectedMode = mode.get();
            return true;
        }
    }
    return false;
}

// Tries the configured mode, then the default "v_mode", then 640x480x16, changing the setting
// itself so that it names the mode in use. With an unknown "1000x700x32" all three are tried in
// turn; if the setting already equals the default, that step is skipped.
void RenderSystem_D3D7::SelectVideoMode()
{
    DeviceInfo_D3D7* deviceInfo = GetSelectedDeviceInfo();
    bool triedDefault = false;
    bool triedSmallest = false;
    while (!TrySelectVideoMode(*deviceInfo)) {
        // Each fallback is tried once, so a default that itself fails cannot
        // send the search round in circles.
        const std::string current = ToLowerAscii(videoSettings->v_mode);
        if (!triedDefault && current != ToLowerAscii(config->GetDefault("v_mode"))) {
            triedDefault = true;
            config->ResetToDefault("v_mode");
        } else if (!triedSmallest && current != "640x480x16") {
            triedDefault = true;
            triedSmallest = true;
            videoSettings->v_mode = "640x480x16";
        } else {
            // The loop can end here only because LogFatal raises an error; if it returned, the
            // same failing search would repeat forever.
            log->LogFatal("RenderSystem_D3D7: Failed to find compatible video mode");
        }
    }
    // The window is always top-level here (embedding is not supported), so
    // nothing keeps a fullscreen wish from the device.
    deviceInfo->fullscreen = videoSettings->v_fullscreen;
}

// --- creation ----------------------------------------------------------------

bool RenderSystem_D3D7::CreateDevice(bool verbose)
{
    // The mode is chosen anew for every creation, so a reset picks up changed settings and a
    // fallback device searches its own mode list. On return selectedMode is not null.
    SelectVideoMode();
    AdapterInfo_D3D7* adapter = GetSelectedAdapterInfo();
    DeviceInfo_D3D7* deviceInfo = GetSelectedDeviceInfo();
    auto* mode = static_cast<ModeInfo_D3D7*>(deviceInfo->selectedMode);
    const bool fullscreen = deviceInfo->fullscreen;
    const HWND hwnd = window->GetHandle();

    // Each failed step throws an Error, and the single handler releases whatever exists by then.
    // For this to work, a failed creation sets its pointer back to null before throwing, so
    // Release never touches an invalid interface.
    try {
        log->LogMessage("...Creating DirectDraw...");
        if (FAILED(DirectDrawCreateEx(adapter->guidPointer, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                                      nullptr)) ||
            directDraw == nullptr) {
            directDraw = nullptr;
            throw Error("Failed to create DirectDraw");
        }

        log->LogMessage("......Setting cooperative level...");
        // Fullscreen needs the exclusive level before the display mode can be set and a flipping
        // chain created. DDSCL_FPUPRESERVE makes Direct3D preserve the caller's floating-point
        // control state, such as its precision setting.
        const DWORD level =
            (fullscreen ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL) | DDSCL_FPUPRESERVE;
        if (FAILED(directDraw->SetCooperativeLevel(hwnd, level))) {
            throw Error("Failed to set DirectDraw cooperative level");
        }

        DDSURFACEDESC2 current;
        current.dwSize = sizeof(DDSURFACEDESC2);
        // Refuses palettized desktops: 8 bits fail the test, 16 pass. It reads the mode before any
        // SetDisplayMode call, so it applies to fullscreen starts as well.
        if (FAILED(directDraw->GetDisplayMode(&current)) || current.ddpfPixelFormat.dwRGBBitCount < 9) {
            throw Error("Invalid DirectDraw display mode");
        }

        log->LogMessage("......Creating screen buffers...");
        window->ChangeMode(mode->width, mode->height, fullscreen, adapter->desktopWidth, adapter->desktopHeight);

        // Passes the driver's own bit count, not the folded bitsPerPixel: a mode recorded as 32
        // may really have 24 bits, and asking for 32 could then fail.
        if (fullscreen &&
            FAILED(directDraw->SetDisplayMode(mode->width, mode->height, mode->desc.ddpfPixelFormat.dwRGBBitCount,
                                              mode->desc.dwRefreshRate, 0))) {
            throw Error("Failed to set display mode");
        }

        DDSURFACEDESC2 primaryDesc;
        primaryDesc.dwSize = sizeof(DDSURFACEDESC2);
        primaryDesc.dwFlags = DDSD_CAPS;
        primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (fullscreen) {
            primaryDesc.dwFlags |= DDSD_BACKBUFFERCOUNT;
            primaryDesc.dwBackBufferCount = 1;
            primaryDesc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        }
        if (FAILED(directDraw->CreateSurface(&primaryDesc, &primarySurface, nullptr)) || primarySurface == nullptr) {
            primarySurface = nullptr;
            throw Error("Failed to create primary surface");
        }

        // In fullscreen the back buffer is already part of the primary surface's flipping chain
        // and is only fetched. A window shares the primary surface with the desktop, so it gets a
        // clipper bound to the window and a separate offscreen back buffer.
        if (fullscreen) {
            DDSCAPS2 caps;
            caps.dwCaps = DDSCAPS_BACKBUFFER;
            if (FAILED(primarySurface->GetAttachedSurface(&caps, &backBuffer)) || backBuffer == nullptr) {
                backBuffer = nullptr;
                throw Error("Failed to create back buffer");
            }
        } else {
            IDirectDrawClipper* clipper = nullptr;
            if (FAILED(directDraw->CreateClipper(0, &clipper, nullptr)) || clipper == nullptr) {
                throw Error("Failed to create clipper");
            }
            const bool bound = SUCCEEDED(clipper->SetHWnd(0, hwnd)) && SUCCEEDED(primarySurface->SetClipper(clipper));
            clipper->Release(); // the primary surface keeps it
            if (!bound) {
                throw Error("Failed to create clipper");
            }
            // No pixel format is given, so the windowed back buffer takes the format of the
            // current display mode, whatever depth the selected mode has.
            DDSURFACEDESC2 backDesc;
            backDesc.dwSize = sizeof(DDSURFACEDESC2);
            backDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
            backDesc.dwWidth = mode->width;
            backDesc.dwHeight = mode->height;
            backDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
            if (FAILED(directDraw->CreateSurface(&backDesc, &backBuffer, nullptr)) || backBuffer == nullptr) {
                backBuffer = nullptr;
                throw Error("Failed to create back buffer");
            }
        }

        // CreateZBuffer takes its size and first wanted depth from this description, so it must be
        // read back before that call.
        backBufferDesc = DDSURFACEDESC2();
        backBufferDesc.dwSize = sizeof(DDSURFACEDESC2);
        backBuffer->GetSurfaceDesc(&backBufferDesc);

        log->LogMessage("...Creating Direct3D...");
        if (FAILED(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D))) ||
            direct3D == nullptr) {
            direct3D = nullptr;
            throw Error("Failed to create Direct3D");
        }
        log->LogMessage("...Creating Direct3D device...");
        if (FAILED(direct3D->CreateDevice(deviceInfo->guid, backBuffer, &device)) || device == nullptr) {
            device = nullptr;
            throw Error("Failed to create Direct3D device");
        }

        log->LogMessage("......Setting viewport...");
        D3DVIEWPORT7 viewport;
        viewport.dwWidth = mode->width;
        viewport.dwHeight = mode->height;
        viewport.dvMinZ = 0.0f;
        viewport.dvMaxZ = 1.0f;
        if (FAILED(device->SetViewport(&viewport))) {
            throw Error("Failed to set viewport");
        }

        log->LogMessage("......Creating Z Buffer...");
        hasStencilBuffer = false;
        // Devices that remove hidden surfaces without a Z buffer get none, and hasStencilBuffer
        // then stays false.
        if ((deviceInfo->deviceDesc.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) == 0) {
            CreateZBuffer(*deviceInfo);
        }
    } catch (const Error& error) {
        // Release itself can raise a fatal error over leftover references. That error leaves this
        // function, so neither the message below nor the software fallback is reached.
        Release();
        log->LogError("RenderSystem_D3D7: " + error.GetText());
        return false;
    }

    const D3DDEVICEDESC7& desc = deviceInfo->deviceDesc;
    if (verbose) {
        log->LogMessage(DOTS);
        log->LogMessage("......Capabilities:");
        log->LogMessage(".........Maximal texture units: " + UnsignedToString(desc.wMaxSimultaneousTextures));
        log->LogMessage(".........Maximal texture size: " + UnsignedToString(desc.dwMaxTextureWidth) + "x" +
                        UnsignedToString(desc.dwMaxTextureHeight));
        log->LogMessage(".........Maximal texture anisotropy: " + UnsignedToString(desc.dwMaxAnisotropy));
    }
    textureUnitCount = desc.wMaxSimultaneousTextures;
    maxTextureWidth = desc.dwMaxTextureWidth;
    maxTextureHeight = desc.dwMaxTextureHeight;
    // The clamp keeps the unsigned capability from turning negative in a signed field: 0xFFFFFFFF
    // becomes 2147483647, while an ordinary 16 passes unchanged.
    maxAnisotropy = static_cast<int32_t>(std::min<DWORD>(desc.dwMaxAnisotropy, 0x7FFFFFFF));
    // A fallback device may have more or fewer units than the one before.
    ResizeStateCache();
    return true;
}

// Finds a format, creates the surface and attaches it to the back buffer. It needs direct3D,
// device and backBufferDesc in place, and reports failure by throwing to CreateDevice, whose
// handler releases a half-finished Z buffer too.
void RenderSystem_D3D7::CreateZBuffer(const DeviceInfo_D3D7& deviceInfo)
{
    DDSURFACEDESC2 zDesc = backBufferDesc;
    zDesc.dwSize = sizeof(DDSURFACEDESC2);
    zDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    zDesc.lpSurface = nullptr;
    zDesc.ddsCaps = DDSCAPS2();
    zDesc.ddsCaps.dwCaps =
        DDSCAPS_ZBUFFER | (IsHardwareGuid(deviceInfo.guid) ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);

    ZFormatSearch search;
    search.wantedDepth = backBufferDesc.ddpfPixelFormat.dwRGBBitCount;
    search.stencilWished = stencilRequested;
    search.found = false;
    // A requested stencil outranks depth: with a 32-bit back buffer the search asks for 32 bits
    // with stencil, then 16 bits with stencil, before it gives up the stencil. Failure without a
    // stencil wish ends the search.
    for (;;) {
        direct3D->EnumZBufferFormats(deviceInfo.guid, EnumZBufferFormatCallback, &search);
        if (search.found) {
            break;
        }
        search.wantedDepth = 16;
        direct3D->EnumZBufferFormats(deviceInfo.guid, EnumZBufferFormatCallback, &search);
        if (search.found) {
            break;
        }
        if (!search.stencilWished) {
            throw Error("Failed to create Z Buffer");
        }
        search.stencilWished = false;
    }
    // The wish is cleared when no stencil format turns up, so what is left of it tells whether the
    // chosen format has stencil bits.
    hasStencilBuffer = search.stencilWished;
    zDesc.ddpfPixelFormat = search.format;

    if (FAILED(directDraw->CreateSurface(&zDesc, &zBuffer, nullptr)) || zBuffer == nullptr) {
        zBuffer = nullptr;
        throw Error("Failed to create Z Buffer");
    }
    if (FAILED(backBuffer->AddAttachedSurface(zBuffer))) {
        throw Error("Failed to create Z Buffer");
    }
    // The device was created on the back buffer before the Z buffer was attached. Setting the same
    // target again makes the device take up the new attachment.
    if (FAILED(device->SetRenderTarget(backBuffer, 0))) {
        throw Error("Failed to set render target");
    }
}

// Accepts the first format with exactly the wanted depth and, if stencil is wished, at least one
// stencil bit, then cancels the enumeration so that no later format replaces it. The format is
// copied because the pointer is valid only during the callback.
HRESULT RenderSystem_D3D7::EnumZBufferFormatCallback(DDPIXELFORMAT* format, void* context)
{
    auto* search = static_cast<ZFormatSearch*>(context);
    if (format == nullptr) {
        return D3DENUMRET_OK;
    }
    const DWORD minimumStencil = search->stencilWished ? 1 : 0;
    if (format->dwZBufferBitDepth == search->wantedDepth && format->dwStencilBitDepth >= minimumStencil) {
        search->format = *format;
        search->found = true;
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

void RenderSystem_D3D7::CreateDeviceWithFallback(bool verbose)
{
    // Selection happens only once. A later reset keeps the adapter and device already chosen,
    // including a software device reached by an earlier fallback.
    if (selectedAdapter == nullptr) {
        SelectDevice(false);
    }
    if (CreateDevice(verbose)) {
        return;
    }
    // The retry calls this function again, but at most once more: SelectDevice(true) yields a
    // device without the hardware flag, so a second failure goes to the fatal error. It passes
    // true so that the new device's capabilities are logged even during a quiet reset.
    if (GetSelectedDeviceInfo()->hardware) {
        log->LogWarning("......RenderSystem_D3D7: Switching to the software rasterizer");
        SelectDevice(true);
        CreateDeviceWithFallback(true);
        return;
    }
    log->LogFatal(WithPlatformCause("RenderSystem_D3D7: Failed to create Direct3D device"));
}

// Drops every interface that exists, dependents before DirectDraw itself, and sets each pointer to
// null, so it can run after a partial creation or a second time. Going back to the normal
// cooperative level first gives up exclusive mode while DirectDraw and the window can still be
// used.
void RenderSystem_D3D7::Release()
{
    if (directDraw != nullptr) {
        directDraw->SetCooperativeLevel(window->GetHandle(), DDSCL_NORMAL);
    }
    log->LogMessage("...Releasing device...");
    ULONG deviceReferences = 0;
    if (device != nullptr) {
        deviceReferences = device->Release();
        device = nullptr;
    }
    log->LogMessage("...Releasing surfaces...");
    if (backBuffer != nullptr) {
        backBuffer->Release();
        backBuffer = nullptr;
    }
    if (zBuffer != nullptr) {
        zBuffer->Release();
        zBuffer = nullptr;
    }
    if (primarySurface != nullptr) {
        primarySurface->Release();
        primarySurface = nullptr;
    }
    log->LogMessage("...Releasing Direct3D...");
    if (direct3D != nullptr) {
        direct3D->Release();
        direct3D = nullptr;
    }
    log->LogMessage("...Releasing DirectDraw...");
    ULONG directDrawReferences = 0;
    if (directDraw != nullptr) {
        directDrawReferences = directDraw->Release();
        directDraw = nullptr;
    }
    // The reference counts are checked only after everything is released, so a fatal error leaves
    // all the pointers null. A count above zero means that some other holder still has the object.
    if (deviceReferences > 0) {
        log->LogFatal("RenderSystem_D3D7: device object is still referenced");
    }
    if (directDrawReferences > 0) {
        log->LogFatal("RenderSystem_D3D7: DirectDraw object is still referenced");
    }
}

// --- loss and reset ---------------------------------------------------------

void RenderSystem_D3D7::Refresh()
{
    RenderSystem::Refresh();
    Platform::SetBackingStateCaching(videoSettings->r_use_state_caching);
    if (directDraw == nullptr) {
        return;
    }
    // Tells whether the surfaces can be used now. On success after a loss, the surfaces are
    // restored once and deviceReady is set; if that fails, the flags ask for a full reset with
    // texture rebuild. Nothing is re-created inside this method.
    const HRESULT test = directDraw->TestCooperativeLevel();
    if (SUCCEEDED(test)) {
        if (!deviceReady) {
            const HRESULT restored = directDraw->RestoreAllSurfaces();
            if (SUCCEEDED(restored)) {
                deviceReady = true;
            } else {
                CheckResult("RenderSystem_D3D7::Refresh", restored);
                needsReset = true;
                needsTextureRestore = true;
            }
        }
        return;
    }
    deviceReady = false;
    // DDERR_WRONGMODE in a window means that the desktop's display mode has changed, so the old
    // surfaces cannot be restored and must be created again. Other losses just wait for a later
    // Refresh to succeed.
    if (test == DDERR_WRONGMODE && !videoSettings->v_fullscreen) {
        needsReset = true;
        needsTextureRestore = true;
    }
}

void RenderSystem_D3D7::CheckVideoMode()
{
    RenderSystem::CheckVideoMode();
    // Set on each call, whatever the base check found. Reset reads this flag to decide whether
    // textures give up and rebuild their surfaces.
    needsTextureRestore = true;
}

// Handles a combination of flag bits. Texture surfaces belong to the old DirectDraw object, so
// they are released before it and restored only once the new one exists. The base class runs last,
// when device and textures are back in place.
void RenderSystem_D3D7::Reset(uint32_t flags)
{
    if (flags & RESET_DEVICE) {
        log->LogMessage("\nReseting Direct3D device:");
        if (needsTextureRestore) {
            ReleaseTextureSurfaces();
        }
        log->LogMessage(DOTS);
        Release();
        log->LogMessage(DOTS);
        CreateDeviceWithFallback(false);
        log->LogMessage(DOTS);
        // A newly created device starts with its own default states, so the engine's defaults have
        // to be sent again.
        SetDefaultStates();
    }
    if ((flags & RESET_TEXTURES) && needsTextureRestore) {
        RestoreTextureSurfaces();
    }
    RenderSystem::Reset(flags);
}

// Stores the pointer without taking ownership or checking for duplicates. A texture must be
// removed before it is destroyed, or the next release or restore pass would call into a dead
// object.
void RenderSystem_D3D7::AddTexture(Texture2D_D3D7* texture)
{
    liveTextures.push_back(texture);
}

void RenderSystem_D3D7::RemoveTexture(Texture2D_D3D7* texture)
{
    auto found = std::find(liveTextures.begin(), liveTextures.end(), texture);
    // An unknown texture is a fatal error. LogFatal has to raise here, since erasing the end
    // iterator is undefined.
    if (found == liveTextures.end()) {
        log->LogFatal("RenderSystem_D3D7: Failed to remove texture \"" + texture->GetKey() + "\"");
    }
    liveTextures.erase(found);
}

// Textures must not add or remove themselves from within ReleaseSurface, because changing the list
// would invalidate this loop's iterators. The same holds for Restore in the loop below.
void RenderSystem_D3D7::ReleaseTextureSurfaces()
{
    for (Texture2D_D3D7* texture : liveTextures) {
        texture->ReleaseSurface();
    }
}

void RenderSystem_D3D7::RestoreTextureSurfaces()
{
    for (Texture2D_D3D7* texture : liveTextures) {
        texture->Restore();
    }
}

} // namespace KestrelEngine
