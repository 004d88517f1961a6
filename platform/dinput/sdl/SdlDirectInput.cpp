/*
 * Turns SDL events into per-device state and buffered items that callers read back through
 * DirectInput calls. Each device registers as an event listener when built and holds a reference
 * on the object that created it, which numbers the items of both devices. A caller sets the data
 * format and then acquires; before that, events are dropped and reads refused. An accepted event
 * updates both the snapshot behind GetDeviceState and the item buffer behind GetDeviceData, and
 * reading one does not consume the other. Format, level and buffer size can change only while the
 * device is not acquired.
 */
#include "platform/dinput/sdl/SdlDirectInput.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/dinput/sdl/SdlScanCodes.h"

namespace Platform {

namespace {

// DirectInput marks a held key or button by the high bit of its byte.
constexpr BYTE DOWN = 0x80;

// SDL numbers its buttons left, middle, right; DirectInput left, right, middle.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: break;
    }
    // The remaining buttons sit one lower than in SDL: 4 (X1) becomes 3 and 8 becomes 7.
    if (sdlButton >= 4 && sdlButton <= 8)
        return sdlButton - 1;
    return -1;
}

// Hands over the total and zeroes it, so a movement is reported by one state read only. Whatever
// the clamp cuts off is dropped, not carried to the next read.
LONG TakeMovement(long long& value)
{
    const long long clamped = std::clamp<long long>(value, LONG_MIN, LONG_MAX);
    value = 0;
    return static_cast<LONG>(clamped);
}

bool ValidCooperativeFlags(DWORD flags)
{
    const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
    if ((flags & ~known) != 0)
        return false;
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
    const bool nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
    const bool foreground = (flags & DISCL_FOREGROUND) != 0;
    const bool background = (flags & DISCL_BACKGROUND) != 0;
    // Exactly one flag of each pair must be set. DISCL_FOREGROUND alone fails because neither
    // exclusivity flag is there, and both flags of a pair fail as well.
    return exclusive != nonExclusive && foreground != background;
}

} // namespace

ULONG SdlDirectInput::AddRef()
{
    return ++refs;
}

ULONG SdlDirectInput::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT SdlDirectInput::CreateDeviceEx(REFGUID device, REFIID iid, void** out, void* outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (iid != IID_IDirectInputDevice7A)
        return DIERR_NOINTERFACE;
    SdlInputDevice::Kind kind;
    if (device == GUID_SysKeyboard)
        kind = SdlInputDevice::Kind::Keyboard;
    else if (device == GUID_SysMouse)
        kind = SdlInputDevice::Kind::Mouse;
    else
        return DIERR_DEVICENOTREG;
    *out = static_cast<IDirectInputDevice7*>(new SdlInputDevice(this, kind));
    // The new device starts with one reference, which now belongs to the caller.
    return DI_OK;
}

SdlInputDevice::SdlInputDevice(SdlDirectInput* owner_, Kind kind_) : owner(owner_), kind(kind_)
{
    // A device keeps its DirectInput object alive, as COM devices do.
    owner->AddRef();
    AddSdlEventListener(this);
}

SdlInputDevice::~SdlInputDevice()
{
    // Leave the event list first: event handling uses the owner, and the release below may free
    // it.
    RemoveSdlEventListener(this);
    owner->Release();
}

ULONG SdlInputDevice::AddRef()
{
    return ++refs;
}

ULONG SdlInputDevice::Release()
{
    const ULONG left = --refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT SdlInputDevice::SetDataFormat(const DIDATAFORMAT* wanted)
{
    if (acquired)
        return DIERR_ACQUIRED;
    // Formats are compared by address, so a copy with the same contents is refused, as is null.
    const DIDATAFORMAT* expected = kind == Kind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse2;
    if (wanted != expected)
        return DIERR_INVALIDPARAM;
    format = wanted;
    return DI_OK;
}

HRESULT SdlInputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (acquired)
        return DIERR_ACQUIRED;
    if (!ValidCooperativeFlags(flags))
        return DIERR_INVALIDPARAM;
    // A foreground level follows a window; a background one (the desktop
    // window) needs none.
    if ((flags & DISCL_FOREGROUND) != 0 && window == nullptr)
        return DIERR_INVALIDPARAM;
    cooperativeFlags = flags;
    return DI_OK;
}

HRESULT SdlInputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header)
{
    if (header == nullptr)
        return DIERR_INVALIDPARAM;
    if (property != DIPROP_BUFFERSIZE)
        return E_NOTIMPL;
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
        header->dwHow != DIPH_DEVICE || header->dwObj != 0)
        return DIERR_INVALIDPARAM;
    if (acquired)
        return DIERR_ACQUIRED;
    // The header opens a DIPROPDWORD; its size was checked above.
    buffer.SetCapacity(reinterpret_cast<const DIPROPDWORD*>(header)->dwData);
    return DI_OK;
}

