/*
 * Implements a Direct3D 7 device that validates calls, stores the accepted state and logs calls
 * with their results, leaving real drawing to virtual hooks. The state setters share one path:
 * take a planned failure from the driver's log, check the arguments, store the value, announce it
 * through Changed, then record. Each check runs only while the result is still DD_OK, so the first
 * error wins and a refused setter leaves the state as it was. Draws and EndScene need a successful
 * BeginScene first, while SetRenderTarget is refused inside a scene.
 */
#include "platform/ddraw/D3DDevice.h"

#include <algorithm>
#include <atomic>

#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/PixelCodec.h"

namespace Platform {

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Flattens the matrix row by row, so element [r][c] lands at index r * 4 + c; the translation in
// row 3 ends up at 12 to 14.
std::vector<float> MatrixValues(const D3DMATRIX& m)
{
    std::vector<float> v;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            v.push_back(m.m[r][c]);
    return v;
}

void AddColour(std::vector<float>& v, const D3DCOLORVALUE& c)
{
    v.insert(v.end(), {c.r, c.g, c.b, c.a});
}

} // namespace

D3DDevice::D3DDevice(DDrawDriver* driver, const D3DDeviceInfo& info, DDrawSurface* target, HWND window)
    : driver(driver), info(info), target(target), window(window)
{
    // The device keeps its own reference on the target until the destructor or SetRenderTarget
    // gives it up. Its own count starts at 1, which belongs to whoever created it.
    target->AddRef();
    ++driver->liveObjects;
    SetDefaults();
}

