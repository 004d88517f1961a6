// The entry points, and the one place that picks the implementation behind
// them: the installed driver (a test's fake), else the OpenGL backing. It sits
// above the shared core and both backings, so none of them links upward.
#include "platform/ddraw/D3DDevice.h"
#include "platform/ddraw/DDrawDriver.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/ddraw/DDrawTesting.h"
#include "platform/ddraw/DirectDrawObject.h"
#include "platform/ddraw/PixelCodec.h"
#include "platform/ddraw/gl/GlDDrawDriver.h"

namespace Platform {

namespace {

DDrawDriver* ActiveDDrawDriver()
{
    DDrawDriver* d = InstalledDDrawDriver();
    return d ? d : OpenGlDDrawDriver();
}

} // namespace

HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags)
{
    DDrawDriver* driver = ActiveDDrawDriver();
    HRESULT hr = driver->Log().TakeFailure("DirectDrawEnumerateExA");
    if (hr == DD_OK && !callback)
        hr = DDERR_INVALIDPARAMS;
    if (driver->Recording()) {
        DDrawCall call;
        call.name = "DirectDrawEnumerateExA";
        call.args = {flags};
        call.result = hr;
        driver->Record(std::move(call));
    }
    if (hr != DD_OK)
        return hr;
    bool secondaries =
        (flags & (DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES)) != 0;
    for (DDrawAdapterInfo& a : driver->Adapters()) {
        if (!a.primary && !secondaries)
            continue;
        std::string description = a.description, name = a.name;
        GUID guid = a.guid;
        if (!callback(a.primary ? nullptr : &guid, description.data(), name.data(), context))
            break;
    }
    return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* guid, void** out, REFIID iid, void* outer)
{
    DDrawDriver* driver = ActiveDDrawDriver();
    HRESULT hr = driver->Log().TakeFailure("DirectDrawCreateEx");
    if (hr == DD_OK && (!out || outer || iid != IID_IDirectDraw7))
        hr = DDERR_INVALIDPARAMS;
    std::int64_t which = -1;
    DirectDrawObject* created = nullptr;
    if (hr == DD_OK) {
        std::vector<DDrawAdapterInfo> adapters = driver->Adapters();
        const DDrawAdapterInfo* found = nullptr;
        for (std::size_t i = 0; i < adapters.size() && !found; ++i)
            if (guid ? (!adapters[i].primary && adapters[i].guid == *guid) : adapters[i].primary) {
                found = &adapters[i];
                which = static_cast<std::int64_t>(i);
            }
        if (!found)
            hr = DDERR_INVALIDDIRECTDRAWGUID;
        else if (found->createResult != DD_OK)
            hr = found->createResult;
        else
            created = new DirectDrawObject(driver, *found);
    }
    if (out)
        *out = created ? static_cast<IDirectDraw7*>(created) : nullptr;
    if (driver->Recording()) {
        DDrawCall call;
        call.name = "DirectDrawCreateEx";
        call.args = {which};
        call.result = hr;
        driver->Record(std::move(call));
    }
    return hr;
}

bool ReadBackBufferPixels(std::vector<std::uint8_t>& out, DWORD& width, DWORD& height)
{
    DDrawDriver* driver = ActiveDDrawDriver();
    DDrawSurface* target = driver->device ? driver->device->Target() : nullptr;
    if (!target || !target->Pixels() || driver->ReadRenderTarget(target) != DD_OK)
        return false;
    width = target->Width();
    height = target->Height();
    out.resize(std::size_t(width) * height * 4);
    PixelCodec codec(target->Desc().ddpfPixelFormat);
    for (DWORD y = 0; y < height; ++y)
        for (DWORD x = 0; x < width; ++x) {
            Rgba8 c = codec.Unpack(codec.Read(target->Pixels() + y * target->Pitch() + x * codec.BytesPerPixel()));
            std::uint8_t* p = out.data() + (std::size_t(y) * width + x) * 4;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 0;
        }
    return true;
}

void InjectDeviceLoss(HRESULT testResult)
{
    ActiveDDrawDriver()->LoseDevice(testResult);
}

void EndDeviceLoss()
{
    ActiveDDrawDriver()->RegainDevice();
}

} // namespace Platform
