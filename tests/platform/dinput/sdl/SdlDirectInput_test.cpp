// The SDL backing through the real pump: events pushed into SDL's queue reach
// the devices' buffers and states as DirectInput reports them.
#include "platform/dinput/sdl/SdlDirectInput.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/dinput/KeyCodes.h"
#include "platform/win32/SdlBridge.h"

using namespace Platform;

namespace {

// Only the scancode is filled in, not the key symbol, so the key must be recognised by its
// position. A held key is a further down event with the repeat flag set. A failed ASSERT here
// leaves this helper only, not the test calling it.
void PushKey(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Only the relative movement is set; the absolute position stays zero, so the expected axis values
// can come from nothing else.
void PushMotion(int dx, int dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushButton(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// SDL reports a flipped wheel with its sign reversed, so y = -2 with the flag means the same turn
// as y = 2 without it.
void PushWheel(int y, bool flipped = false)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The part of a DIDEVICEOBJECTDATA that can be compared exactly. Time stamp and sequence number
// are left out, as a test can't know them beforehand. The data is signed so that movement to the
// left or up reads as a negative number.
struct Item {
    DWORD offset;
    LONG data;
    bool operator==(const Item& o) const { return offset == o.offset && data == o.data; }
};

// Lets a failed comparison print the items as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << "{" << item.offset << ", " << item.data << "}";
}

// SDL is started once for the whole suite, while each test gets its own DirectInput object with an
// acquired keyboard and mouse, both buffering eight items. Tests push SDL events, call
// PumpSdlEvents to hand them to the devices, and only then read; without the pump the events would
// still be waiting in SDL's queue.
class SdlDirectInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        void* out = nullptr;
        ASSERT_EQ(DirectInputCreateEx(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput7A, &out, nullptr), DI_OK);
        input = static_cast<IDirectInput7*>(out);
        keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
        mouse = Open(GUID_SysMouse, &c_dfDIMouse2);
    }

    // The null checks serve tests that release something themselves and a SetUp that stopped
    // early. SDL's queue outlives the test, so it is flushed to keep leftover events from reaching
    // the next test's devices.
    void TearDown() override
    {
        for (IDirectInputDevice7* device : {keyboard, mouse}) {
            if (device != nullptr) {
                device->Unacquire();
                device->Release();
            }
        }
        if (input != nullptr)
            input->Release();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Format, cooperative level and buffer size must be set before Acquire, since an acquired
    // device refuses all three. The checks are EXPECT because ASSERT can't be used in a function
    // that returns a value. The caller owns the returned reference.
    IDirectInputDevice7* Open(REFGUID guid, const DIDATAFORMAT* format)
    {
        void* out = nullptr;
        EXPECT_EQ(input->CreateDeviceEx(guid, IID_IDirectInputDevice7A, &out, nullptr), DI_OK);
        auto* device = static_cast<IDirectInputDevice7*>(out);
        EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        EXPECT_EQ(SetBufferSize(device, 8), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    // DIPH_DEVICE with object 0 addresses the device as a whole rather than a single key or axis.
    // A size of 0 turns buffering off.
    static HRESULT SetBufferSize(IDirectInputDevice7* device, DWORD size)
    {
        DIPROPDWORD property;
        property.diph.dwSize = sizeof(DIPROPDWORD);
        property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        property.diph.dwObj = 0;
        property.diph.dwHow = DIPH_DEVICE;
        property.dwData = size;
        return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    }

    // Flags of 0 remove the items from the device, so a second call sees only what came later. The
    // room matches the buffer size of eight, so one call can take everything.
    static std::vector<Item> Read(IDirectInputDevice7* device, HRESULT* result)
    {
        std::array<DIDEVICEOBJECTDATA, 8> data{};
        DWORD count = static_cast<DWORD>(data.size());
        *result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &count, 0);
        std::vector<Item> items;
        for (DWORD i = 0; i < count; ++i)
            items.push_back({data[i].dwOfs, static_cast<LONG>(data[i].dwData)});
        return items;
    }

    IDirectInput7* input = nullptr;
    IDirectInputDevice7* keyboard = nullptr;
    IDirectInputDevice7* mouse = nullptr;
};

TEST_F(SdlDirectInputTest, KeyTransitionsAreQueuedAndRepeatsAreNot)
{
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, true, true);
    PushKey(SDL_SCANCODE_A, true, true);
    PushKey(SDL_SCANCODE_RIGHTBRACKET, true);
    PushKey(SDL_SCANCODE_RIGHTBRACKET, false);
    PumpSdlEvents();

    // The bracket key went down and up within one pump, so the state shows only where it ended.
    // Reading the state takes nothing from the buffer: the three items queued so far still come
    // out below.
    std::array<BYTE, 256> state{};
    ASSERT_EQ(keyboard->GetDeviceState(256, state.data()), DI_OK);
    EXPECT_EQ(state[DIK_A], 0x80);
    EXPECT_EQ(state[DIK_RBRACKET], 0);

    PushKey(SDL_SCANCODE_A, false);
    PushKey(SDL_SCANCODE_LGUI, true);      // has a code, only the engine gives it no name
    PushKey(SDL_SCANCODE_NONUSHASH, true); // has none: not reported at all
    PumpSdlEvents();

    HRESULT result = DI_BUFFEROVERFLOW;
    const std::vector<Item> items = Read(keyboard, &result);
    EXPECT_EQ(result, DI_OK);
    const std::vector<Item> expected = {
        {DIK_A, 0x80}, {DIK_RBRACKET, 0x80}, {DIK_RBRACKET, 0}, {DIK_A, 0}, {DIK_LWIN, 0x80}};
    EXPECT_EQ(items, expected);
}

TEST_F(SdlDirectInputTest, NinthKeyItemOverflowsWhileTheStateStaysExact)
{
    // Five presses and four releases make nine items for eight places. The one lost is the release
    // of R, yet R must still read as up in the state; T is never released and stays down.
    const SDL_Scancode keys[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T};
    for (SDL_Scancode key : keys)
        PushKey(key, true);
    for (int i = 0; i < 4; ++i)
        PushKey(keys[i], false);
    PumpSdlEvents();

    HRESULT result = DI_OK;
    EXPECT_EQ(Read(keyboard, &result).size(), 8u);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);

    std::array<BYTE, 256> state{};
    ASSERT_EQ(keyboard->GetDeviceState(256, state.data()), DI_OK);
    EXPECT_EQ(state[DIK_Q], 0);
    EXPECT_EQ(state[DIK_R], 0);
    EXPECT_EQ(state[DIK_T], 0x80);
}

TEST_F(SdlDirectInputTest, MouseMotionButtonsAndWheel)
{
    // Unmerged, ten motions on two axes would need twenty places. Merged, they take two: 10 * 3 =
    // 30 and 10 * -2 = -20.
    for (int i = 0; i < 10; ++i)
        PushMotion(3, -2);
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_MIDDLE, true);
    PushButton(SDL_BUTTON_X1, true);
    PushWheel(1);
    PushWheel(-2, true); // a flipped wheel turned "down" moved away from the user
    PumpSdlEvents();