D3DDevice::~D3DDevice()
{
    // Bound textures each hold a reference taken in SetTexture, and it has to be given back here
    // or those surfaces would outlive the device.
    for (DDrawSurface*& t : state.textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    target->Release();
    --driver->liveObjects;
    // The driver may already point to another device, so its pointer is cleared only when it still
    // names this one.
    if (driver->device == this)
        driver->device = nullptr;
}

// Fills in the state a new device starts with, using the target for its size and depth buffer. It
// runs in the constructor, where a virtual call cannot reach a derived class, so a backing is not
// told of these values through Changed.
void D3DDevice::SetDefaults()
{
    DWORD* rs = state.renderStates;
    // Depth testing starts on only if the target already has a depth surface attached at this
    // moment.
    rs[D3DRENDERSTATE_ZENABLE] = target->AttachedZ() ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRENDERSTATE_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRENDERSTATE_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRENDERSTATE_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_LIGHTING] = TRUE;
    rs[D3DRENDERSTATE_COLORVERTEX] = TRUE;
    rs[D3DRENDERSTATE_LOCALVIEWER] = TRUE;
    rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    for (DWORD s = 0; s < MAX_TEXTURE_STAGES; ++s) {
        DWORD* ss = state.stageStates[s];
        // Only stage 0 is active at first: it multiplies the texture colour with the current
        // colour and takes alpha from the texture alone. Stages 1 to 7 start disabled, and each
        // stage reads the texture coordinate set of its own number.
        ss[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ss[D3DTSS_TEXCOORDINDEX] = s;
        ss[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        ss[D3DTSS_MINFILTER] = D3DTFN_POINT;
        ss[D3DTSS_MIPFILTER] = D3DTFP_NONE;
        ss[D3DTSS_MAXANISOTROPY] = 1;
        ss[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        state.textureTransforms[s] = Identity();
    }
    state.world = state.view = state.projection = Identity();
    state.viewport.dwWidth = target->Width();
    state.viewport.dwHeight = target->Height();
    state.viewport.dvMaxZ = 1.0f;
}

void D3DDevice::Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result,
                       std::initializer_list<float> values, std::vector<std::uint32_t> data)
{
    // Tested before the braced floats are turned into a vector, so a call costs no allocation
    // while recording is off.
    if (!driver->Recording())
        return;
    Record(name, args, result, std::vector<float>(values), std::move(data));
}

void D3DDevice::Record(const char* name, std::initializer_list<std::int64_t> args, HRESULT result,
                       std::vector<float> values, std::vector<std::uint32_t> data)
{
    // Tested again because SetTransform, SetMaterial and SetLight come straight here with a ready
    // vector.
    if (!driver->Recording())
        return;
    DDrawCall call;
    call.name = name;
    call.args = args;
    call.values = std::move(values);
    call.data = std::move(data);
    call.result = result;
    driver->Record(std::move(call));
}

// Offers no other interface: the output pointer is cleared, if there is one, and the request is
// refused whatever the id.
HRESULT D3DDevice::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return DDERR_INVALIDOBJECT;
}

ULONG D3DDevice::AddRef()
{
    return ++refs;
}

ULONG D3DDevice::Release()
{
    ULONG left = --refs;
    // Logged before the delete, since Record reads the driver pointer of this object. The log
    // entry carries the count that is left, so 0 marks the release that destroys the device.
    Record("IDirect3DDevice7::Release", {static_cast<std::int64_t>(left)}, DD_OK);
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3DDevice::GetCaps(D3DDEVICEDESC7* out)
{
    // A planned failure is taken before the arguments are looked at, so it is used up even by a
    // call that would have been refused anyway.
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::GetCaps");
    if (hr == DD_OK && !out)
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK)
        *out = info.desc;
    Record("IDirect3DDevice7::GetCaps", {}, hr);
    return hr;
}

HRESULT D3DDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::EnumTextureFormats");
    if (hr == DD_OK && !callback)
        hr = DDERR_INVALIDPARAMS;
    // Recorded before the callbacks run, so device calls made from inside the callback appear
    // after this one in the log.
    Record("IDirect3DDevice7::EnumTextureFormats", {}, hr);
    if (hr != DD_OK)
        return hr;
    for (const DDPIXELFORMAT& f : info.textureFormats) {
        // The callback gets a writable pointer, so it is given a copy and cannot alter the
        // device's own format list. A cancel ends the loop early but still counts as success.
        DDPIXELFORMAT copy = f;
        if (callback(&copy, context) == D3DENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT D3DDevice::SetViewport(D3DVIEWPORT7* viewport)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetViewport");
    if (hr == DD_OK && !viewport)
        hr = DDERR_INVALIDPARAMS;
    // The rectangle must be non-empty and lie within the target, with depths ordered inside 0 to
    // 1. The sums are made in 64 bits because they could wrap in 32: x = 0xFFFFFFFF with width 2
    // would come out as 1 and pass.
    if (hr == DD_OK && (viewport->dwWidth == 0 || viewport->dwHeight == 0 ||
                        std::uint64_t(viewport->dwX) + viewport->dwWidth > target->Width() ||
                        std::uint64_t(viewport->dwY) + viewport->dwHeight > target->Height() || viewport->dvMinZ < 0 ||
                        viewport->dvMaxZ > 1 || viewport->dvMinZ > viewport->dvMaxZ))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        state.viewport = *viewport;
        Changed(DIRTY_VIEWPORT);
    }
    if (viewport)
        Record("IDirect3DDevice7::SetViewport", {viewport->dwX, viewport->dwY, viewport->dwWidth, viewport->dwHeight},
               hr, {viewport->dvMinZ, viewport->dvMaxZ});
    else
        Record("IDirect3DDevice7::SetViewport", {}, hr);
    return hr;
}

HRESULT D3DDevice::SetRenderTarget(IDirectDrawSurface7* newTarget, DWORD flags)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetRenderTarget");
    auto* surface = static_cast<DDrawSurface*>(newTarget);
    if (hr == DD_OK && (!surface || !surface->IsRenderTarget()))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && inScene)
        hr = D3DERR_SCENE_IN_SCENE;
    if (hr == DD_OK) {
        // The new surface is referenced before the old one is released. If both are the same
        // surface, the reverse order could drop its last reference and destroy it while it is
        // being set.
        surface->AddRef();
        target->Release();
        target = surface;
        // The old viewport may not fit the new surface, so it is reset to cover the whole of it.
        // Callers who want a smaller viewport must set it again after changing the target.
        state.viewport = D3DVIEWPORT7();
        state.viewport.dwWidth = target->Width();
        state.viewport.dwHeight = target->Height();
        state.viewport.dvMaxZ = 1.0f;
        Changed(DIRTY_TARGET | DIRTY_VIEWPORT | DIRTY_RENDER);
    }
    Record("IDirect3DDevice7::SetRenderTarget", {surface ? surface->Id() : 0, flags}, hr);
    return hr;
}

