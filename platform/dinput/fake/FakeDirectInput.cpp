/*
 * Plays the part of DirectInput for tests, with one keyboard and one mouse held as members of the
 * fake. A test sets result codes in advance and feeds input through calls such as SetKey and Move;
 * the code under test reads it back through the device interface. Input updates the immediate
 * state at once, and also enters the buffer while the device is acquired. Calls made through the
 * interfaces, apart from AddRef, are logged with their results in the owner's shared list, so the
 * order across both devices can be checked.
 */
#include "platform/dinput/fake/FakeDirectInput.h"

#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

std::string Hex(HRESULT result)
{
    // The text needs 11 characters with its terminator; DIERR_INPUTLOST gives 0x8007001E.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(result));
    return text;
}

} // namespace

FakeInputDevice::FakeInputDevice(FakeDirectInput* owner_, std::string name_, bool isKeyboard_)
    : owner(owner_), name(std::move(name_)), isKeyboard(isKeyboard_)
{ }

ULONG FakeInputDevice::AddRef()
{
    return ++refs;
}

ULONG FakeInputDevice::Release()
{
    Log("Release", DI_OK);
    // Nothing is deleted at zero, because the device is a member of the fake; the count stops at 0
    // instead of wrapping.
    return refs > 0 ? --refs : 0;
}

void FakeInputDevice::Log(const std::string& call, HRESULT result)
{
    owner->calls.push_back(name + "." + call + " -> " + Hex(result));
}

// Takes the next scripted result, one per call. An empty queue means DI_OK, which lets the caller
// go on to its normal checks, so a queued DI_OK can delay a failure to a later call.
HRESULT FakeInputDevice::Take(std::deque<HRESULT>& queue)
{
    if (queue.empty())
        return DI_OK;
    const HRESULT result = queue.front();
    queue.pop_front();
    return result;
}

HRESULT FakeInputDevice::SetDataFormat(const DIDATAFORMAT* wanted)
{
    HRESULT result = setDataFormatResult;
    if (result == DI_OK) {
        // Compares addresses, so a copy of a standard format with equal sizes is refused.
        if (wanted != (isKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse2))
            result = DIERR_INVALIDPARAM;
        else
            format = wanted;
    }
    Log("SetDataFormat", result);
    return result;
}

HRESULT FakeInputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    const HRESULT result = setCooperativeLevelResult;
    if (result == DI_OK) {
        cooperativeWindow = window;
        cooperativeFlags = flags;
    }
    Log("SetCooperativeLevel", result);
    return result;
}

HRESULT FakeInputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header)
{
    HRESULT result = setPropertyResult;
    if (result == DI_OK) {
        // The size checks must pass before the cast below, which reads dwData beyond the end of
        // the plain header.
        if (header == nullptr || property != DIPROP_BUFFERSIZE || header->dwSize != sizeof(DIPROPDWORD) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_DEVICE) {
            result = DIERR_INVALIDPARAM;
        } else {
            // The header opens a DIPROPDWORD; its size was checked above.
            buffer.SetCapacity(reinterpret_cast<const DIPROPDWORD*>(header)->dwData);
        }
    }
    Log("SetProperty", result);
    return result;
}

HRESULT FakeInputDevice::Acquire()
{
    // Counts attempts, including those that fail.
    ++acquireCalls;
    HRESULT result = Take(acquireResults);
    // A scripted failure wins over inputLost, and while inputLost is set no acquire can succeed.
    if (result == DI_OK && inputLost)
        result = DIERR_INPUTLOST;
    if (result == DI_OK) {
        if (format == nullptr) {
            result = DIERR_INVALIDPARAM;
        } else if (acquired) {
            // Acquiring twice leaves the queued items alone; only the change from unacquired to
            // acquired empties the buffer.
            result = DI_NOEFFECT;
        } else {
            acquired = true;
            buffer.Clear();
        }
    }
    Log("Acquire", result);
    return result;
}

HRESULT FakeInputDevice::Unacquire()
{
    const HRESULT result = acquired ? DI_OK : DI_NOEFFECT;
    acquired = false;
    Log("Unacquire", result);
    return result;
}

HRESULT FakeInputDevice::GetDeviceState(DWORD size, void* data)
{
    HRESULT result = Take(getDeviceStateResults);
    if (result == DI_OK && inputLost) {
        // Losing input also drops the acquisition, so once inputLost is cleared reads answer
        // DIERR_NOTACQUIRED until Acquire succeeds. A scripted error does not do this.
        acquired = false;
        result = DIERR_INPUTLOST;
    }
    if (result == DI_OK) {
        // The size must match the chosen format exactly: 256 for the keyboard, 20 for the mouse.
        if (data == nullptr || format == nullptr || size != format->dwDataSize)
            result = DIERR_INVALIDPARAM;
        else if (!acquired)
            result = DIERR_NOTACQUIRED;
    }
    if (result == DI_OK) {
        if (isKeyboard) {
            std::memcpy(data, keys.data(), keys.size());
        } else {
            std::memcpy(data, &mouse, sizeof(mouse));
            // Movement is relative, so reading consumes it: after Move(3, 0) and Move(2, 0) the
            // first read gives lX 5 and the next gives 0. Buttons keep their state, and the
            // buffered items are not touched.
            mouse.lX = mouse.lY = mouse.lZ = 0;
        }
    }
    Log("GetDeviceState", result);
    return result;
}

