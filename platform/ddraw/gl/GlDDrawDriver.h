// The OpenGL backing of DirectDraw 7 / Direct3D 7: one primary adapter with
// synthesised display modes (640x480, 800x600, 1024x768 and larger 4:3 modes
// up to the desktop, at 16 and 32 bits, plus the desktop's own), one hardware
// transform-and-lighting device, fullscreen as desktop fullscreen with the
// picture scaled (the display mode never changes), surfaces in CPU memory.
//
// Cannot do: light range cut-off and the spot light's inner cone (OpenGL's
// fixed function has neither; spots use a hard outer cone), fog, palettes,
// overlays, colour keys; the back buffer keeps no alpha (destination alpha
// reads 1, as on a 32-bit display without alpha).
#pragma once

#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/gl/GlContext.h"

namespace Platform {

class GlDDrawDriver : public DDrawDriver {
public:
    std::vector<DDrawAdapterInfo> Adapters() override;
    D3DDevice* NewDevice(DirectDrawObject* owner, const D3DDeviceInfo& info, DDrawSurface* target) override;
    HRESULT OnCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Present(DDrawSurface* source, bool vsync) override;
    HRESULT ReadRenderTarget(DDrawSurface* target) override;
    HRESULT WriteRenderTarget(DDrawSurface* target) override;
    void OnSurfaceDestroyed(DDrawSurface* surface) override;
    void OnDirectDrawDestroyed() override;

    GlContext& Context() { return context; }

private:
    GlContext context;
};

// The process's backing (made on first use).
DDrawDriver* OpenGlDDrawDriver();

} // namespace Platform
