// DirectDraw 7 and Direct3D 7 as the rendering code calls them: the entry
// points, the five interfaces and nothing else. Two implementations serve
// them: the OpenGL backing (the default) and the recording fake that tests
// install (FakeDirectDraw.h).
//
// Provides: driver enumeration and creation, display modes (synthesised by
// the backing), cooperative levels, primary/back/Z/texture/staging surfaces
// in CPU memory with Lock/Unlock/Blt/Flip, mip chains, clippers, one
// hardware transform-and-lighting device with fixed-function render,
// texture-stage and transform state, materials, lights, clears and indexed
// triangles (16- and 32-bit indices). Does not provide: palettes, overlays,
// colour keys, GDI device contexts, vertex buffers, real display mode changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw/DDrawResults.h"
#include "platform/ddraw/DDrawTypes.h"

namespace Platform {

class IDirectDrawSurface7;
class IDirectDrawClipper;
class IDirect3DDevice7;

// The reference-counting part shared by every interface here.
class IDDrawUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    // Returns the references left; the object is gone at 0.
    virtual ULONG Release() = 0;

protected:
    virtual ~IDDrawUnknown() = default;
};

class IDirectDraw7 : public IDDrawUnknown {
public:
    virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                                     LPDDENUMMODESCALLBACK2 callback) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* out) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, void* event) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    // DD_OK, DDERR_WRONGMODE (the desktop mode changed), or another failure:
    // the device is lost for now.
    virtual HRESULT TestCooperativeLevel() = 0;
};

class IDirectDrawClipper : public IDDrawUnknown {
public:
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
};

class IDirectDrawSurface7 : public IDDrawUnknown {
public:
    // Adds a reference to the surface it returns.
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) = 0;
    virtual HRESULT AddAttachedSurface(IDirectDrawSurface7* surface) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* out) = 0;
    // Null rectangles mean the whole surface; stretching is allowed.
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) = 0;
    virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
    // The rectangle must be null (whole surface); fills lpSurface and lPitch.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
};

class IDirect3D7 : public IDDrawUnknown {
public:
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) = 0;
    virtual HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    virtual HRESULT CreateDevice(REFCLSID device, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** out) = 0;
};

class IDirect3DDevice7 : public IDDrawUnknown {
public:
    virtual HRESULT GetCaps(D3DDEVICEDESC7* out) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    virtual HRESULT SetViewport(D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) = 0;
    virtual HRESULT Clear(DWORD rectCount, D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(D3DMATERIAL7* material) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    virtual HRESULT SetLight(DWORD index, D3DLIGHT7* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    // Vertices are read from vertices[0 .. vertexCount - 1] in the layout
    // of vertexFormat (0x112 or 0x152).
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                         WORD* indices, DWORD indexCount, DWORD flags) = 0;
    // The same draw with 32-bit indices (buffers of more than 65535).
    virtual HRESULT DrawIndexedPrimitive32(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                           DWORD* indices, DWORD indexCount, DWORD flags) = 0;
};

// Calls callback once per driver: the primary display driver first, with a
// null GUID. A callback answering FALSE stops the walk.
HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags);

// iid must be IID_IDirectDraw7; outer must be null.
HRESULT DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer);

// Reads the picture last drawn into the back buffer of the live device:
// width * height pixels, 4 bytes each in the order B, G, R, 0, top row first.
// False when there is no device or the call is not on the rendering thread.
bool ReadBackBufferPixels(std::vector<std::uint8_t>& out, DWORD& width, DWORD& height);

// Not a Windows call: switches the OpenGL backing's own state caches (on at
// start). Off, every clear and draw sends all of its state, so a fault in the
// backing's delta checks shows in the picture. The fake keeps no such cache.
void SetBackingStateCaching(bool enabled);
bool BackingStateCaching();

// Not a Windows call: index memory that draws read was written (an index
// buffer was unlocked). Devices check a draw's indices against its vertex
// count once per such change, not on every draw of the same indices.
void NoteIndicesChanged();

// Not a Windows call: memory that keeps its vertices or indices from draw to
// draw (a static buffer). The backing may draw from a copy on its own side;
// keep the memory again after every change, and forget it before freeing.
void KeepDrawMemory(const void* memory, std::size_t bytes);
void ForgetDrawMemory(const void* memory);

} // namespace Platform