// Fills the state only and buffers no items: a key held during Acquire shows in GetDeviceState,
// but GetDeviceData first reports its release.
void SdlInputDevice::SeedState()
{
    // What is already held when the device is taken counts as held.
    if (kind == Kind::Keyboard) {
        keys.fill(0);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (int i = 0; state != nullptr && i < count; ++i) {
            // Scancodes without a DirectInput code map to 0 and are skipped, so slot 0 stays
            // clear.
            const BYTE code = SdlScancodeToDik(static_cast<SDL_Scancode>(i));
            if (state[i] != 0 && code != 0)
                keys[code] = DOWN;
        }
    } else {
        buttons.fill(0);
        moveX = moveY = moveZ = 0;
        const Uint32 mask = SDL_GetMouseState(nullptr, nullptr);
        for (Uint8 b = 1; b <= 8; ++b) {
            const int index = ButtonIndex(b);
            // SDL_BUTTON(b) is bit b - 1 of the mask. The right button, b = 3, tests mask 4 and
            // lands in slot 1.
            if (index >= 0 && (mask & SDL_BUTTON(b)) != 0)
                buttons[index] = DOWN;
        }
    }
}

HRESULT SdlInputDevice::Acquire()
{
    if (format == nullptr)
        return DIERR_INVALIDPARAM;
    // A repeated Acquire must stop here, or it would throw away unread items and movement.
    if (acquired)
        return DI_NOEFFECT;
    acquired = true;
    buffer.Clear();
    SeedState();
    return DI_OK;
}

HRESULT SdlInputDevice::Unacquire()
{
    if (!acquired)
        return DI_NOEFFECT;
    acquired = false;
    // The item buffer is left as it is; reads are refused from now on and the next Acquire clears
    // it.
    keys.fill(0);
    buttons.fill(0);
    moveX = moveY = moveZ = 0;
    return DI_OK;
}

HRESULT SdlInputDevice::GetDeviceState(DWORD size, void* data)
{
    if (data == nullptr || format == nullptr || size != format->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (!acquired)
        return DIERR_NOTACQUIRED;
    if (kind == Kind::Keyboard) {
        std::memcpy(data, keys.data(), keys.size());
    } else {
        // Movement is consumed by the read while buttons persist. Motions of 3 and 4 give lX = 7
        // on the next read and 0 on the one after.
        DIMOUSESTATE2 state;
        state.lX = TakeMovement(moveX);
        state.lY = TakeMovement(moveY);
        state.lZ = TakeMovement(moveZ);
        std::copy(buttons.begin(), buttons.end(), state.rgbButtons);
        std::memcpy(data, &state, sizeof(state));
    }
    return DI_OK;
}

HRESULT SdlInputDevice::GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags)
{
    if (inOut == nullptr || objectDataSize != sizeof(DIDEVICEOBJECTDATA) || (flags & ~DIGDD_PEEK) != 0)
        return DIERR_INVALIDPARAM;
    if (!acquired) {
        *inOut = 0;
        return DIERR_NOTACQUIRED;
    }
    return buffer.Read(data, inOut, (flags & DIGDD_PEEK) != 0);
}

void SdlInputDevice::OnSdlEvent(const SDL_Event& event)
{
    if (!acquired)
        return;
    // A foreground device hears nothing while the program has no focus.
    if ((cooperativeFlags & DISCL_FOREGROUND) != 0 && SDL_GetKeyboardFocus() == nullptr)
        return;
    if (kind == Kind::Keyboard)
        OnKeyboardEvent(event);
    else
        OnMouseEvent(event);
}

void SdlInputDevice::OnKeyboardEvent(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    // Auto-repeat is a window-message matter (the typed key); the device
    // reports key transitions only.
    if (event.key.repeat != 0)
        return;
    const BYTE code = SdlScancodeToDik(event.key.keysym.scancode);
    if (code == 0)
        return;
    const BYTE value = event.type == SDL_KEYDOWN ? DOWN : 0;
    keys[code] = value;
    // The key code doubles as the item's offset, since the keyboard format keeps each key's byte
    // at the index of its code.
    buffer.Push(code, value, event.key.timestamp, owner->NextSequence());
}

void SdlInputDevice::OnMouseEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches, under this id; they are not mouse input
        // here.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        moveX += event.motion.xrel;
        moveY += event.motion.yrel;
        // Each axis is an item of its own: X takes the lower sequence number and both share the
        // event's timestamp.
        buffer.PushAxis(DIMOFS_X, event.motion.xrel, event.motion.timestamp, owner->NextSequence());
        buffer.PushAxis(DIMOFS_Y, event.motion.yrel, event.motion.timestamp, owner->NextSequence());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return;
        const int index = ButtonIndex(event.button.button);
        if (index < 0)
            return;
        const BYTE value = event.type == SDL_MOUSEBUTTONDOWN ? DOWN : 0;
        buttons[index] = value;
        buffer.Push(DIMOFS_BUTTON0 + static_cast<DWORD>(index), value, event.button.timestamp, owner->NextSequence());
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return;
        // SDL's y is positive away from the user unless the system flips it.
        long long notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // One notch towards the user is y = -1 and gives -120; a flipped event with y = 1 gives
        // the same. The wide type keeps the negation and the product from overflowing before the
        // clamp.
        const long long delta = std::clamp<long long>(notches * WHEEL_DELTA, LONG_MIN, LONG_MAX);
        // A purely horizontal scroll has y = 0 and leaves no item.
        if (delta == 0)
            return;
        moveZ += delta;
        buffer.PushAxis(DIMOFS_Z, static_cast<LONG>(delta), event.wheel.timestamp, owner->NextSequence());
        break;
    }
    default: break;
    }
}

} // namespace Platform