HRESULT D3DDevice::Clear(DWORD rectCount, D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::Clear");
    // Rectangles may be left out only when their count is 0, and flags must name at least one of
    // the target, depth and stencil bits and nothing else.
    if (hr == DD_OK && ((rectCount && !rects) || (flags & ~7u) || !(flags & 7u)))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !target->AttachedZ())
        hr = DDERR_INVALIDPARAMS;
    // AttachedZ can be used without a null test here: a stencil clear with no depth surface has
    // already failed in the check above, which stops this condition at hr.
    if (hr == DD_OK && (flags & D3DCLEAR_STENCIL) && !(target->AttachedZ()->Desc().ddpfPixelFormat.dwStencilBitDepth))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK && target->Lost())
        hr = DDERR_SURFACELOST;
    if (hr == DD_OK)
        hr = DoClear(rectCount ? std::vector<D3DRECT>(rects, rects + rectCount) : std::vector<D3DRECT>{}, flags, color,
                     z, stencil);
    Record("IDirect3DDevice7::Clear", {rectCount, flags, color, stencil}, hr, {z});
    return hr;
}

// The base version fills only colour memory and ignores depth and stencil values. Without the
// target flag or pixel memory it does nothing and still reports success.
HRESULT D3DDevice::DoClear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR color, float, DWORD)
{
    if (!(flags & D3DCLEAR_TARGET) || !target->Pixels())
        return DD_OK;
    PixelCodec codec(target->Desc().ddpfPixelFormat);
    Rgba8 c;
    // The colour is packed as ARGB: 0x80FF4020 gives a = 0x80, r = 0xFF, g = 0x40 and b = 0x20. It
    // is converted to the target's format once, before the loops.
    c.a = static_cast<std::uint8_t>(color >> 24);
    c.r = static_cast<std::uint8_t>(color >> 16);
    c.g = static_cast<std::uint8_t>(color >> 8);
    c.b = static_cast<std::uint8_t>(color);
    DWORD value = codec.Pack(c);
    const D3DVIEWPORT7& vp = state.viewport;
    std::vector<D3DRECT> areas = rects;
    // No rectangles means the whole viewport, not the whole surface.
    if (areas.empty()) {
        D3DRECT whole;
        whole.x1 = static_cast<LONG>(vp.dwX);
        whole.y1 = static_cast<LONG>(vp.dwY);
        whole.x2 = static_cast<LONG>(vp.dwX + vp.dwWidth);
        whole.y2 = static_cast<LONG>(vp.dwY + vp.dwHeight);
        areas.push_back(whole);
    }
    for (const D3DRECT& r : areas) {
        // Each rectangle is cut to the viewport, with right and bottom edges exclusive. In a
        // viewport 640 wide starting at 0, a rectangle from 600 to 700 fills columns 600 to 639.
        // One that lies fully outside gets x2 <= x1 or y2 <= y1, so the loops write nothing.
        LONG x1 = std::max<LONG>(r.x1, static_cast<LONG>(vp.dwX));
        LONG y1 = std::max<LONG>(r.y1, static_cast<LONG>(vp.dwY));
        LONG x2 = std::min<LONG>(r.x2, static_cast<LONG>(vp.dwX + vp.dwWidth));
        LONG y2 = std::min<LONG>(r.y2, static_cast<LONG>(vp.dwY + vp.dwHeight));
        for (LONG y = y1; y < y2; ++y)
            for (LONG x = x1; x < x2; ++x)
                codec.Write(target->Pixels() + y * target->Pitch() + x * codec.BytesPerPixel(), value);
    }
    target->Touch();
    return DD_OK;
}

