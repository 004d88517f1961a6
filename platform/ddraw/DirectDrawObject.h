// A DirectDraw object of one adapter together with its Direct3D interface
// (one object, one reference count, as QueryInterface hands it out), and
// the clipper it creates.
#pragma once

#include <atomic>
#include <initializer_list>

#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"

namespace Platform {

// Declares reference-counted objects that live on the heap and end themselves through Release. The
// DirectDraw object carries its Direct3D interface as a member that sends identity and counting
// back to its owner, so a reference to either keeps both alive. Adapter data, mode and reference
// count sit in the outer object, where both interfaces use them.
class DDrawDriver;

class DDrawClipper : public IDirectDrawClipper {
public:
    explicit DDrawClipper(DDrawDriver* driver);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;

private:
    // Private, so that the object can end only through Release and cannot be made on the stack.
    ~DDrawClipper() override;
    DDrawDriver* driver;
    // Starts at 1 for the caller that receives the new clipper.
    std::atomic<ULONG> refs{1};
    HWND window = nullptr;
};

class DirectDrawObject : public IDirectDraw7 {
public:
    DirectDrawObject(DDrawDriver* driver, const DDrawAdapterInfo& adapter);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override;
    HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                             LPDDENUMMODESCALLBACK2 callback) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT GetDisplayMode(DDSURFACEDESC2* out) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) override;
    HRESULT WaitForVerticalBlank(DWORD flags, void* event) override;
    HRESULT RestoreAllSurfaces() override;
    HRESULT TestCooperativeLevel() override;

    // The references returned here point into this object and end with its last Release.
    const DDrawAdapterInfo& Adapter() const { return adapter; }
    const DisplayModeInfo& CurrentMode() const { return mode; }
    DDrawDriver* Driver() const { return driver; }
    HWND Window() const { return window; }

private:
    class Direct3D : public IDirect3D7 {
    public:
        explicit Direct3D(DirectDrawObject* owner) : owner(owner) { }
        HRESULT QueryInterface(REFIID iid, void** out) override { return owner->QueryInterface(iid, out); }
        ULONG AddRef() override { return owner->AddRef(); }
        // Not forwarded like AddRef, so that the log can tell the two interfaces apart.
        ULONG Release() override;
        HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override;
        HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
        HRESULT CreateDevice(REFCLSID device, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** out) override;

    private:
        DirectDrawObject* owner;
    };

    ~DirectDrawObject() override;
    void Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result);
    const D3DDeviceInfo* FindDevice(const GUID& guid) const;

    DDrawDriver* driver;
    // A copy, so later changes to the description passed in do not reach this object.
    DDrawAdapterInfo adapter;
    Direct3D direct3D{this};
    std::atomic<ULONG> refs{1};
    HWND window = nullptr;
    // Stays 0 until SetCooperativeLevel succeeds; CreateSurface and SetDisplayMode test it.
    DWORD cooperativeFlags = 0;
    DisplayModeInfo mode; // the display's mode: the desktop's unless set
};

} // namespace Platform
