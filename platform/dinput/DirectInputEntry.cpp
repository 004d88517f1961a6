// DirectInputCreateEx, and the one place that picks what it hands out: the
// object a test installed, else the SDL backing. It sits above the shared core
// and both backings, so none of them links upward.
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/sdl/SdlDirectInput.h"

namespace Platform {

namespace {

IDirectInput7* overrideObject = nullptr;
bool overrideActive = false;

} // namespace

ScopedDirectInputOverride::ScopedDirectInputOverride(IDirectInput7* object)
{
    overrideObject = object;
    overrideActive = true;
}

ScopedDirectInputOverride::~ScopedDirectInputOverride()
{
    overrideObject = nullptr;
    overrideActive = false;
}

HRESULT DirectInputCreateEx(HINSTANCE, DWORD version, REFIID iid, void** out, void* outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (iid != IID_IDirectInput7A)
        return DIERR_NOINTERFACE;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version < 0x0300)
        return DIERR_INVALIDPARAM;
    if (overrideActive) {
        // A null override stands for a machine where DirectInput cannot start.
        if (overrideObject == nullptr)
            return DIERR_NOTINITIALIZED;
        overrideObject->AddRef();
        *out = overrideObject;
        return DI_OK;
    }
    *out = static_cast<IDirectInput7*>(new SdlDirectInput());
    return DI_OK;
}

} // namespace Platform
