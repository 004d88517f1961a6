/*
 * Feeds the name-keyed input state of Controls from two DirectInput devices. Each device is read
 * either as a queue of buffered events or as an immediate snapshot. A failed or overflowed queue
 * read falls back to the snapshot for that frame, and both paths report keys and buttons through
 * SetKeyState, which alone decides what counts as a new press. The constructor must finish opening
 * the devices and filling the two code/name maps before the first Update, since the read methods
 * use them unchecked.
 */
#include "engine/input/Controls_DI7.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/input/KeyNameTable.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Windowing.h"

namespace KestrelEngine {

namespace {

using namespace Platform;

// Sizes both the device's event queue and the local arrays that drain it, so the two must change
// together.
constexpr DWORD BUFFER_SIZE = 8;
// A device that keeps answering "input lost" is given up on for the frame
// after this many tries; the next read tries again.
constexpr int MAX_ACQUIRE_ATTEMPTS = 8;
// In a buffered event this bit of dwData is set for a press and clear for a release.
constexpr BYTE DOWN_BIT = 0x80;

// Only DIERR_INPUTLOST is retried: success or a different error ends the loop at once. Nothing is
// returned, so callers learn the outcome from their next read.
void AcquireDevice(IDirectInputDevice7* device)
{
    for (int i = 0; i < MAX_ACQUIRE_ATTEMPTS; ++i) {
        if (device->Acquire() != DIERR_INPUTLOST)
            return;
    }
}

// Adds in 64 bits so that the sum cannot overflow before it is clamped: 2147483647 + 120 gives
// 2147483767, which is returned as 2147483647.
int ClampedSum(int total, LONG delta)
{
    const long long sum = static_cast<long long>(total) + delta;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

} // namespace

// The buffered argument is only the starting wish: each device has its own flag, which OpenDevice
// may clear, so one can end up buffered and the other immediate.
Controls_DI7::Controls_DI7(MessageManager* log_, TimerManager* timers_, Config* config_, Window* window_, bool buffered)
    : Controls(log_, timers_, config_, window_), keyboardBuffered(buffered), mouseBuffered(buffered)
{
    // A fatal set-up error leaves the constructor: release what was already
    // opened, since no destructor will.
    try {
        log->LogMessage("Initialization of DirectInput devices...");
        log->LogMessage("...Creating a DirectInput object...");
        void* object = nullptr;
        if (FAILED(DirectInputCreateEx(window->GetInstance(), DIRECTINPUT_VERSION, IID_IDirectInput7A, &object,
                                       nullptr)) ||
            object == nullptr)
            log->LogFatal("Failed to create a DirectInput object");
        directInput = static_cast<IDirectInput7*>(object);

        log->LogMessage("...Keyboard:");
        keyboard = OpenDevice(true, keyboardBuffered);
        log->LogMessage("...Mouse:");
        mouse = OpenDevice(false, mouseBuffered);
    } catch (...) {
        ReleaseDevices();
        throw;
    }

    // Mouse buttons carry key code -1 and stay out of both maps; their events are matched by
    // offset in ReadMouse.
    for (const KeyNameEntry& entry : GetKeyNameTable()) {
        if (entry.keyCode >= 0)
            codeOfName[entry.name] = entry.keyCode;
    }
    // The reverse map serves buffered events, which arrive as codes. It holds one name per code,
    // so two names sharing a code would leave just the later one in sort order.
    for (const auto& [name, code] : codeOfName)
        nameOfCode[code] = name;
}

IDirectInputDevice7* Controls_DI7::OpenDevice(bool isKeyboard, bool& buffered)
{
    log->LogMessage(isKeyboard ? "......Obtaining an interface to the system keyboard device..."
                               : "......Obtaining an interface to the system mouse device...");
    void* object = nullptr;
    const HRESULT created = directInput->CreateDeviceEx(isKeyboard ? GUID_SysKeyboard : GUID_SysMouse,
                                                        IID_IDirectInputDevice7A, &object, nullptr);
    if (FAILED(created) || object == nullptr)
        log->LogFatal(isKeyboard ? "Failed to obtain an interface to the system keyboard device"
                                 : "Failed to obtain an interface to the system mouse device");
    IDirectInputDevice7* device = static_cast<IDirectInputDevice7*>(object);
    // Stored at once so that a fatal error below still releases it.
    (isKeyboard ? keyboard : mouse) = device;

    // Format, cooperative level and buffer size are all set before Acquire, because DirectInput
    // refuses to change them on an acquired device.
    log->LogMessage("......Setting the data format...");
    if (FAILED(device->SetDataFormat(isKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse2)))
        log->LogFatal("Failed to set the data format");

    log->LogMessage("......Setting the cooperativity level...");
    // Background and non-exclusive: input is reported whichever window is in front, and other
    // programs keep their access to the device.
    if (FAILED(device->SetCooperativeLevel(GetDesktopWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)))
        log->LogFatal("Failed to set the cooperativity level");

    if (buffered) {
        log->LogMessage("......Setting the buffered mode...");
        DIPROPDWORD property;
        property.diph.dwSize = sizeof(DIPROPDWORD);
        property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        property.diph.dwObj = 0;
        property.diph.dwHow = DIPH_DEVICE;
        property.dwData = BUFFER_SIZE;
        // Not fatal: buffered refers to the caller's member flag, so clearing it sends every later
        // read of this device down the immediate path.
        if (FAILED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph))) {
            buffered = false;
            log->LogError("Failed to set the buffered mode, switching to the immediate mode");
        }
    }
    // The result can be ignored, since a read that fails acquires the device again.
    device->Acquire();
    return device;
}

