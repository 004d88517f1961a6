/*
 * Keeps the state that surfaces share through one driver: the set of live surfaces, guarded by a
 * mutex, and the current test result. Surfaces register on construction and leave in their last
 * Release. The hook defaults simply answer DD_OK, so without an override surfaces work on CPU
 * memory alone.
 */
#include "platform/ddraw/DDrawDriver.h"

#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DirectDrawObject.h"

namespace Platform {

namespace {

std::atomic<DDrawDriver*> installed{nullptr};

} // namespace

D3DDevice* DDrawDriver::NewDevice(DirectDrawObject* owner, const D3DDeviceInfo& info, DDrawSurface* target)
{
    auto* created = new D3DDevice(this, info, target, owner->Window());
    device = created;
    return created;
}

HRESULT DDrawDriver::OnCooperativeLevel(HWND, DWORD)
{
    return DD_OK;
}

HRESULT DDrawDriver::OnDisplayMode(const DisplayModeInfo&)
{
    return DD_OK;
}

HRESULT DDrawDriver::Present(DDrawSurface*, bool)
{
    return DD_OK;
}

HRESULT DDrawDriver::ReadRenderTarget(DDrawSurface*)
{
    return DD_OK;
}

HRESULT DDrawDriver::WriteRenderTarget(DDrawSurface*)
{
    return DD_OK;
}

void DDrawDriver::OnSurfaceDestroyed(DDrawSurface*)
{ }

void DDrawDriver::LoseDevice(HRESULT result)
{
    // Set before the surfaces are marked, so a Restore that starts after a mark already finds the
    // failure and cannot clear it.
    testResult = result;
    std::lock_guard<std::mutex> lock(surfacesMutex);
    for (DDrawSurface* s : surfaces)
        s->SetLost(true);
}

void DDrawDriver::RegainDevice()
{
    // The surfaces stay marked lost until Restore or RestoreAll clears them.
    testResult = DD_OK;
}

HRESULT DDrawDriver::RestoreAll()
{
    HRESULT hr = testResult;
    if (hr != DD_OK)
        return hr;
    std::lock_guard<std::mutex> lock(surfacesMutex);
    for (DDrawSurface* s : surfaces)
        s->SetLost(false);
    return DD_OK;
}

void DDrawDriver::AddSurface(DDrawSurface* surface)
{
    std::lock_guard<std::mutex> lock(surfacesMutex);
    surfaces.insert(surface);
}

void DDrawDriver::RemoveSurface(DDrawSurface* surface)
{
    std::lock_guard<std::mutex> lock(surfacesMutex);
    surfaces.erase(surface);
}

int DDrawDriver::LiveSurfaces() const
{
    std::lock_guard<std::mutex> lock(surfacesMutex);
    return static_cast<int>(surfaces.size());
}

DDrawDriver* InstallDDrawDriver(DDrawDriver* driver)
{
    // The swap is atomic, and neither driver is deleted here.
    return installed.exchange(driver);
}

DDrawDriver* InstalledDDrawDriver()
{
    return installed.load();
}

} // namespace Platform
