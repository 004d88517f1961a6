// A small window, DirectDraw object, back buffer, Z buffer and device on
// the OpenGL backing, with helpers to draw and to read the picture back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/win32/SdlBridge.h"

namespace Platform {
namespace testing {

// Eight floats, 32 bytes, handed to the device as raw memory. The member order has to stay
// position, normal, texture coordinates, because that is the order PLAIN_FVF promises.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// The colour sits between the normal and the texture coordinates, where the vertex format puts the
// diffuse component. The extra four bytes make it 36 long, and Draw tells the two layouts apart by
// that size.
struct ColouredVertex {
    float x, y, z, nx, ny, nz;
    std::uint32_t colour; // 0xAARRGGBB
    float u, v;
};

// D3DFVF_XYZ means untransformed positions, so vertices still pass through the device's transforms
// and viewport.
constexpr DWORD PLAIN_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD COLOURED_FVF = PLAIN_FVF | D3DFVF_DIFFUSE;

inline D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

// Owns one reference to each interface it holds. The constructor gives up at the first failure and
// leaves the rest null, so a caller has to test `ready` before using the device.
class GlDeviceHarness {
public:
    // zBits 0: no Z buffer.
    explicit GlDeviceHarness(DWORD width = 64, DWORD height = 48, DWORD zBits = 32, DWORD stencilBits = 8)
        : width(width), height(height)
    {
        // Starts video only if nothing did so before. The destructor leaves it running, so one
        // harness after another can use it.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("ddraw test", 0, 0, static_cast<int>(width), static_cast<int>(height),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            return;
        // DirectDraw takes a window handle, so the SDL window is registered to get one. The
        // destructor undoes the registration before it destroys the window.
        hwnd = RegisterSdlWindow(window);
        void* out = nullptr;
        if (FAILED(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr)))
            return;
        dd = static_cast<IDirectDraw7*>(out);
        // The cooperative level has to be set before surfaces are created. DDSCL_NORMAL keeps this
        // windowed, with no mode change.
        if (FAILED(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL | DDSCL_FPUPRESERVE)))
            return;
        DDSURFACEDESC2 pd;
        pd.dwFlags = DDSD_CAPS;
        pd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (FAILED(dd->CreateSurface(&pd, &primary, nullptr)))
            return;
        // A separate offscreen surface, not part of a flip chain with the primary.
        // DDSCAPS_3DDEVICE is what lets it serve as a render target.
        DDSURFACEDESC2 bd;
        bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        bd.dwWidth = width;
        bd.dwHeight = height;
        bd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        if (FAILED(dd->CreateSurface(&bd, &back, nullptr)))
            return;
        void* d3dOut = nullptr;
        if (FAILED(dd->QueryInterface(IID_IDirect3D7, &d3dOut)))
            return;
        d3d = static_cast<IDirect3D7*>(d3dOut);
        if (FAILED(d3d->CreateDevice(IID_IDirect3DTnLHalDevice, back, &device)))
            return;
        // The depth buffer is attached after the device was made, so the same render target is set
        // once more to make the device take notice of it.
        if (zBits) {
            DDSURFACEDESC2 zd;
            zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            zd.dwWidth = width;
            zd.dwHeight = height;
            zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
            zd.ddpfPixelFormat = MakeZFormat(zBits, stencilBits);
            // The order of the conditions matters: attaching needs the created surface, and
            // setting the target needs the attachment. After a failure here the destructor still
            // releases `z`, as the member already holds it.
            if (FAILED(dd->CreateSurface(&zd, &z, nullptr)) || FAILED(back->AddAttachedSurface(z)) ||
                FAILED(device->SetRenderTarget(back, 0)))
                return;
        }
        // The viewport spans the whole surface with a far depth of 1. A clear is bounded by it as
        // well as a draw.
        D3DVIEWPORT7 vp;
        vp.dwWidth = width;
        vp.dwHeight = height;
        vp.dvMaxZ = 1;
        if (FAILED(device->SetViewport(&vp)))
            return;
        // Direct3D 7 starts with lighting on and counter-clockwise culling. Turning both off lets
        // vertex colours through unchanged and shows triangles of either winding.
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        // Set last, so true means that every step above succeeded, the depth buffer included if
        // one was asked for.
        ready = true;
    }

    // Lets go in roughly the reverse order of creation: the device before the surfaces it renders
    // to, the window after all that depends on it. The null checks cover a constructor that
    // stopped early.
    ~GlDeviceHarness()
    {
        if (device)
            device->Release();
        if (z)
            z->Release();
        if (back)
            back->Release();
        if (primary)
            primary->Release();
        if (d3d)
            d3d->Release();
        if (dd)
            dd->Release();
        if (hwnd)
            UnregisterSdlWindow(hwnd);
        if (window)
            SDL_DestroyWindow(window);
    }

