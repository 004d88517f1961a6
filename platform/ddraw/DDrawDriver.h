// The implementation behind the entry points: what it offers (adapters,
// devices, formats), the call log, device loss, the live surfaces, and the
// hooks through which the OpenGL backing presents, reads back and draws.
// The fake is this class with its script and no hooks.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "platform/ddraw/DDrawCallLog.h"
#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/SurfaceMemoryPool.h"

namespace Platform {

class DDrawSurface;
class D3DDevice;
class DirectDrawObject;

class DDrawDriver {
public:
    virtual ~DDrawDriver() = default;

    virtual std::vector<DDrawAdapterInfo> Adapters() = 0;
    virtual D3DDevice* NewDevice(DirectDrawObject* owner, const D3DDeviceInfo& info, DDrawSurface* target);

    // Hooks of the backing; the fake keeps the defaults.
    virtual HRESULT OnCooperativeLevel(HWND window, DWORD flags);
    virtual HRESULT OnDisplayMode(const DisplayModeInfo& mode);
    // Shows the render target; vsync asks to wait for the blank.
    virtual HRESULT Present(DDrawSurface* source, bool vsync);
    // Brings the CPU copy of a render target up to date before it is read.
    virtual HRESULT ReadRenderTarget(DDrawSurface* target);
    // A write into a render target from the CPU side (Unlock, Blt).
    virtual HRESULT WriteRenderTarget(DDrawSurface* target);
    virtual void OnSurfaceDestroyed(DDrawSurface* surface);
    virtual void OnDirectDrawDestroyed() { }

    DDrawCallLog& Log() { return log; }
    bool Recording() const { return log.IsRecording(); }
    void Record(DDrawCall call) { log.Record(std::move(call)); }

    // Loss: TestCooperativeLevel answers testResult while lost.
    void LoseDevice(HRESULT testResult);
    void RegainDevice();
    HRESULT CooperativeLevelResult() const { return testResult; }
    HRESULT RestoreAll();

    void AddSurface(DDrawSurface* surface);
    void RemoveSurface(DDrawSurface* surface);
    int LiveSurfaces() const;
    // Pixel memory of this driver's surfaces.
    SurfaceMemoryPool& SurfaceMemory() { return surfaceMemory; }
    std::atomic<int> liveObjects{0};
    // Set by WaitForVerticalBlank, taken by the next presentation.
    std::atomic<bool> blankRequested{false};

    // The live device (last one created), main thread only.
    D3DDevice* device = nullptr;

protected:
    DDrawCallLog log;

private:
    std::atomic<HRESULT> testResult{DD_OK};
    mutable std::mutex surfacesMutex;
    std::set<DDrawSurface*> surfaces;
    SurfaceMemoryPool surfaceMemory;
};

// Installs a driver (null: the backing); returns the one it replaces.
DDrawDriver* InstallDDrawDriver(DDrawDriver* driver);
// The installed driver, or null: the entry points then use the OpenGL
// backing (DirectDrawEntry.cpp, the library above both backings).
DDrawDriver* InstalledDDrawDriver();

} // namespace Platform
