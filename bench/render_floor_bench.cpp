// The floor of the renderer: a bare loop on the platform layer that only
// clears and presents a 1024x768 back buffer (offscreen unless a display is
// asked for). Frames per second, and OpenGL calls per frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "platform/ddraw/DDrawDriverInfo.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/win32/SdlBridge.h"

namespace {

using namespace Platform;

// A hidden window carries a DirectDraw device with a primary surface, an offscreen back buffer and
// an attached depth buffer. Each iteration clears the back buffer, opens and closes an empty scene
// and copies the result to the primary, so what is measured is the cost of a frame with nothing
// drawn. Set-up and release happen outside the loop, in the same function.
constexpr DWORD WIDTH = 1024;
constexpr DWORD HEIGHT = 768;

void RenderFloor(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The library may call this function several times while it settles on an iteration count, so
    // video is started only if it isn't running yet.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    HWND hwnd = window ? RegisterSdlWindow(window) : nullptr;
    // Everything starts as null, so the release code at the end can tell what was created,
    // wherever set-up stopped.
    void* out = nullptr;
    IDirectDraw7* dd = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr, *z = nullptr;
    IDirect3DDevice7* device = nullptr;
    bool ok = hwnd && SUCCEEDED(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
    if (ok) {
        dd = static_cast<IDirectDraw7*>(out);
        DDSURFACEDESC2 pd;
        pd.dwFlags = DDSD_CAPS;
        pd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        DDSURFACEDESC2 bd;
        bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        bd.dwWidth = WIDTH;
        bd.dwHeight = HEIGHT;
        // The back buffer is a plain offscreen surface and not part of a flip chain, which is why
        // a frame is presented with Blt.
        bd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        DDSURFACEDESC2 zd;
        zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        zd.dwWidth = WIDTH;
        zd.dwHeight = HEIGHT;
        zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
        zd.ddpfPixelFormat = MakeZFormat(32, 8);
        void* d3dOut = nullptr;
        // The chain stops at the first failure, and each step relies on those before it. The
        // device is created on the back buffer before the depth surface exists, so the render
        // target is set again once that is attached.
        ok = SUCCEEDED(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL)) &&
             SUCCEEDED(dd->CreateSurface(&pd, &primary, nullptr)) &&
             SUCCEEDED(dd->CreateSurface(&bd, &back, nullptr)) &&
             SUCCEEDED(dd->QueryInterface(IID_IDirect3D7, &d3dOut)) &&
             SUCCEEDED(
                 (d3d = static_cast<IDirect3D7*>(d3dOut))->CreateDevice(IID_IDirect3DTnLHalDevice, back, &device)) &&
             SUCCEEDED(dd->CreateSurface(&zd, &z, nullptr)) && SUCCEEDED(back->AddAttachedSurface(z)) &&
             SUCCEEDED(device->SetRenderTarget(back, 0));
    }
    if (!ok) {
        state.SkipWithError("could not create the device");
    } else {
        // Taken after set-up, so the calls made while creating the device are not counted.
        std::uint64_t calls = GlCallCount();
        DWORD colour = 0;
        for (auto _ : state) {
            // Gives each frame a different clear colour from the last: 0x010203, then 0x020406,
            // and so on, with the mask keeping the sum within 24 bits.
            colour = (colour + 0x010203) & 0xFFFFFF;
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u | colour, 1,
                          0);
            device->BeginScene();
            device->EndScene();
            primary->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // 6,000 calls over 500 frames give 12 per frame. The lower bound of 1 prevents a division
        // by zero.
        state.counters["gl_calls_per_frame"] = static_cast<double>(GlCallCount() - calls) /
                                               static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    }
    // Also reached when set-up failed. The device goes before the surfaces it draws to, the
    // DirectDraw object after everything made from it, and the window is unregistered before it is
    // destroyed.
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

// With real time selected, the fps counter is a rate over wall time, not over the processor time
// of this thread.
BENCHMARK(RenderFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
