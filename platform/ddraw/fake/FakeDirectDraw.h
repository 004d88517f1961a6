// The recording fake of DirectDraw 7 / Direct3D 7 for unit tests: scripted
// adapters, devices, display modes, Z-buffer and texture formats; injected
// failures and device loss; a log of every call; the last device's state.
// Constructing one installs it (DirectDrawEnumerateExA and DirectDrawCreateEx
// then serve the script); destroying it brings the OpenGL backing back.
//
// Surfaces keep their pixels in memory: textures and staging surfaces work
// as on the backing, a clear fills the render target with its colour, and
// tests may write render-target pixels to check screen capture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ddraw/DDrawCallLog.h"
#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"

namespace Platform {

class FakeDDrawDriver;

class FakeDirectDraw {
public:
    // Starts with MakeStandardAdapter() as the only adapter.
    FakeDirectDraw();
    ~FakeDirectDraw();
    FakeDirectDraw(const FakeDirectDraw&) = delete;
    FakeDirectDraw& operator=(const FakeDirectDraw&) = delete;

    // The script, read at every DirectDrawEnumerateExA / DirectDrawCreateEx.
    std::vector<DDrawAdapterInfo> adapters;

    // Primary, renders windowed, desktop 1024x768x32, modes 640x480 to
    // 1600x1200 at 16 and 32 bits, and four devices in this order: RGB
    // (software), reference, HAL and T&L HAL, each with MakeStandardZFormats()
    // and MakeStandardTextureFormats(), 8 texture units, 2048x2048, anisotropy 4.
    static DDrawAdapterInfo MakeStandardAdapter();
    static D3DDeviceInfo MakeDevice(const GUID& guid, bool hardware, const std::string& name);
    // Z16, Z32 (24+8 unused), Z32 with 8 stencil bits.
    static std::vector<DDPIXELFORMAT> MakeStandardZFormats();
    // A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4.
    static std::vector<DDPIXELFORMAT> MakeStandardTextureFormats();

    // --- failures and loss -------------------------------------------------
    // Call names are those of the log: "IDirect3DDevice7::BeginScene",
    // "IDirectDrawSurface7::Flip", "IDirectDraw7::CreateSurface", ...
    void FailNext(const std::string& call, HRESULT result, int count = 1);
    void FailAlways(const std::string& call, HRESULT result);
    void ClearFailures();

    // Every live surface becomes lost (Lock, Blt, Flip, BeginScene answer
    // DDERR_SURFACELOST) and TestCooperativeLevel answers `testResult`
    // (DDERR_WRONGMODE for a changed desktop) until RegainDevice.
    void LoseDevice(HRESULT testResult = DDERR_NOEXCLUSIVEMODE);
    // TestCooperativeLevel succeeds again; surfaces stay lost until
    // RestoreAllSurfaces or Restore.
    void RegainDevice();

    // --- the log ----------------------------------------------------------
    std::vector<DDrawCall> Calls() const;
    std::vector<DDrawCall> Calls(const std::string& call) const;
    std::size_t Count(const std::string& call) const;
    // Every logged call as Text(), one per entry, for diagnostics.
    std::vector<std::string> CallTexts() const;
    void ClearLog();

    // --- state of the live device (the last one created) -----------------
    bool HasDevice() const;
    DWORD RenderState(D3DRENDERSTATETYPE state) const;
    DWORD TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    D3DMATRIX Transform(D3DTRANSFORMSTATETYPE type) const;
    D3DMATERIAL7 Material() const;
    D3DLIGHT7 Light(DWORD index) const;
    bool LightEnabled(DWORD index) const;
    IDirectDrawSurface7* Texture(DWORD stage) const;
    D3DVIEWPORT7 Viewport() const;
    IDirectDrawSurface7* RenderTarget() const;

    // --- objects ------------------------------------------------------------
    // Surfaces, clippers, DirectDraw objects and devices not yet released.
    int LiveSurfaces() const;
    int LiveObjects() const;
    // A small number naming a surface in the log (0 for null).
    static std::int64_t SurfaceId(IDirectDrawSurface7* surface);
    // Writes one pixel (in the surface's format, 2 or 4 bytes) of the live
    // device's render target; false without one.
    bool SetRenderTargetPixel(DWORD x, DWORD y, DWORD value);

private:
    std::unique_ptr<FakeDDrawDriver> driver;
    class DDrawDriver* previous = nullptr;
};

} // namespace Platform
