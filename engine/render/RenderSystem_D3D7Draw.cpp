// What the Direct3D 7 render system does while its device exists: scene
// brackets, presentation, indexed drawing, factories, screen capture, the
// device-only defaults, the material and every cached state's device call.
#include <algorithm>
#include <cstring>

#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/IndexBuffer_D3D7.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/Camera_D3D7.h"
#include "engine/render/Light_D3D7.h"
#include "engine/render/Texture2D_D3D7.h"
#include "engine/render/VertexBuffer_D3D7.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Windowing.h"

namespace KestrelEngine {

using namespace Platform;

namespace {

// The result is passed straight to the device as a source or destination factor by UpdateBlend.
// The switch has no default, so a value outside the listed enumerators falls through to the final
// return and blends as zero.
DWORD MapBlend(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero: return D3DBLEND_ZERO;
    case BlendFactor::One: return D3DBLEND_ONE;
    case BlendFactor::DestColor: return D3DBLEND_DESTCOLOR;
    case BlendFactor::InvDestColor: return D3DBLEND_INVDESTCOLOR;
    case BlendFactor::SrcAlpha: return D3DBLEND_SRCALPHA;
    case BlendFactor::InvSrcAlpha: return D3DBLEND_INVSRCALPHA;
    case BlendFactor::DestAlpha: return D3DBLEND_DESTALPHA;
    case BlendFactor::InvDestAlpha: return D3DBLEND_INVDESTALPHA;
    case BlendFactor::SrcAlphaSat: return D3DBLEND_SRCALPHASAT;
    case BlendFactor::SrcColor: return D3DBLEND_SRCCOLOR;
    case BlendFactor::InvSrcColor: return D3DBLEND_INVSRCCOLOR;
    }
    return D3DBLEND_ZERO;
}

// Only Clamp is tested for; every other address mode becomes wrapping.
DWORD MapAddress(TextureAddress address)
{
    return address == TextureAddress::Clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
}

D3DCOLORVALUE ToColorValue(const Color& c)
{
    D3DCOLORVALUE v;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
    return v;
}

// Turns a colour channel into 0 to 255 by truncation, not rounding: 0.5 gives 127.5 and is stored
// as 127. Values outside 0 to 1 are clamped first, because converting an out-of-range float to an
// unsigned integer is undefined.
uint32_t PackChannel(float v)
{
    const float scaled = v * 255.0f;
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // as 0 and not in the cast below.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// Bits of a mask and where they start, for reading 16-bit pixels.
void MaskShape(DWORD mask, uint32_t& shift, uint32_t& bits)
{
    shift = 0;
    bits = 0;
    // An empty mask has no set bit to find, so the loop below would shift past the width of the
    // mask. Callers recognise this case by bits being 0.
    if (mask == 0) {
        return;
    }
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    // Counts the unbroken run of ones above shift. The range test comes first, so a mask reaching
    // bit 31 never causes a shift by 32. For 0xF800 the result is shift 11 and bits 5; for 0x07E0
    // it is shift 5 and bits 6.
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) {
        ++bits;
    }
}

// Widens one masked channel to 8 bits by scaling, so that the largest value of a narrow channel
// reaches 255 exactly. A channel the format lacks (mask 0) reads as 0, which also keeps the
// division below from dividing by zero.
uint8_t ExpandChannel(uint32_t pixel, DWORD mask)
{
    uint32_t shift, bits;
    MaskShape(mask, shift, bits);
    if (bits == 0) {
        return 0;
    }
    const uint32_t value = (pixel & mask) >> shift;
    // Shifting a 32-bit one by 32 is undefined, so a full-width mask gets its maximum spelled out.
    const uint32_t maximum = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    // Adding half the maximum rounds to nearest. With 5 bits, 16 gives (4080 + 15) / 31 = 132 and
    // 31 gives (7905 + 15) / 31 = 255. The product is taken in 64 bits because a wide channel
    // times 255 would overflow 32.
    return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255u + maximum / 2) / maximum);
}

} // namespace

// Alpha goes in the top byte, then red, green and blue. Red 1, green 0.5, blue 0 and alpha 1 give
// 0xFFFF7F00. PackChannel returns at most 255, so no channel can spill into its neighbour.
D3DCOLOR RenderSystem_D3D7::PackColor(const Color& color)
{
    return (PackChannel(color.a) << 24) | (PackChannel(color.r) << 16) | (PackChannel(color.g) << 8) |
           PackChannel(color.b);
}

