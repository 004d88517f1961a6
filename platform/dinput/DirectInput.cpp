#include "platform/dinput/DirectInput.h"

#include <cstring>

#include "platform/dinput/SdlDirectInput.h"

namespace Platform {

// Identities of our own choosing: only this stand-in compares them.
const GUID GUID_SysKeyboard = {0x4B455901u, 0x0007, 0x0001, {'k', 'e', 'y', 'b', 'o', 'a', 'r', 'd'}};
const GUID GUID_SysMouse = {0x4B455901u, 0x0007, 0x0002, {'m', 'o', 'u', 's', 'e', 0, 0, 0}};
const GUID IID_IDirectInput7A = {0x4B455901u, 0x0007, 0x0100, {'d', 'i', 'n', 'p', 'u', 't', '7', 0}};
const GUID IID_IDirectInputDevice7A = {0x4B455901u, 0x0007, 0x0101, {'d', 'e', 'v', 'i', 'c', 'e', '7', 0}};
const GUID DIPROP_BUFFERSIZE = {0x4B455901u, 0x0007, 0x0200, {'b', 'u', 'f', 's', 'i', 'z', 'e', 0}};

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE2)};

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