HRESULT D3DDevice::BeginScene()
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::BeginScene");
    if (hr == DD_OK && inScene)
        hr = D3DERR_SCENE_IN_SCENE;
    if (hr == DD_OK && target->Lost())
        hr = DDERR_SURFACELOST;
    if (hr == DD_OK)
        hr = DoBeginScene();
    // The scene counts as open only once the hook has succeeded; after a failure the caller may
    // try BeginScene again and must not call EndScene.
    if (hr == DD_OK)
        inScene = true;
    Record("IDirect3DDevice7::BeginScene", {}, hr);
    return hr;
}

HRESULT D3DDevice::EndScene()
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::EndScene");
    if (hr == DD_OK && !inScene)
        hr = D3DERR_SCENE_NOT_IN_SCENE;
    if (hr == DD_OK) {
        // The scene is closed before the outcome is known, so a lost target or a failing hook
        // still lets the next BeginScene through. A planned failure skips this block and leaves
        // the scene open.
        inScene = false;
        hr = target->Lost() ? DDERR_SURFACELOST : DoEndScene();
    }
    Record("IDirect3DDevice7::EndScene", {}, hr);
    return hr;
}

HRESULT D3DDevice::SetRenderState(D3DRENDERSTATETYPE type, DWORD value)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetRenderState");
    // The type is used directly as an array index, so it must stay between 1 and
    // RENDER_STATE_COUNT - 1. The value itself is not checked, and setting the same value again
    // still marks the state as changed.
    if (hr == DD_OK && (type <= 0 || type >= RENDER_STATE_COUNT))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        state.renderStates[type] = value;
        Changed(DIRTY_RENDER);
    }
    Record("IDirect3DDevice7::SetRenderState", {type, value}, hr);
    return hr;
}

HRESULT D3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetTextureStageState");
    if (hr == DD_OK && (stage >= MAX_TEXTURE_STAGES || type <= 0 || type >= STAGE_STATE_COUNT))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        state.stageStates[stage][type] = value;
        Changed(DIRTY_STAGES);
    }
    Record("IDirect3DDevice7::SetTextureStageState", {stage, type, value}, hr);
    return hr;
}

HRESULT D3DDevice::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetTransform");
    // Stays null for a transform the device does not keep, which the check below turns into an
    // invalid-parameter error.
    D3DMATRIX* slot = nullptr;
    if (type == D3DTRANSFORMSTATE_WORLD)
        slot = &state.world;
    else if (type == D3DTRANSFORMSTATE_VIEW)
        slot = &state.view;
    else if (type == D3DTRANSFORMSTATE_PROJECTION)
        slot = &state.projection;
    else if (type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7)
        slot = &state.textureTransforms[type - D3DTRANSFORMSTATE_TEXTURE0];
    if (hr == DD_OK && (!slot || !matrix))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        *slot = *matrix;
        // Lights are given in world space through the view alone: a new
        // world matrix leaves them where they are.
        Changed(type >= D3DTRANSFORMSTATE_TEXTURE0 ? DIRTY_STAGES
                : type == D3DTRANSFORMSTATE_VIEW   ? DIRTY_TRANSFORMS | DIRTY_LIGHTS
                                                   : DIRTY_TRANSFORMS);
    }
    // The matrix is logged even when the call is refused, and flattened only while recording, so
    // normal runs do not build the vector.
    Record("IDirect3DDevice7::SetTransform", {type}, hr,
           matrix && driver->Recording() ? MatrixValues(*matrix) : std::vector<float>{});
    return hr;
}