HRESULT FakeInputDevice::GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags)
{
    HRESULT result = Take(getDeviceDataResults);
    if (result == DI_OK && inputLost) {
        acquired = false;
        result = DIERR_INPUTLOST;
    }
    // Scripted results other than DI_OK and lost input go to the else branch, which reports zero
    // items and leaves the buffer as it is. That includes a scripted DI_BUFFEROVERFLOW.
    if (result == DI_OK) {
        if (inOut == nullptr || objectDataSize != sizeof(DIDEVICEOBJECTDATA))
            result = DIERR_INVALIDPARAM;
        else if (!acquired)
            result = DIERR_NOTACQUIRED;
        else
            result = buffer.Read(data, inOut, (flags & DIGDD_PEEK) != 0);
    } else if (inOut != nullptr) {
        *inOut = 0;
    }
    Log("GetDeviceData", result);
    return result;
}

void FakeInputDevice::SetKey(BYTE code, bool down)
{
    // The state changes even when the device is not acquired, so a key pressed before Acquire
    // shows in GetDeviceState but never as a buffered item.
    keys[code] = down ? 0x80 : 0;
    if (acquired)
        buffer.Push(code, down ? 0x80 : 0, 0, ++sequence);
}

void FakeInputDevice::SetButton(int index, bool down)
{
    // An index outside the eight buttons is ignored, which keeps both the array write and the item
    // offset, 12 to 19, in range.
    if (index < 0 || index >= 8)
        return;
    mouse.rgbButtons[index] = down ? 0x80 : 0;
    if (acquired)
        buffer.Push(DIMOFS_BUTTON0 + static_cast<DWORD>(index), down ? 0x80 : 0, 0, ++sequence);
}

void FakeInputDevice::Move(LONG dx, LONG dy)
{
    mouse.lX += dx;
    mouse.lY += dy;
    if (acquired) {
        // Both axes take a sequence number, but PushAxis drops a zero delta: Move(5, 0) uses two
        // numbers and adds movement only on X.
        buffer.PushAxis(DIMOFS_X, dx, 0, ++sequence);
        buffer.PushAxis(DIMOFS_Y, dy, 0, ++sequence);
    }
}

void FakeInputDevice::Turn(LONG wheel)
{
    mouse.lZ += wheel;
    if (acquired)
        buffer.PushAxis(DIMOFS_Z, wheel, 0, ++sequence);
}

void FakeInputDevice::QueueItem(DWORD offset, DWORD data)
{
    // Bypasses the acquired check and the immediate state. Items queued before a first Acquire are
    // lost, since acquiring clears the buffer. An axis offset queued here counts as a discrete
    // item and is never merged.
    buffer.Push(offset, data, 0, ++sequence);
}

// The devices keep a pointer back to this object for logging, so it must stay at the same address
// while they are in use.
FakeDirectInput::FakeDirectInput() : keyboard(this, "keyboard", true), mouse(this, "mouse", false)
{ }

ULONG FakeDirectInput::AddRef()
{
    return ++refs;
}

ULONG FakeDirectInput::Release()
{
    calls.push_back("Release");
    // As with the devices, the count only falls to 0 and frees nothing; the test owns the object.
    return refs > 0 ? --refs : 0;
}

HRESULT FakeDirectInput::CreateDeviceEx(REFGUID device, REFIID iid, void** out, void* outer)
{
    HRESULT result = DI_OK;
    FakeInputDevice* made = nullptr;
    if (out == nullptr || outer != nullptr || iid != IID_IDirectInputDevice7A) {
        result = DIERR_INVALIDPARAM;
    } else if (device == GUID_SysKeyboard) {
        // The scripted result decides whether creation succeeds; on failure the caller gets a null
        // pointer and no reference is added.
        result = createKeyboardResult;
        made = &keyboard;
    } else if (device == GUID_SysMouse) {
        result = createMouseResult;
        made = &mouse;
    } else {
        result = DIERR_DEVICENOTREG;
    }
    if (out != nullptr)
        *out = nullptr;
    if (result == DI_OK && made != nullptr) {
        // Each creation hands out the same member device with one more reference, so its state,
        // format and buffer carry over from an earlier creation.
        made->AddRef();
        *out = static_cast<IDirectInputDevice7*>(made);
    }
    // Logged for failures too; an id that is neither keyboard nor mouse appears as a question
    // mark.
    calls.push_back(std::string("CreateDeviceEx ") +
                    (device == GUID_SysKeyboard ? "keyboard"
                     : device == GUID_SysMouse  ? "mouse"
                                                : "?") +
                    " -> " + Hex(result));
    return result;
}

} // namespace Platform
