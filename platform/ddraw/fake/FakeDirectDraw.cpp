/*
 * Installs a DirectDraw driver that answers from a scripted adapter list and has its call log
 * switched on. Construction swaps the driver in and destruction puts the former one back, so
 * nested fakes must end in reverse order. In between, a test can script failures or a lost device,
 * run its code, and then read the log, the live counts and the state of the current device. The
 * state getters fall back to zero, null or default values when there is no device.
 */
#include "platform/ddraw/fake/FakeDirectDraw.h"

#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/PixelCodec.h"

namespace Platform {

// Holds a pointer to the list, not a copy, so edits to it show in the next Adapters call. The list
// must outlive the driver.
class FakeDDrawDriver : public DDrawDriver {
public:
    explicit FakeDDrawDriver(const std::vector<DDrawAdapterInfo>* script) : script(script) { log.SetRecording(true); }
    std::vector<DDrawAdapterInfo> Adapters() override { return *script; }

private:
    const std::vector<DDrawAdapterInfo>* script;
};

namespace {

// Null while the driver has no device; the getters below test for that before reading.
const D3DDeviceState* LiveState(FakeDDrawDriver* driver)
{
    return driver->device ? &driver->device->State() : nullptr;
}

} // namespace

FakeDirectDraw::FakeDirectDraw() : adapters{MakeStandardAdapter()}, driver(std::make_unique<FakeDDrawDriver>(&adapters))
{
    previous = InstallDDrawDriver(driver.get());
}

FakeDirectDraw::~FakeDirectDraw()
{
    // Runs before the driver member is destroyed, so the installed pointer does not outlive it.
    InstallDDrawDriver(previous);
}

std::vector<DDPIXELFORMAT> FakeDirectDraw::MakeStandardZFormats()
{
    return {MakeZFormat(16, 0), MakeZFormat(32, 0), MakeZFormat(32, 8)};
}

std::vector<DDPIXELFORMAT> FakeDirectDraw::MakeStandardTextureFormats()
{
    return {MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0),
            MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F, 0), MakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
            MakeRgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)};
}

// The hardware argument sets only the rasterization flag. Transform and lighting depends on the
// GUID, so a new name changes nothing but the texts.
D3DDeviceInfo FakeDirectDraw::MakeDevice(const GUID& guid, bool hardware, const std::string& name)
{
    D3DDeviceInfo d;
    d.name = name;
    d.description = name + " (fake)";
    d.desc.deviceGUID = guid;
    d.desc.dwDevCaps = hardware ? D3DDEVCAPS_HWRASTERIZATION : 0;
    if (guid == IID_IDirect3DTnLHalDevice)
        d.desc.dwDevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    d.desc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
    d.desc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_32;
    d.desc.dpcTriCaps.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_ANISOTROPY;
    d.desc.dwMaxTextureWidth = 2048;
    d.desc.dwMaxTextureHeight = 2048;
    d.desc.dwMaxAnisotropy = 4;
    d.desc.wMaxTextureBlendStages = 8;
    d.desc.wMaxSimultaneousTextures = 8;
    d.desc.dwMaxActiveLights = 8;
    d.zBufferFormats = MakeStandardZFormats();
    d.textureFormats = MakeStandardTextureFormats();
    return d;
}

DDrawAdapterInfo FakeDirectDraw::MakeStandardAdapter()
{
    DDrawAdapterInfo a;
    a.primary = true;
    a.description = "Fake display driver";
    a.name = "display";
    a.caps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    a.desktop = {1024, 768, 32, 60};
    // Five sizes at two depths give ten modes, all at 60 Hz; the desktop's 1024 x 768 at 32 bits
    // is one of them.
    const DWORD sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (const auto& s : sizes)
        for (DWORD bits : {16u, 32u})
            a.modes.push_back({s[0], s[1], bits, 60});
    a.devices = {MakeDevice(IID_IDirect3DRGBDevice, false, "RGB Emulation"),
                 MakeDevice(IID_IDirect3DRefDevice, false, "Reference Rasterizer"),
                 MakeDevice(IID_IDirect3DHALDevice, true, "Direct3D HAL"),
                 MakeDevice(IID_IDirect3DTnLHalDevice, true, "Direct3D T&L HAL")};
    return a;
}

// The name must match the one a method passes to TakeFailure, such as IDirectDraw7::CreateSurface.
void FakeDirectDraw::FailNext(const std::string& call, HRESULT result, int count)
{
    driver->Log().FailNext(call, result, count);
}

void FakeDirectDraw::FailAlways(const std::string& call, HRESULT result)
{
    driver->Log().FailNext(call, result, -1);
}

void FakeDirectDraw::ClearFailures()
{
    driver->Log().ClearFailures();
}

void FakeDirectDraw::LoseDevice(HRESULT testResult)
{
    driver->LoseDevice(testResult);
}