HRESULT D3DDevice::SetMaterial(D3DMATERIAL7* material)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetMaterial");
    if (hr == DD_OK && !material)
        hr = DDERR_INVALIDPARAMS;
    std::vector<float> values;
    if (material && driver->Recording()) {
        AddColour(values, material->dcvDiffuse);
        AddColour(values, material->dcvAmbient);
        AddColour(values, material->dcvSpecular);
        AddColour(values, material->dcvEmissive);
        values.push_back(material->dvPower);
    }
    if (hr == DD_OK) {
        state.material = *material;
        Changed(DIRTY_MATERIAL);
    }
    Record("IDirect3DDevice7::SetMaterial", {}, hr, std::move(values));
    return hr;
}

HRESULT D3DDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetTexture");
    auto* surface = static_cast<DDrawSurface*>(texture);
    if (hr == DD_OK && stage >= MAX_TEXTURE_STAGES)
        hr = DDERR_INVALIDPARAMS;
    // A null texture is valid and empties the stage. Any other must have been created as a texture
    // and have pixels.
    if (hr == DD_OK && surface && (!(surface->Caps() & DDSCAPS_TEXTURE) || !surface->HasPixels()))
        hr = DDERR_INVALIDPARAMS;
    if (hr == DD_OK) {
        // Referenced before the old one is released, so binding the texture that is already on
        // this stage cannot destroy it.
        if (surface)
            surface->AddRef();
        if (state.textures[stage])
            state.textures[stage]->Release();
        state.textures[stage] = surface;
        Changed(DIRTY_STAGES);
    }
    Record("IDirect3DDevice7::SetTexture", {stage, surface ? surface->Id() : 0}, hr);
    return hr;
}

HRESULT D3DDevice::SetLight(DWORD index, D3DLIGHT7* light)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::SetLight");
    if (hr == DD_OK && !light)
        hr = DDERR_INVALIDPARAMS;
    std::vector<float> values;
    if (light && driver->Recording()) {
        AddColour(values, light->dcvDiffuse);
        AddColour(values, light->dcvSpecular);
        AddColour(values, light->dcvAmbient);
        values.insert(values.end(), {light->dvPosition.x, light->dvPosition.y, light->dvPosition.z,
                                     light->dvDirection.x, light->dvDirection.y, light->dvDirection.z, light->dvRange,
                                     light->dvFalloff, light->dvAttenuation0, light->dvAttenuation1,
                                     light->dvAttenuation2, light->dvTheta, light->dvPhi});
    }
    if (hr == DD_OK) {
        // Lights are kept in a map, so indices need not be consecutive and have no upper limit
        // here. Setting a light does not enable it, and replacing one leaves its enabled flag
        // alone.
        state.lights[index] = *light;
        Changed(DIRTY_LIGHTS);
    }
    Record("IDirect3DDevice7::SetLight", {index, light ? light->dltType : 0}, hr, std::move(values));
    return hr;
}

HRESULT D3DDevice::LightEnable(DWORD index, BOOL enable)
{
    HRESULT hr = driver->Log().TakeFailure("IDirect3DDevice7::LightEnable");
    if (hr == DD_OK) {
        // As on the device: enabling a light never set gives the default light.
        if (enable && !state.lights.count(index)) {
            D3DLIGHT7 l;
            l.dltType = D3DLIGHT_DIRECTIONAL;
            l.dcvDiffuse = {1, 1, 1, 0};
            l.dvDirection = {0, 0, 1};
            state.lights[index] = l;
        }
        state.lightEnabled[index] = enable != FALSE;
        Changed(DIRTY_LIGHTS);
    }
    Record("IDirect3DDevice7::LightEnable", {index, enable}, hr);
    return hr;
}

namespace {

// Starts at 1 while a device's remembered generation starts at 0, so the first draw of a device
// can never match its empty cache.
std::atomic<std::uint64_t> indexGeneration{1};

template <typename Index>
std::uint32_t Largest(const Index* indices, DWORD count)
{
    Index largest = 0;
    for (DWORD i = 0; i < count; ++i)
        largest = indices[i] > largest ? indices[i] : largest;
    return largest;
}

} // namespace