// Without a device the call does nothing and reports nothing, so the Update methods that go
// through here need no device test of their own. The name only labels the log entry if the device
// refuses the state.
void RenderSystem_D3D7::SetRenderState(const char* name, D3DRENDERSTATETYPE state, DWORD value)
{
    if (device != nullptr) {
        CheckResult(name, device->SetRenderState(state, value));
    }
}

// Same rule as SetRenderState, for one texture stage. The stage number is not checked here; the
// Update methods compare it with the size of their own array before they read a value for it.
void RenderSystem_D3D7::SetStageState(const char* name, uint32_t stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (device != nullptr) {
        CheckResult(name, device->SetTextureStageState(stage, type, value));
    }
}

// --- scene and presentation -------------------------------------------------

void RenderSystem_D3D7::BeginScene()
{
    RenderSystem::BeginScene();
    if (device == nullptr) {
        return;
    }
    const char* name = "RenderSystem_D3D7::BeginScene";
    if (clearFlags != 0) {
        DWORD flags = 0;
        if (clearFlags & CLEAR_TARGET) {
            flags |= D3DCLEAR_TARGET;
        }
        if (clearFlags & CLEAR_ZBUFFER) {
            flags |= D3DCLEAR_ZBUFFER;
        }
        // Stencil is cleared along with whatever else is cleared, without a flag of its own. The
        // draw-once test in SetDefaultStates lets a pixel through only at stencil 0, so old counts
        // would keep the next frame from drawing there.
        if (hasStencilBuffer) {
            flags |= D3DCLEAR_STENCIL;
        }
        // No rectangles means the whole viewport is cleared. Depth 1.0 is the far end, which any
        // nearer pixel beats under the LESS comparison, and the last argument resets stencil to 0.
        CheckResult(name, device->Clear(0, nullptr, flags, PackColor(clearColor), 1.0f, 0));
    }
    HRESULT result = device->BeginScene();
    // Surface memory can be lost, for instance when the display mode changes. The surfaces are
    // restored and the scene is begun once more. A failed restore is only logged, so the second
    // attempt runs either way and its result is the one reported.
    if (result == DDERR_SURFACELOST) {
        CheckResult(name, directDraw->RestoreAllSurfaces());
        result = device->BeginScene();
    }
    CheckResult(name, result);
}

void RenderSystem_D3D7::EndScene()
{
    RenderSystem::EndScene();
    if (device == nullptr) {
        return;
    }
    HRESULT result = device->EndScene();
    // The restore's result replaces the original one, so a lost surface that comes back is not
    // logged. Unlike in BeginScene, the call is not repeated.
    if (result == DDERR_SURFACELOST) {
        result = directDraw->RestoreAllSurfaces();
    }
    CheckResult("RenderSystem_D3D7::EndScene", result);
}

