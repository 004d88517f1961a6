// The real DirectInput backing: the system keyboard and mouse fed by the
// shared SDL event pump (the same events that become window messages, so the
// two readers never disagree about what happened).
//
// Key repeats are not input items; motion is relative (SDL's xrel/yrel); the
// wheel gives 120 per notch, positive away from the user; buttons are SDL's
// left, right, middle, X1, X2 and three more as DIMOFS_BUTTON0 to 7.
// Exclusive levels are accepted and served as non-exclusive ones.
#pragma once

#include <array>

#include "platform/dinput/DirectInput.h"
#include "platform/dinput/InputBuffer.h"
#include "platform/win32/SdlBridge.h"

namespace Platform {

class SdlDirectInput final : public IDirectInput7 {
public:
    SdlDirectInput() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateDeviceEx(REFGUID device, REFIID iid, void** out, void* outer) override;

    // Orders items across both devices, as DirectInput's sequence numbers do.
    DWORD NextSequence() { return ++sequence; }

private:
    ~SdlDirectInput() override = default;

    ULONG refs = 1;
    DWORD sequence = 0;
};

class SdlInputDevice final : public IDirectInputDevice7, public SdlEventListener {
public:
    enum class Kind {
        Keyboard,
        Mouse
    };

    SdlInputDevice(SdlDirectInput* owner, Kind kind);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) override;

    void OnSdlEvent(const SDL_Event& event) override;

private:
    ~SdlInputDevice() override;

    void OnKeyboardEvent(const SDL_Event& event);
    void OnMouseEvent(const SDL_Event& event);
    void SeedState();

    SdlDirectInput* owner;
    Kind kind;
    ULONG refs = 1;
    const DIDATAFORMAT* format = nullptr;
    DWORD cooperativeFlags = 0;
    bool acquired = false;
    InputBuffer buffer;
    std::array<BYTE, 256> keys{};
    // Movement since the last state read, wide so a long unread run cannot wrap.
    long long moveX = 0;
    long long moveY = 0;
    long long moveZ = 0;
    std::array<BYTE, 8> buttons{};
};

} // namespace Platform