// Must be called after index memory is rewritten in place. Address, width and count stay the same
// then, so LargestIndex would go on returning the old maximum and Draw would check against it. The
// counter is shared, so this makes every device scan again.
void NoteIndicesChanged()
{
    indexGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t D3DDevice::LargestIndex(const void* indices, bool wide, DWORD indexCount)
{
    // The relaxed order makes the counter itself atomic but does not order the index writes around
    // it; threads that share index memory need their own synchronisation.
    const std::uint64_t generation = indexGeneration.load(std::memory_order_relaxed);
    if (indices == checkedIndices && wide == checkedWide && indexCount == checkedCount &&
        generation == checkedGeneration)
        return checkedLargest;
    checkedIndices = indices;
    checkedWide = wide;
    checkedCount = indexCount;
    checkedGeneration = generation;
    checkedLargest = wide ? Largest(static_cast<const DWORD*>(indices), indexCount)
                          : Largest(static_cast<const WORD*>(indices), indexCount);
    return checkedLargest;
}

// Common path of both indexed draws; name selects the planned failure and labels the log entry,
// and wide tells 32-bit indices from 16-bit ones.
HRESULT D3DDevice::Draw(const char* name, D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                        const void* indices, bool wide, DWORD indexCount, DWORD flags)
{
    HRESULT hr = driver->Log().TakeFailure(name);
    if (hr == DD_OK && !inScene)
        hr = D3DERR_SCENE_NOT_IN_SCENE;
    if (hr == DD_OK && (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN))
        hr = D3DERR_INVALIDPRIMITIVETYPE;
    // Only two vertex layouts are accepted: position, normal and one texture coordinate set, with
    // or without a diffuse colour.
    if (hr == DD_OK && vertexFormat != (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) &&
        vertexFormat != (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1))
        hr = D3DERR_INVALIDVERTEXFORMAT;
    if (hr == DD_OK && (!vertices || !indices || vertexCount == 0))
        hr = DDERR_INVALIDPARAMS;
    std::vector<std::uint32_t> copied;
    if (indices && driver->Recording()) {
        // The recording fake checks and keeps every index of every draw.
        for (DWORD i = 0; i < indexCount; ++i) {
            std::uint32_t index = wide ? static_cast<const DWORD*>(indices)[i] : static_cast<const WORD*>(indices)[i];
            // An index equal to vertexCount is already out of range: with 4 vertices, index 3
            // passes and 4 fails. The loop goes on after a bad index so the log holds the complete
            // list, and an earlier error is not replaced.
            if (index >= vertexCount && hr == DD_OK)
                hr = D3DERR_INVALIDCALL;
            copied.push_back(index);
        }
    } else if (indices && hr == DD_OK && indexCount > 0) {
        // Every index must name a given vertex: the draw reads nothing else.
        // The largest index is found once per change of the index memory.
        if (LargestIndex(indices, wide, indexCount) >= vertexCount)
            hr = D3DERR_INVALIDCALL;
    }
    if (hr == DD_OK && target->Lost())
        hr = DDERR_SURFACELOST;
    // A draw with no indices is valid, and it succeeds without reaching the hook.
    if (hr == DD_OK && indexCount > 0)
        hr = DoDraw(type, vertexFormat, vertices, vertexCount, indices, wide, indexCount);
    Record(name, {type, vertexFormat, vertexCount, indexCount, flags}, hr, {}, std::move(copied));
    return hr;
}

HRESULT D3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                        WORD* indices, DWORD indexCount, DWORD flags)
{
    return Draw("IDirect3DDevice7::DrawIndexedPrimitive", type, vertexFormat, vertices, vertexCount, indices, false,
                indexCount, flags);
}

HRESULT D3DDevice::DrawIndexedPrimitive32(D3DPRIMITIVETYPE type, DWORD vertexFormat, void* vertices, DWORD vertexCount,
                                          DWORD* indices, DWORD indexCount, DWORD flags)
{
    return Draw("IDirect3DDevice7::DrawIndexedPrimitive32", type, vertexFormat, vertices, vertexCount, indices, true,
                indexCount, flags);
}

} // namespace Platform