// Cleans up after a failed constructor, so each pointer may still be null. The devices go before
// the DirectInput object that created them.
void Controls_DI7::ReleaseDevices()
{
    if (keyboard != nullptr) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    if (mouse != nullptr) {
        mouse->Unacquire();
        mouse->Release();
        mouse = nullptr;
    }
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
}

Controls_DI7::~Controls_DI7()
{
    log->LogMessage("\nDirectInput devices destroying:");
    log->LogMessage("...Keyboard...");
    if (keyboard != nullptr) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    log->LogMessage("...Mouse...");
    if (mouse != nullptr) {
        mouse->Unacquire();
        mouse->Release();
        mouse = nullptr;
    }
    log->LogMessage("...DirectInput object...");
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
    SetCursorVisible(true);
}

// The lookup uses find, so unknown names never enter the map. A press and release in one batch of
// events leaves held false but pressed true, so a quick tap is still seen that frame.
void Controls_DI7::SetKeyState(const std::string& name, bool down)
{
    const auto heldIt = held.find(name);
    if (heldIt == held.end())
        return;
    if (!down) {
        heldIt->second = false;
        return;
    }
    if (heldIt->second)
        return;
    heldIt->second = true;
    pressed[name] = true;
}

// Movement and wheel are zeroed before ReadMouse because buffered events add to them. The base
// update runs last so that it sees this frame's values.
void Controls_DI7::Update()
{
    ReadKeyboard();
    mouseDelta = Vector2(0.0f, 0.0f);
    wheel = 0;
    ReadMouse();
    Controls::Update();
}

void Controls_DI7::ReadKeyboard()
{
    if (keyboardBuffered) {
        DIDEVICEOBJECTDATA items[BUFFER_SIZE];
        DWORD count = BUFFER_SIZE;
        const HRESULT result = keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), items, &count, 0);
        // Only DI_OK counts: an overflow is a success code but lost events,
        // so the whole state is read instead.
        if (result == DI_OK) {
            // An empty queue is also DI_OK with a count of 0: no key changes, and held keys stay
            // held.
            for (DWORD i = 0; i < std::min(count, BUFFER_SIZE); ++i) {
                // With the keyboard data format an event's offset is the key code itself; codes
                // without a name are skipped.
                const auto it = nameOfCode.find(static_cast<int>(items[i].dwOfs));
                if (it != nameOfCode.end())
                    SetKeyState(it->second, (items[i].dwData & DOWN_BIT) != 0);
            }
            return;
        }
        AcquireDevice(keyboard);
    }
    ReadKeyboardState();
}

// Replays the whole snapshot through SetKeyState, which finds new presses by comparing with held.
// A tap that starts and ends between two snapshots goes unnoticed.
void Controls_DI7::ReadKeyboardState()
{
    BYTE state[256];
    std::memset(state, 0, sizeof(state));
    if (FAILED(keyboard->GetDeviceState(sizeof(state), state))) {
        // Prepares the next frame's read; the state is not read again in this one.
        AcquireDevice(keyboard);
        // An unreadable keyboard reports every key released.
        std::memset(state, 0, sizeof(state));
    }
    for (const auto& [name, code] : codeOfName)
        SetKeyState(name, state[code] != 0);
}

void Controls_DI7::ReadMouse()
{
    if (mouseBuffered) {
        DIDEVICEOBJECTDATA items[BUFFER_SIZE];
        DWORD count = BUFFER_SIZE;
        const HRESULT result = mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), items, &count, 0);
        if (result == DI_OK) {
            for (DWORD i = 0; i < std::min(count, BUFFER_SIZE); ++i) {
                const DWORD offset = items[i].dwOfs;
                const LONG value = static_cast<LONG>(items[i].dwData);
                // Axis events are relative steps, so they are summed: x events of 3 and -1 move
                // mouseDelta.x by 2.
                if (offset == DIMOFS_X)
                    mouseDelta.x += static_cast<float>(value);
                else if (offset == DIMOFS_Y)
                    mouseDelta.y += static_cast<float>(value);
                else if (offset == DIMOFS_Z)
                    wheel = ClampedSum(wheel, value);
                else if (offset >= DIMOFS_BUTTON0 && offset <= DIMOFS_BUTTON7)
                    SetKeyState(mouseButtonNames[offset - DIMOFS_BUTTON0], (items[i].dwData & DOWN_BIT) != 0);
            }
            return;
        }
        AcquireDevice(mouse);
    }
    ReadMouseState();
}

void Controls_DI7::ReadMouseState()
{
    DIMOUSESTATE2 state;
    if (FAILED(mouse->GetDeviceState(sizeof(state), &state))) {
        AcquireDevice(mouse);
        // Zeroed state releases every button and, in immediate mode, gives no movement.
        state = DIMOUSESTATE2();
    }
    for (int i = 0; i < MOUSE_BUTTON_COUNT; ++i)
        SetKeyState(mouseButtonNames[i], state.rgbButtons[i] != 0);
    // A buffered mouse whose read failed reports no movement this frame: the
    // state's axes hold whatever accumulated since some earlier read.
    if (!mouseBuffered) {
        // The snapshot's axes already hold the movement since the previous read, so they are
        // assigned, not added.
        mouseDelta = Vector2(static_cast<float>(state.lX), static_cast<float>(state.lY));
        wheel = state.lZ;
    }
}

void Controls_DI7::ClearPressedKeys()
{
    Controls::ClearPressedKeys();
}

} // namespace KestrelEngine