    HRESULT result = DI_BUFFEROVERFLOW;
    const std::vector<Item> items = Read(mouse, &result);
    EXPECT_EQ(result, DI_OK);
    // SDL numbers the middle button before the right one, DirectInput the right before the middle,
    // so the order can't be carried over directly. A wheel notch counts 120, and the two turns add
    // up: (1 + 2) * 120 = 360.
    const std::vector<Item> expected = {{DIMOFS_X, 30},         {DIMOFS_Y, -20},        {DIMOFS_BUTTON1, 0x80},
                                        {DIMOFS_BUTTON2, 0x80}, {DIMOFS_BUTTON3, 0x80}, {DIMOFS_Z, 360}};
    EXPECT_EQ(items, expected);

    DIMOUSESTATE2 state;
    // The buffered read above did not use up the movement; state and buffer each report it in
    // full.
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 30);
    EXPECT_EQ(state.lY, -20);
    EXPECT_EQ(state.lZ, 360);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0x80);

    // Relative axes report the movement since the previous state read.
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lZ, 0);
    // Buttons are levels, not movement, so a held one stays down from read to read.
    EXPECT_EQ(state.rgbButtons[1], 0x80);
}

TEST_F(SdlDirectInputTest, AnUnacquiredDeviceIgnoresInputAndStartsCleanWhenTakenAgain)
{
    // B is queued before the device is given up and C arrives while it is not held. Neither may
    // turn up after the next Acquire.
    PushKey(SDL_SCANCODE_B, true);
    PumpSdlEvents();
    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    PushKey(SDL_SCANCODE_C, true);
    PumpSdlEvents();

    HRESULT result = DI_OK;
    EXPECT_TRUE(Read(keyboard, &result).empty());
    EXPECT_EQ(result, DIERR_NOTACQUIRED);
    std::array<BYTE, 256> state{};
    EXPECT_EQ(keyboard->GetDeviceState(256, state.data()), DIERR_NOTACQUIRED);

    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_TRUE(Read(keyboard, &result).empty());
    EXPECT_EQ(result, DI_OK);
}

TEST_F(SdlDirectInputTest, SetUpCallsKeepTheirContract)
{
    DIPROPDWORD property;
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.dwData = 8;

    // While acquired the device cannot be reconfigured.
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DIERR_ACQUIRED);
    keyboard->Unacquire();

    // From here the device is free, so each refusal comes from the arguments themselves, not from
    // the device being acquired.
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    // Exactly one of each pair is needed: exclusive or nonexclusive, and foreground or background.
    // The next call lacks the second pair, and the last asks for foreground without a window.
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, nullptr), DIERR_INVALIDPARAM);
    // The size of the header alone, without the value behind it, doesn't describe a DIPROPDWORD.
    property.diph.dwSize = sizeof(DIPROPHEADER);
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_INVALIDPARAM);

    // Unbuffered: state reads only.
    EXPECT_EQ(SetBufferSize(keyboard, 0), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    HRESULT result = DI_OK;
    Read(keyboard, &result);
    EXPECT_EQ(result, DIERR_NOTBUFFERED);
    std::array<BYTE, 256> state{};
    // The size must match the keyboard format's 256 bytes exactly; one less is refused.
    EXPECT_EQ(keyboard->GetDeviceState(255, state.data()), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(256, state.data()), DI_OK);

    // A non-null start value, so the check below shows that a failed creation clears the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(input->CreateDeviceEx(IID_IDirectInput7A, IID_IDirectInputDevice7A, &out, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInput7A, &out, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(DirectInputCreateEx(nullptr, 0x0800, IID_IDirectInput7A, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
}

TEST_F(SdlDirectInputTest, AReleasedDeviceStopsListening)
{
    mouse->Unacquire();
    mouse->Release();
    // Keeps TearDown from releasing the mouse a second time.
    mouse = nullptr;
    input->Release(); // the keyboard still holds the object
    input = nullptr;
    PushMotion(5, 5);
    PushKey(SDL_SCANCODE_D, true);
    PumpSdlEvents();
    HRESULT result = DI_BUFFEROVERFLOW;
    // Only the D key arrives; the motion has no device left to go to.
    EXPECT_EQ(Read(keyboard, &result).size(), 1u);
    EXPECT_EQ(result, DI_OK);
}

} // namespace
