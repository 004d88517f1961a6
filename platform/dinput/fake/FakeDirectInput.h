// A scriptable DirectInput for tests: a keyboard and a mouse that behave as
// devices do (formats, acquisition, an item buffer with overflow, state
// reads), whose results can be forced, and whose calls are logged. Install it
// with ScopedDirectInputOverride; references are counted but never free the
// object, so a test can check that everything was released.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/dinput/DirectInput.h"
#include "platform/dinput/InputBuffer.h"

namespace Platform {

class FakeDirectInput;

class FakeInputDevice final : public IDirectInputDevice7 {
public:
    FakeInputDevice(FakeDirectInput* owner, std::string name, bool isKeyboard);
    ~FakeInputDevice() override = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) override;

    // Input as a device sees it: the state changes and, while acquired, an
    // item is buffered.
    void SetKey(BYTE code, bool down);
    void SetButton(int index, bool down);
    void Move(LONG dx, LONG dy);
    void Turn(LONG wheel);
    // An item as is, without touching the state (for odd offsets).
    void QueueItem(DWORD offset, DWORD data);

    // Scripted results. A non-zero forced result is answered instead of the
    // normal one; the queues give the results of the next calls in turn.
    HRESULT setDataFormatResult = DI_OK;
    HRESULT setCooperativeLevelResult = DI_OK;
    HRESULT setPropertyResult = DI_OK;
    std::deque<HRESULT> acquireResults;
    std::deque<HRESULT> getDeviceDataResults;
    std::deque<HRESULT> getDeviceStateResults;
    // While set the device is lost: Acquire and every read answer
    // DIERR_INPUTLOST.
    bool inputLost = false;

    ULONG refs = 0;
    bool acquired = false;
    const DIDATAFORMAT* format = nullptr;
    HWND cooperativeWindow = nullptr;
    DWORD cooperativeFlags = 0;
    int acquireCalls = 0;
    std::array<BYTE, 256> keys{};
    DIMOUSESTATE2 mouse;
    InputBuffer buffer;

private:
    void Log(const std::string& call, HRESULT result);
    static HRESULT Take(std::deque<HRESULT>& queue);

    FakeDirectInput* owner;
    std::string name;
    bool isKeyboard;
    DWORD sequence = 0;
};

class FakeDirectInput final : public IDirectInput7 {
public:
    FakeDirectInput();
    ~FakeDirectInput() override = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateDeviceEx(REFGUID device, REFIID iid, void** out, void* outer) override;

    HRESULT createKeyboardResult = DI_OK;
    HRESULT createMouseResult = DI_OK;

    ULONG refs = 0;
    FakeInputDevice keyboard;
    FakeInputDevice mouse;
    // "keyboard.Acquire -> 0x00000000" and the like, in call order.
    std::vector<std::string> calls;
};

} // namespace Platform