void RenderSystem_D3D7::SwapBuffers()
{
    RenderSystem::SwapBuffers();
    if (!deviceReady || primarySurface == nullptr || backBuffer == nullptr) {
        return;
    }
    HRESULT result;
    if (window->IsFullscreen()) {
        // Exchanges the front and back surfaces without copying. DDFLIP_WAIT keeps trying while
        // the hardware is still busy, and DDFLIP_NOVSYNC is added only when v_vsync is off.
        result = primarySurface->Flip(nullptr, DDFLIP_WAIT | (videoSettings->v_vsync ? 0 : DDFLIP_NOVSYNC));
    } else {
        const HWND hwnd = window->GetHandle();
        RECT client;
        GetClientRect(hwnd, &client);
        // The primary surface covers the desktop, so the blit needs screen coordinates, while
        // GetClientRect gives client ones that start at 0, 0. Both corners are converted: an 800 x
        // 600 client area whose corner is at 100, 50 on screen gives the target 100, 50, 900, 650.
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(hwnd, &topLeft);
        ClientToScreen(hwnd, &bottomRight);
        RECT target{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        // A blit, unlike a flip, does not wait for the display by itself, so the wait for the
        // start of the vertical blank has to come just before it.
        if (videoSettings->v_vsync) {
            directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        }
        // The null source rectangle takes the whole back buffer, which is stretched if the client
        // area has another size.
        result = primarySurface->Blt(&target, backBuffer, nullptr, DDBLT_WAIT, nullptr);
    }
    // The surfaces are restored for the next frame; this one is not presented again.
    if (result == DDERR_SURFACELOST) {
        CheckResult("RenderSystem_D3D7::SwapBuffers", directDraw->RestoreAllSurfaces());
    }
}

// --- drawing ---------------------------------------------------------------

void RenderSystem_D3D7::DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                                             uint32_t primitiveCount)
{
    RenderSystem::DrawIndexedPrimitive(strip, indices, vertices, primitiveCount);
    if (indices == nullptr || vertices == nullptr) {
        return;
    }
    // Both buffers are applied before the device and count tests, so this happens even when
    // nothing is drawn afterwards.
    vertices->Apply();
    indices->Apply();
    if (device == nullptr || primitiveCount == 0) {
        return;
    }
    // Never let the device read past either buffer, whatever the caller asks.
    const uint64_t wanted =
        strip ? static_cast<uint64_t>(primitiveCount) + 2 : static_cast<uint64_t>(primitiveCount) * 3;
    // A strip of n triangles uses n + 2 indices and a list uses 3n: 10 triangles take 12 or 30.
    // The product is formed in 64 bits, since a count such as 1,500,000,000 times 3 would wrap in
    // 32 bits and slip under the capacity limit.
    const DWORD indexCount = static_cast<DWORD>(std::min<uint64_t>(wanted, indices->GetCapacity()));
    const uint64_t referenced = static_cast<uint64_t>(indices->GetMinIndex()) + indices->GetIndexRange();
    // The vertex pointer passed below is the start of the array, so the count must include the
    // vertices before the lowest index. A minimum index of 100 with a range of 50 asks for 150
    // vertices, cut down to what the buffer holds.
    const DWORD vertexCount = static_cast<DWORD>(std::min<uint64_t>(referenced, vertices->GetVertexCount()));
    if (indexCount == 0 || vertexCount == 0) {
        return;
    }
    const D3DPRIMITIVETYPE type = strip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST;
    // The device functions take non-const pointers, hence the casts. Vertices and indices are
    // handed over as plain memory with each call.
    void* vertexData = const_cast<uint8_t*>(vertices->GetData());
    void* indexData = const_cast<void*>(indices->GetData());
    HRESULT result;
    // The index width decides both the device call and the pointer type. Choosing the wrong branch
    // would make the device read two 16-bit indices as one, or split a 32-bit index in two.
    if (indices->IsWide()) {
        result = device->DrawIndexedPrimitive32(type, vertices->GetVertexFormat(), vertexData, vertexCount,
                                                static_cast<DWORD*>(indexData), indexCount, 0);
    } else {
        result = device->DrawIndexedPrimitive(type, vertices->GetVertexFormat(), vertexData, vertexCount,
                                              static_cast<WORD*>(indexData), indexCount, 0);
    }
    CheckResult("RenderSystem_D3D7::DrawIndexedPrimitive", result);
}

// --- factories ---------------------------------------------------------------

VertexBuffer* RenderSystem_D3D7::CreateVertexBuffer(bool dynamic, bool colored, uint32_t vertexCount)
{
    return new VertexBuffer_D3D7(this, dynamic, colored, vertexCount);
}

// The copying forms pass on the source but not this render system, unlike the form that starts
// from a vertex count. As with the other factories, the new object is returned as a raw pointer
// and not recorded here.
VertexBuffer* RenderSystem_D3D7::CreateVertexBuffer(bool dynamic, bool colored, const VertexBuffer& source)
{
    return new VertexBuffer_D3D7(dynamic, colored, source);
}

VertexBuffer* RenderSystem_D3D7::CreateVertexBuffer(const VertexBuffer& source)
{
    return new VertexBuffer_D3D7(source);
}

IndexBuffer* RenderSystem_D3D7::CreateIndexBuffer(bool dynamic, uint32_t indexCount)
{
    return new IndexBuffer_D3D7(this, dynamic, indexCount);
}

IndexBuffer* RenderSystem_D3D7::CreateIndexBuffer(bool dynamic, const IndexBuffer& source)
{
    return new IndexBuffer_D3D7(dynamic, source);
}

IndexBuffer* RenderSystem_D3D7::CreateIndexBuffer(const IndexBuffer& source)
{
    return new IndexBuffer_D3D7(source);
}