void FakeDirectDraw::RegainDevice()
{
    driver->RegainDevice();
}

std::vector<DDrawCall> FakeDirectDraw::Calls() const
{
    return driver->Log().Calls();
}

std::vector<DDrawCall> FakeDirectDraw::Calls(const std::string& call) const
{
    return driver->Log().Calls(call);
}

std::size_t FakeDirectDraw::Count(const std::string& call) const
{
    return driver->Log().Count(call);
}

std::vector<std::string> FakeDirectDraw::CallTexts() const
{
    std::vector<std::string> texts;
    for (const DDrawCall& c : driver->Log().Calls())
        texts.push_back(c.Text());
    return texts;
}

void FakeDirectDraw::ClearLog()
{
    driver->Log().Clear();
}

bool FakeDirectDraw::HasDevice() const
{
    return driver->device != nullptr;
}

// State 0, a state past the table and a missing device all give 0, so a test that expects 0 should
// also check HasDevice.
DWORD FakeDirectDraw::RenderState(D3DRENDERSTATETYPE state) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    return s && state > 0 && state < RENDER_STATE_COUNT ? s->renderStates[state] : 0;
}

DWORD FakeDirectDraw::TextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    return s && stage < MAX_TEXTURE_STAGES && type > 0 && type < STAGE_STATE_COUNT ? s->stageStates[stage][type] : 0;
}

D3DMATRIX FakeDirectDraw::Transform(D3DTRANSFORMSTATETYPE type) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    if (!s)
        return D3DMATRIX();
    if (type == D3DTRANSFORMSTATE_WORLD)
        return s->world;
    if (type == D3DTRANSFORMSTATE_VIEW)
        return s->view;
    if (type == D3DTRANSFORMSTATE_PROJECTION)
        return s->projection;
    // The texture types are consecutive, so TEXTURE3 minus TEXTURE0 gives index 3. Types not
    // handled here get a default matrix.
    if (type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7)
        return s->textureTransforms[type - D3DTRANSFORMSTATE_TEXTURE0];
    return D3DMATRIX();
}

D3DMATERIAL7 FakeDirectDraw::Material() const
{
    const D3DDeviceState* s = LiveState(driver.get());
    return s ? s->material : D3DMATERIAL7();
}

D3DLIGHT7 FakeDirectDraw::Light(DWORD index) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    if (!s)
        return D3DLIGHT7();
    // Looked up with find, so asking for a light that was not set gives a default one and adds no
    // entry.
    auto it = s->lights.find(index);
    return it == s->lights.end() ? D3DLIGHT7() : it->second;
}

bool FakeDirectDraw::LightEnabled(DWORD index) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    if (!s)
        return false;
    auto it = s->lightEnabled.find(index);
    return it != s->lightEnabled.end() && it->second;
}

// Adds no reference to the surface, so the caller must not release it.
IDirectDrawSurface7* FakeDirectDraw::Texture(DWORD stage) const
{
    const D3DDeviceState* s = LiveState(driver.get());
    return s && stage < MAX_TEXTURE_STAGES ? s->textures[stage] : nullptr;
}

D3DVIEWPORT7 FakeDirectDraw::Viewport() const
{
    const D3DDeviceState* s = LiveState(driver.get());
    return s ? s->viewport : D3DVIEWPORT7();
}

IDirectDrawSurface7* FakeDirectDraw::RenderTarget() const
{
    return driver->device ? driver->device->Target() : nullptr;
}

int FakeDirectDraw::LiveSurfaces() const
{
    return driver->LiveSurfaces();
}

// DirectDraw objects and clippers add themselves on construction and leave on destruction, so a
// missing Release shows here as a count that stays up.
int FakeDirectDraw::LiveObjects() const
{
    return driver->liveObjects.load();
}

// Matches the identifier that CreateSurface and CreateDevice record, including 0 for null. The
// surface must be a DDrawSurface.
std::int64_t FakeDirectDraw::SurfaceId(IDirectDrawSurface7* surface)
{
    return surface ? static_cast<DDrawSurface*>(surface)->Id() : 0;
}

// Takes a raw value already in the target's format and writes it without conversion. With no
// device, no pixels or a position outside the target it returns false and writes nothing.
bool FakeDirectDraw::SetRenderTargetPixel(DWORD x, DWORD y, DWORD value)
{
    DDrawSurface* target = driver->device ? driver->device->Target() : nullptr;
    if (!target || !target->Pixels() || x >= target->Width() || y >= target->Height())
        return false;
    PixelCodec codec(target->Desc().ddpfPixelFormat);
    // Rows are a pitch apart, which may exceed the width in bytes; at 16 bits, x = 3 lies 6 bytes
    // into its row.
    codec.Write(target->Pixels() + y * target->Pitch() + x * codec.BytesPerPixel(), value);
    target->Touch();
    return true;
}

} // namespace Platform
