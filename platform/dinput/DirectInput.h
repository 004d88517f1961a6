// DirectInput 7 as the input code calls it: the system keyboard and mouse,
// buffered and immediate reads, and the few set-up calls around them.
//
// Provides: DirectInputCreateEx, IDirectInput7::CreateDeviceEx for
// GUID_SysKeyboard and GUID_SysMouse, and on a device SetDataFormat
// (c_dfDIKeyboard, c_dfDIMouse2), SetCooperativeLevel, SetProperty
// (DIPROP_BUFFERSIZE), Acquire, Unacquire, GetDeviceState, GetDeviceData.
// Does not provide: joysticks, force feedback, effects, enumeration, object
// formats other than the two standard ones, exclusive mode (served as
// non-exclusive), event notification handles.
//
// The real backing (SdlDirectInput) listens to the shared SDL pump; tests
// install a FakeDirectInput through ScopedDirectInputOverride.
#pragma once

#include <cstdint>

#include "platform/types/WinTypes.h"

namespace Platform {

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput7A;
extern const GUID IID_IDirectInputDevice7A;
extern const GUID DIPROP_BUFFERSIZE;

constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

// Result codes. Success codes other than DI_OK matter: a buffered read that
// lost events answers DI_BUFFEROVERFLOW, which the reader must not take as OK.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);

// Cooperative level flags.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// SetProperty: how the header addresses the property.
constexpr DWORD DIPH_DEVICE = 0;

// GetDeviceData flags.
constexpr DWORD DIGDD_PEEK = 0x1;

// Mouse data offsets: the fields of DIMOUSESTATE2.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;
constexpr DWORD DIMOFS_BUTTON1 = 13;
constexpr DWORD DIMOFS_BUTTON2 = 14;
constexpr DWORD DIMOFS_BUTTON3 = 15;
constexpr DWORD DIMOFS_BUTTON4 = 16;
constexpr DWORD DIMOFS_BUTTON5 = 17;
constexpr DWORD DIMOFS_BUTTON6 = 18;
constexpr DWORD DIMOFS_BUTTON7 = 19;

// The wheel moves this much per notch.
constexpr LONG WHEEL_DELTA = 120;

struct DIDEVICEOBJECTDATA {
    DWORD dwOfs = 0;
    DWORD dwData = 0;
    DWORD dwTimeStamp = 0;
    DWORD dwSequence = 0;
};

struct DIMOUSESTATE2 {
    LONG lX = 0;
    LONG lY = 0;
    LONG lZ = 0;
    BYTE rgbButtons[8] = {};
};
static_assert(sizeof(DIMOUSESTATE2) == 20, "the button offsets are 12 to 19");

struct DIPROPHEADER {
    DWORD dwSize = 0;
    DWORD dwHeaderSize = 0;
    DWORD dwObj = 0;
    DWORD dwHow = 0;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData = 0;
};

// Only the two standard formats exist; a device compares by identity.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard; // 256 bytes, 0x80 while a key is down
extern const DIDATAFORMAT c_dfDIMouse2;   // DIMOUSESTATE2

class IDirectInputDevice7 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) = 0;

protected:
    virtual ~IDirectInputDevice7() = default;
};

class IDirectInput7 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDeviceEx(REFGUID device, REFIID iid, void** out, void* outer) = 0;

protected:
    virtual ~IDirectInput7() = default;
};

// Creates the DirectInput object: the SDL backing, or the object a test
// installed. The object starts with one reference for the caller.
HRESULT DirectInputCreateEx(HINSTANCE instance, DWORD version, REFIID iid, void** out, void* outer);

// While alive, DirectInputCreateEx hands out `object` (with a new reference)
// instead of the SDL backing. Not nestable.
class ScopedDirectInputOverride {
public:
    explicit ScopedDirectInputOverride(IDirectInput7* object);
    ~ScopedDirectInputOverride();
    ScopedDirectInputOverride(const ScopedDirectInputOverride&) = delete;
    ScopedDirectInputOverride& operator=(const ScopedDirectInputOverride&) = delete;
};

} // namespace Platform