    // Returns a reference the caller has to release, or null if the surface can't be created.
    // `topLevel` holds either one value for a solid texture or w * h values; further mip levels
    // are not written here.
    IDirectDrawSurface7* MakeTexture(DWORD w, DWORD h, const DDPIXELFORMAT& format, DWORD mipLevels,
                                     const std::vector<std::uint32_t>& topLevel)
    {
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddpfPixelFormat = format;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        // A mip chain needs the count flag and both extra caps together. With `mipLevels` 0 or 1 a
        // plain single surface is made.
        if (mipLevels > 1) {
            d.dwFlags |= DDSD_MIPMAPCOUNT;
            d.dwMipMapCount = mipLevels;
            d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        }
        IDirectDrawSurface7* t = nullptr;
        if (FAILED(dd->CreateSurface(&d, &t, nullptr)))
            return nullptr;
        Fill(t, topLevel);
        return t;
    }

    // Writes 32-bit values (or their low 16 bits) row by row, top first.
    static void Fill(IDirectDrawSurface7* s, const std::vector<std::uint32_t>& pixels)
    {
        DDSURFACEDESC2 d;
        // Lock fills `d` with the real size, pitch and format, on which the loop below relies.
        // ASSERT_EQ leaves the function by a plain return, so a method using it has to return
        // void.
        ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        DWORD bytes = d.ddpfPixelFormat.dwRGBBitCount / 8;
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                // One value stands for every pixel. Otherwise the vector has to hold at least
                // width * height values, as the index is not checked.
                std::uint32_t v = pixels.size() == 1 ? pixels[0] : pixels[y * d.dwWidth + x];
                // Rows are stepped by lPitch, which may be larger than width * bytes. For a 16-bit
                // format `bytes` is 2, so the low half of the value is copied on a little-endian
                // machine.
                std::memcpy(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch + x * bytes, &v, bytes);
            }
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    }

    // A new back buffer (and Z buffer, if there was one) of another size as
    // the render target, as a mode change makes; the old ones are released.
    bool Resize(DWORD newWidth, DWORD newHeight)
    {
        // The new surfaces are built and accepted by the device before the old ones are let go, so
        // until then the harness keeps its previous buffers and size.
        DDSURFACEDESC2 bd;
        bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        bd.dwWidth = newWidth;
        bd.dwHeight = newHeight;
        bd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        IDirectDrawSurface7* newBack = nullptr;
        IDirectDrawSurface7* newZ = nullptr;
        if (FAILED(dd->CreateSurface(&bd, &newBack, nullptr)))
            return false;
        if (z) {
            DDSURFACEDESC2 zd;
            // Reading the old description carries its pixel format over, so the new buffer has the
            // same depth and stencil bits. Flags, size and caps are then set anew for creation.
            if (FAILED(z->GetSurfaceDesc(&zd)))
                return false;
            zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            zd.dwWidth = newWidth;
            zd.dwHeight = newHeight;
            zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
            if (FAILED(dd->CreateSurface(&zd, &newZ, nullptr)) || FAILED(newBack->AddAttachedSurface(newZ))) {
                if (newZ)
                    newZ->Release();
                newBack->Release();
                return false;
            }
        }
        // The new depth buffer is already attached at this point, so the device gets both with one
        // call.
        if (FAILED(device->SetRenderTarget(newBack, 0))) {
            if (newZ)
                newZ->Release();
            newBack->Release();
            return false;
        }
        back->Release();
        if (z)
            z->Release();
        back = newBack;
        z = newZ;
        width = newWidth;
        height = newHeight;
        // The old viewport was sized for the old target. If only this call fails the result is
        // false although the new buffers are already in place.
        D3DVIEWPORT7 vp;
        vp.dwWidth = width;
        vp.dwHeight = height;
        vp.dvMaxZ = 1;
        return SUCCEEDED(device->SetViewport(&vp));
    }

    // Copies one colour (0x00RRGGBB) over the whole back buffer from the CPU.
    void WriteBack(std::uint32_t colour)
    {
        // A system-memory surface as large as the back buffer is filled and then copied across, so
        // the pixels arrive by a blit and not by a clear or a draw.
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = width;
        d.dwHeight = height;
        d.ddpfPixelFormat = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface7* source = nullptr;
        ASSERT_EQ(dd->CreateSurface(&d, &source, nullptr), DD_OK);
        // The one-element list takes the solid-colour path of Fill.
        Fill(source, {colour});
        EXPECT_EQ(back->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        source->Release();
    }

    // A count of 0 without rectangles means the whole viewport. Depth goes to 1 and stencil to 0,
    // and the default flags presume a depth buffer with stencil bits.
    void Clear(D3DCOLOR colour, DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)
    {
        ASSERT_EQ(device->Clear(0, nullptr, flags, colour, 1.0f, 0), DD_OK);
    }

    template <typename V>
    void Draw(const std::vector<V>& vertices, const std::vector<WORD>& indices,
              D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST)
    {
        // Chosen by size alone: 36 bytes means coloured, anything else counts as Vertex. V
        // therefore has to be one of these two types.
        DWORD fvf = sizeof(V) == sizeof(ColouredVertex) ? COLOURED_FVF : PLAIN_FVF;
        ASSERT_EQ(device->BeginScene(), DD_OK);
        ASSERT_EQ(device->DrawIndexedPrimitive(type, fvf, const_cast<V*>(vertices.data()),
                                               static_cast<DWORD>(vertices.size()), const_cast<WORD*>(indices.data()),
                                               static_cast<DWORD>(indices.size()), 0),
                  DD_OK);
        ASSERT_EQ(device->EndScene(), DD_OK);
    }

    // A quad over the whole view in clip space at depth z, as two triangles.
    static std::vector<Vertex> Quad(float z, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1)
    {
        // Corners run top left, top right, bottom left, bottom right, with v = 0 at the top so
        // that the first texture row is seen uppermost. The same order also serves as the strip 0,
        // 1, 2, 3.
        return {{x0, y1, z, 0, 0, -1, 0, 0},
                {x1, y1, z, 0, 0, -1, 1, 0},
                {x0, y0, z, 0, 0, -1, 0, 1},
                {x1, y0, z, 0, 0, -1, 1, 1}};
    }
    static std::vector<ColouredVertex> ColouredQuad(float z, std::uint32_t colour)
    {
        std::vector<ColouredVertex> out;
        for (const Vertex& v : Quad(z))
            out.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, colour, v.u, v.v});
        return out;
    }
    // Both triangles run clockwise on the screen: top left, top right, bottom left, then bottom
    // left, top right, bottom right. The cull mode cases depend on this winding.
    static std::vector<WORD> QuadIndices() { return {0, 1, 2, 2, 1, 3}; }

    // The back buffer through a system-memory copy: 0x00RRGGBB, top row first.
    std::vector<std::uint32_t> Read()
    {
        std::vector<std::uint32_t> out;
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = width;
        d.dwHeight = height;
        d.ddpfPixelFormat = MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface7* copy = nullptr;
        if (FAILED(dd->CreateSurface(&d, &copy, nullptr)))
            return out;
        // The same `d` that described the copy is refilled by Lock, which supplies the pointer and
        // pitch. A failed blit or lock yields an empty vector.
        if (SUCCEEDED(copy->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr)) &&
            SUCCEEDED(copy->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
            for (DWORD y = 0; y < height; ++y)
                for (DWORD x = 0; x < width; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
                    out.push_back(v);
                }
            copy->Unlock(nullptr);
        }
        copy->Release();
        return out;
    }
    // Copies the whole back buffer on every call, so use Read once when several pixels are wanted.
    // After a failed Read, `at` throws; an x beyond the width is not caught and lands in a later
    // row.
    std::uint32_t Pixel(DWORD x, DWORD y) { return Read().at(y * width + x); }

    bool ready = false;
    // The size of the current back buffer. Resize updates it, and Read and WriteBack size their
    // surfaces by it.
    DWORD width, height;
    SDL_Window* window = nullptr;
    HWND hwnd = nullptr;
    IDirectDraw7* dd = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    // Null when the harness was made without depth; Resize goes by this to decide whether a new
    // one is needed.
    IDirectDrawSurface7* z = nullptr;
    IDirect3DDevice7* device = nullptr;
};

// Each channel of a 0x??RRGGBB value within the tolerance of the expected one.
inline ::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
{
    // The shifts pick red, green and blue; the top byte is ignored, so expected values may carry
    // any alpha. With a tolerance of 3, 0x80 matches 0x7F but not 0x7C.
    for (int shift : {16, 8, 0}) {
        int a = (actual >> shift) & 255, e = (expected >> shift) & 255;
        if (a - e > tolerance || e - a > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%06X is not near 0x%06X", unsigned(actual & 0xFFFFFF),
                          unsigned(expected & 0xFFFFFF));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testing
} // namespace Platform