Camera* RenderSystem_D3D7::CreateCamera(int32_t projectionType)
{
    return new Camera_D3D7(this, projectionType);
}

// UpdateTexture casts cached textures to Texture2D_D3D7 without a check, so this factory must keep
// returning that class or one derived from it.
Texture2D* RenderSystem_D3D7::CreateTexture(TextureManager* manager, const std::string& key, Image* diffuse,
                                            Image* opacity, bool mipMapping)
{
    return new Texture2D_D3D7(log, config, manager, this, key, diffuse, opacity, mipMapping);
}

Light* RenderSystem_D3D7::CreateLight(int32_t lightIndex)
{
    return new Light_D3D7(log, this, lightIndex);
}

// --- screen capture ----------------------------------------------------------

void RenderSystem_D3D7::CaptureScreen(Image& out)
{
    // Without an active mode the picture is created with size 0 x 0, and the test inside the try
    // block then takes the failure path.
    const ModeInfo* mode = GetActiveMode();
    const uint32_t width = mode != nullptr ? mode->width : 0;
    const uint32_t height = mode != nullptr ? mode->height : 0;
    const DWORD surfaceBits = backBufferDesc.ddpfPixelFormat.dwRGBBitCount;
    // A 32-bit back buffer gives a 32-bit picture with alpha; 16 and 24 bits both give a 24-bit
    // picture.
    out.Create(log, width, height, surfaceBits == 32 ? 32 : 24);

    IDirectDrawSurface7* temporary = nullptr;
    // Each Error thrown in this block is caught at its end, so a failed capture does not reach the
    // caller as an exception but as a plain white picture.
    try {
        if (directDraw == nullptr || backBuffer == nullptr || mode == nullptr) {
            throw Error("Error creating temporary surface!");
        }
        // Starting from the back buffer's description gives the copy the same size and pixel
        // format. The capabilities are reset because those of a back buffer do not fit a plain
        // offscreen surface, and system memory lets the processor read the pixels directly.
        DDSURFACEDESC2 desc = backBufferDesc;
        desc.dwSize = sizeof(DDSURFACEDESC2);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.lpSurface = nullptr;
        desc.ddsCaps = DDSCAPS2();
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        if (FAILED(directDraw->CreateSurface(&desc, &temporary, nullptr)) || temporary == nullptr) {
            temporary = nullptr;
            throw Error("Error creating temporary surface!");
        }
        temporary->Blt(nullptr, backBuffer, nullptr, 0, nullptr);
        DDSURFACEDESC2 locked;
        locked.dwSize = sizeof(DDSURFACEDESC2);
        if (FAILED(temporary->Lock(nullptr, &locked, DDLOCK_READONLY | DDLOCK_WAIT, nullptr)) ||
            locked.lpSurface == nullptr) {
            throw Error("Error creating temporary surface!");
        }
        // The picture's size comes from the mode and not from the surface, so a smaller surface
        // would be read past its end. The surface is unlocked here because the handler below only
        // releases it.
        if (locked.dwWidth < width || locked.dwHeight < height) {
            temporary->Unlock(nullptr);
            throw Error("Error creating temporary surface!");
        }
        const auto* base = static_cast<const uint8_t*>(locked.lpSurface);
        // If the lock reports no bit count, the back buffer's depth decides how the pixels are
        // read.
        const DWORD bits =
            locked.ddpfPixelFormat.dwRGBBitCount != 0 ? locked.ddpfPixelFormat.dwRGBBitCount : surfaceBits;
        const uint32_t outBytes = out.GetBitsPerPixel() / 8;
        uint8_t* target = out.GetData();
        // The picture's rows run bottom-up, the surface's top-down.
        for (uint32_t k = 0; k < height; ++k) {
            // Rows are found through lPitch because a surface row may be longer than its pixels.
            // With a height of 480, k = 0 reads surface row 479 and k = 479 reads row 0. The
            // target pointer simply runs on from one row to the next.
            const uint8_t* row = base + static_cast<int64_t>(height - 1 - k) * locked.lPitch;
            for (uint32_t x = 0; x < width; ++x, target += outBytes) {
                if (bits == 32) {
                    const uint8_t* p = row + static_cast<size_t>(x) * 4;
                    target[0] = p[0];
                    target[1] = p[1];
                    target[2] = p[2];
                    // Alpha is stored inverted: a surface byte of 0 becomes 255 in the picture,
                    // and 255 becomes 0.
                    target[3] = static_cast<uint8_t>(255 - p[3]);
                } else if (bits == 24) {
                    std::memcpy(target, row + static_cast<size_t>(x) * 3, 3);
                } else {
                    // 16 bits: widened in the same byte order as a 32-bit surface.
                    uint16_t pixel;
                    // Copying the two bytes avoids reading them through a pointer of another type.
                    std::memcpy(&pixel, row + static_cast<size_t>(x) * 2, 2);
                    const DDPIXELFORMAT& format = locked.ddpfPixelFormat;
                    // The locked surface's own masks are used, so 5-5-5 and 5-6-5 layouts both
                    // work. With 5-6-5 masks, pixel 0xF800 becomes blue 0, green 0, red 255.
                    target[0] = ExpandChannel(pixel, format.dwBBitMask);
                    target[1] = ExpandChannel(pixel, format.dwGBitMask);
                    target[2] = ExpandChannel(pixel, format.dwRBitMask);
                }
            }
        }
        temporary->Unlock(nullptr);
        temporary->Release();
        temporary = nullptr;
    } catch (const Error&) {
        // Covers failures after the surface was created. The pointer is still null if creation
        // itself failed, and it is cleared after the normal release, so the surface is released
        // once.
        if (temporary != nullptr) {
            temporary->Release();
        }
        out.Fill(Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

// --- defaults and material ---------------------------------------------------

void RenderSystem_D3D7::SetDefaultStates()
{
    RenderSystem::SetDefaultStates();
    const char* name = "RenderSystem_D3D7::SetDefaultStates";
    for (uint32_t stage = 0; stage < textureUnitCount; ++stage) {
        // Makes the stage use two transformed coordinates; without it the matrix sent by
        // UpdateTextureMatrix would have no effect.
        SetStageState(name, stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // All stages read the first coordinate set, so vertices need only one.
        SetStageState(name, stage, D3DTSS_TEXCOORDINDEX, 0);
        SetStageState(name, stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        SetStageState(name, stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetStageState(name, stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Alpha is texture times diffuse in the first stage. Later stages leave it as it is, so
        // further textures change the colour but not the transparency.
        SetStageState(name, stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    }
    SetRenderState(name, D3DRENDERSTATE_COLORVERTEX, TRUE);
    // With lighting on, the vertex colour stands in for the material's diffuse and ambient
    // colours; SetMaterial supplies them for vertices without one.
    SetRenderState(name, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    SetRenderState(name, D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    SetRenderState(name, D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    if (hasStencilBuffer) {
        // Draw-once: a pixel passes while its stencil is 0 and becomes 1.
        SetRenderState(name, D3DRENDERSTATE_STENCILFUNC, D3DCMP_EQUAL);
        SetRenderState(name, D3DRENDERSTATE_STENCILREF, 0);
        SetRenderState(name, D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFFu);
        SetRenderState(name, D3DRENDERSTATE_STENCILFAIL, D3DSTENCILOP_KEEP);
        // A pixel hidden by depth keeps its stencil value, so it does not use up its one turn.
        SetRenderState(name, D3DRENDERSTATE_STENCILZFAIL, D3DSTENCILOP_KEEP);
        // Only a pixel at 0 can pass, so the count goes from 0 to 1 and no further until the next
        // clear. The test takes effect once UpdateStencil enables it.
        SetRenderState(name, D3DRENDERSTATE_STENCILPASS, D3DSTENCILOP_INCR);
    }
}

// Nothing is stored here: without a device the values are dropped, and the caller has to set them
// again once there is one.
void RenderSystem_D3D7::SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular,
                                    const Color& emissive, float power)
{
    if (device == nullptr) {
        return;
    }
    D3DMATERIAL7 material;
    material.dcvDiffuse = ToColorValue(diffuse);
    material.dcvAmbient = ToColorValue(ambient);
    material.dcvSpecular = ToColorValue(specular);
    material.dcvEmissive = ToColorValue(emissive);
    material.dvPower = power;
    CheckResult("RenderSystem_D3D7::SetMaterial", device->SetMaterial(&material));
}

// --- cached states -----------------------------------------------------------

void RenderSystem_D3D7::UpdateProjectionMatrix()
{
    if (device == nullptr) {
        return;
    }
    D3DMATRIX m;
    for (int k = 0; k < 16; ++k) {
        // Copied in storage order, with no transposing: element 6 goes to row 1, column 2.
        m.m[k / 4][k % 4] = projectionMatrix[k];
    }
    CheckResult("RenderSystem_D3D7::UpdateProjectionMatrix", device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m));
}

void RenderSystem_D3D7::UpdateViewMatrix()
{
    if (device == nullptr) {
        return;
    }
    // The engine looks down the other z than the device.
    D3DMATRIX m;
    for (int k = 0; k < 16; ++k) {
        const bool thirdColumn = k % 4 == 2;
        // Negating elements 2, 6, 10 and 14 flips the sign of the resulting view-space z and
        // leaves x and y alone. A z offset of -5 in element 14 reaches the device as 5.
        m.m[k / 4][k % 4] = thirdColumn ? -viewMatrix[k] : viewMatrix[k];
    }
    CheckResult("RenderSystem_D3D7::UpdateViewMatrix", device->SetTransform(D3DTRANSFORMSTATE_VIEW, &m));
}

void RenderSystem_D3D7::UpdateWorldMatrix()
{
    if (device == nullptr) {
        return;
    }
    // Column-vector engine matrix -> row-vector device matrix.
    D3DMATRIX m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The indices are swapped, which transposes the matrix: elements 3, 7 and 11 land in
            // the fourth row, where the device expects the translation. The view and projection
            // matrices are copied without this swap.
            m.m[row][column] = worldMatrix[column * 4 + row];
        }
    }
    CheckResult("RenderSystem_D3D7::UpdateWorldMatrix", device->SetTransform(D3DTRANSFORMSTATE_WORLD, &m));
}

void RenderSystem_D3D7::UpdateAmbientColor()
{
    SetRenderState("RenderSystem_D3D7::UpdateAmbientColor", D3DRENDERSTATE_AMBIENT, PackColor(ambientColor));
}

void RenderSystem_D3D7::UpdateAlphaBlend()
{
    SetRenderState("RenderSystem_D3D7::UpdateAlphaBlend", D3DRENDERSTATE_ALPHABLENDENABLE, alphaBlend ? 1 : 0);
}

// Both factors are sent together, even if only one changed. The device uses them only while
// UpdateAlphaBlend has blending switched on.
void RenderSystem_D3D7::UpdateBlend()
{
    SetRenderState("RenderSystem_D3D7::UpdateBlend", D3DRENDERSTATE_SRCBLEND, MapBlend(sourceBlend));
    SetRenderState("RenderSystem_D3D7::UpdateBlend", D3DRENDERSTATE_DESTBLEND, MapBlend(destinationBlend));
}

void RenderSystem_D3D7::UpdateTexture(uint32_t stage)
{
    if (device == nullptr || stage >= textures.size()) {
        return;
    }
    // Every texture in the cache was made by this render system.
    auto* texture = static_cast<Texture2D_D3D7*>(textures[stage]);
    // A null surface unbinds the stage, so an empty slot does not leave the previous texture in
    // use.
    IDirectDrawSurface7* surface = texture != nullptr ? texture->GetSurface() : nullptr;
    CheckResult("RenderSystem_D3D7::UpdateTexture", device->SetTexture(stage, surface));
}

void RenderSystem_D3D7::UpdateMaxTextureAnisotropy(uint32_t stage)
{
    if (stage >= maxTextureAnisotropy.size()) {
        return;
    }
    SetStageState("RenderSystem_D3D7::UpdateMaxTextureAnisotropy", stage, D3DTSS_MAXANISOTROPY,
                  static_cast<DWORD>(maxTextureAnisotropy[stage]));
}

void RenderSystem_D3D7::UpdateTextureFilter(uint32_t stage)
{
    if (stage >= textureFilter.size()) {
        return;
    }
    DWORD magnification, minification, mip;
    switch (textureFilter[stage]) {
    case TextureFilter::LinearMipmap:
        // Anisotropic filtering is chosen by the global setting, while its strength comes from the
        // per-stage value that UpdateMaxTextureAnisotropy sends.
        if (videoSettings->r_texture_anisotropy > 1) {
            magnification = D3DTFG_ANISOTROPIC;
            minification = D3DTFN_ANISOTROPIC;
        } else {
            magnification = D3DTFG_LINEAR;
            minification = D3DTFN_LINEAR;
        }
        mip = D3DTFP_LINEAR;
        break;
    case TextureFilter::Linear:
        magnification = D3DTFG_LINEAR;
        minification = D3DTFN_LINEAR;
        // Without a mip filter the device samples only the largest level, even if the texture has
        // more.
        mip = D3DTFP_NONE;
        break;
    case TextureFilter::Point:
        magnification = D3DTFG_POINT;
        minification = D3DTFN_POINT;
        mip = D3DTFP_NONE;
        break;
    // An unlisted filter leaves the stage as it was; going on would send three variables that were
    // never set.
    default: return;
    }
    const char* name = "RenderSystem_D3D7::UpdateTextureFilter";
    SetStageState(name, stage, D3DTSS_MAGFILTER, magnification);
    SetStageState(name, stage, D3DTSS_MINFILTER, minification);
    SetStageState(name, stage, D3DTSS_MIPFILTER, mip);
}

void RenderSystem_D3D7::UpdateTextureAdressU(uint32_t stage)
{
    if (stage < textureAddressU.size()) {
        SetStageState("RenderSystem_D3D7::UpdateTextureAdressU", stage, D3DTSS_ADDRESSU,
                      MapAddress(textureAddressU[stage]));
    }
}

void RenderSystem_D3D7::UpdateTextureAdressV(uint32_t stage)
{
    if (stage < textureAddressV.size()) {
        SetStageState("RenderSystem_D3D7::UpdateTextureAdressV", stage, D3DTSS_ADDRESSV,
                      MapAddress(textureAddressV[stage]));
    }
}

void RenderSystem_D3D7::UpdateTextureMatrix(uint32_t stage)
{
    if (device == nullptr || stage >= textureTransform.size()) {
        return;
    }
    // Two-element coordinates are fed as (u, v, 1): offsets sit in the third row.
    const std::array<float, 4>& t = textureTransform[stage];
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    // The first two values scale and the last two shift. With t = {2, 1, 0.5, 0}, u = 0.25 becomes
    // 0.25 * 2 + 0.5 = 1.0 and v is unchanged.
    m.m[0][0] = t[0];
    m.m[1][1] = t[1];
    m.m[2][0] = t[2];
    m.m[2][1] = t[3];
    // The texture transform constants are consecutive, so adding the stage number selects the
    // right one.
    const auto type = static_cast<D3DTRANSFORMSTATETYPE>(D3DTRANSFORMSTATE_TEXTURE0 + static_cast<int32_t>(stage));
    CheckResult("RenderSystem_D3D7::UpdateTextureMatrix", device->SetTransform(type, &m));
}

// Any value other than the two winding orders draws both sides.
void RenderSystem_D3D7::UpdateCullMode()
{
    DWORD value = D3DCULL_NONE;
    if (cullMode == CullMode::Clockwise) {
        value = D3DCULL_CW;
    } else if (cullMode == CullMode::CounterClockwise) {
        value = D3DCULL_CCW;
    }
    SetRenderState("RenderSystem_D3D7::UpdateCullMode", D3DRENDERSTATE_CULLMODE, value);
}

void RenderSystem_D3D7::UpdateLighting()
{
    SetRenderState("RenderSystem_D3D7::UpdateLighting", D3DRENDERSTATE_LIGHTING, lighting ? 1 : 0);
}

void RenderSystem_D3D7::UpdateNormalizeNormals()
{
    SetRenderState("RenderSystem_D3D7::UpdateNormalizeNormals", D3DRENDERSTATE_NORMALIZENORMALS,
                   normalizeNormals ? 1 : 0);
}

void RenderSystem_D3D7::UpdateZ()
{
    SetRenderState("RenderSystem_D3D7::UpdateZ", D3DRENDERSTATE_ZENABLE, zTest ? 1 : 0);
}

// Depth writing also needs the depth test: the device writes no depth while UpdateZ has it
// switched off.
void RenderSystem_D3D7::UpdateZWrite()
{
    SetRenderState("RenderSystem_D3D7::UpdateZWrite", D3DRENDERSTATE_ZWRITEENABLE, zWrite ? 1 : 0);
}

// Enabling this starts the draw-once rule, whose comparison and operations SetDefaultStates sets
// only if there is a stencil buffer.
void RenderSystem_D3D7::UpdateStencil()
{
    SetRenderState("RenderSystem_D3D7::UpdateStencil", D3DRENDERSTATE_STENCILENABLE, stencil ? 1 : 0);
}

} // namespace KestrelEngine
