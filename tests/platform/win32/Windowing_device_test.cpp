// The window stand-in under SDL's offscreen driver, driven by injected events.
#include "platform/win32/Windowing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlBridge.h"

namespace {

using namespace Platform;

// One call of the window procedure, kept in order of arrival.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The window procedure is a free function and cannot see the fixture, so it records through this
// pointer. It is null outside a test, and messages are then not recorded.
std::vector<Received>* received = nullptr;
// While this is false the procedure swallows SC_MAXIMIZE, as a window that refuses to be maximised
// would.
bool letMaximizeThrough = false;

// Handles close requests itself, as the game's window does; everything else
// goes to the default handling.
LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (received)
        received->push_back({message, wParam, lParam});
    // Returning without the default handling keeps the window alive, since the default answer to
    // WM_CLOSE is to destroy it.
    if (message == WM_CLOSE)
        return 0;
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE && !letMaximizeThrough)
        return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* const CLASS_NAME = "Test window class";

// Gives each test its own visible, focused window and a record of what its procedure received.
// Tests push SDL events or post messages, call Drain to deliver them, and then look at the record.
class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window exists, because creating it may already call the procedure.
        received = &messages;
        letMaximizeThrough = false;
        WNDCLASSA windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = CLASS_NAME;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        hwnd = CreateWindowExA(WS_EX_APPWINDOW, CLASS_NAME, "Kestrel Engine 0.67",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS, 10, 20, 320, 240, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        // Showing and focusing the window cause messages of their own. They are delivered and
        // discarded so that a test counts only what it triggers.
        Drain();
        messages.clear();
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself. The class goes last because it cannot be
        // unregistered while a window uses it.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        UnregisterClassA(CLASS_NAME, GetModuleHandleA(nullptr));
        received = nullptr;
        SetCurrentCodePage(1252);
    }

    // Runs the usual message loop until the queue is empty. Peeking alone does not deliver a
    // posted message; the dispatch is what reaches TestWindowProc.
    void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    Uint32 WindowId() { return SDL_GetWindowID(GetSdlWindow(hwnd)); }

    void PushWindowEvent(Uint8 what)
    {
        // SDL_Event is a union, so it is cleared first to leave no random values in fields that
        // are not set. An ASSERT in a helper ends only the helper, not the test that called it.
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool down, Uint16 mod = 0, bool repeat = false)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushText(const char* utf8)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        // The event was zeroed and the last byte is never written, so the text stays terminated;
        // anything longer than the field is cut off.
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    std::vector<Received> Only(UINT message) const
    {
        std::vector<Received> out;
        for (const Received& r : messages) {
            if (r.message == message)
                out.push_back(r);
        }
        return out;
    }

    std::vector<Received> messages;
    HWND hwnd = nullptr;
};

TEST_F(WindowMessages, OneOpenGlWindowWithItsCaptionAndSize)
{
    SDL_Window* window = GetSdlWindow(hwnd);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    // The size given at creation is the client size here: 320 by 240 at (10, 20) ends at (330,
    // 260). Adding the frame to that rectangle must give the placed window.
    RECT outer{10, 20, 330, 260};
    AdjustWindowRectEx(&outer, WS_CAPTION, FALSE, 0);
    RECT placed;
    GetWindowRect(hwnd, &placed);
    EXPECT_EQ(placed.left, outer.left);
    EXPECT_EQ(placed.bottom, outer.bottom);

    SetCurrentCodePage(1251);
    ASSERT_TRUE(SetWindowTextA(hwnd, "\xC8\xE3\xF0\xE0 1.00"));
    EXPECT_STREQ(SDL_GetWindowTitle(window), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 1.00"); // "Игра 1.00"
    char title[64];
    // The length counts bytes in code page 1251 without the terminator: four letters, a blank and
    // "1.00" make 9, although the UTF-8 title has 13.
    EXPECT_EQ(GetWindowTextA(hwnd, title, sizeof(title)), 9);

    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 640, 480, SWP_SHOWWINDOW | SWP_FRAMECHANGED));
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    RECT desktop;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(desktop.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_NE(GetDC(hwnd), nullptr);
}

TEST_F(WindowMessages, CloseRequestsArriveAsWmCloseOneMessagePerPeek)
{
    // A close event for the window and a quit request for the whole program each become one
    // WM_CLOSE.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit;
    std::memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so the next peek answers the same one and the second
    // close is still to come.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessageA(&msg);
    EXPECT_EQ(messages.size(), 1u); // exactly one delivered
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsWindow(hwnd)); // the procedure kept the window

    // Through the system menu the default handling asks for WM_CLOSE too.
    messages.clear();
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
    ASSERT_EQ(Only(WM_CLOSE).size(), 1u);
}

TEST_F(WindowMessages, KeysBecomeVirtualKeyMessagesWithRepeatsAndSystemKeys)
{
    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true, 0, true);
    PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, false);
    PushKey(SDL_SCANCODE_A, SDLK_a, true);
    PushKey(SDL_SCANCODE_F1, SDLK_F1, true);
    PushKey(SDL_SCANCODE_KP_5, SDLK_KP_5, true);
    // Alt and keys pressed while it is held arrive as WM_SYSKEYDOWN, so these two are missing from
    // the five WM_KEYDOWN messages: Left twice, A, F1 and keypad 5.
    PushKey(SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT);
    Drain();
    std::vector<Received> down = Only(WM_KEYDOWN);
    ASSERT_EQ(down.size(), 5u);
    EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(VK_LEFT));
    // Bit 30 tells whether the key was already down: clear on the first press, set on the repeat.
    EXPECT_EQ(down[0].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(down[1].wParam, static_cast<WPARAM>(VK_LEFT)); // the repeat
    EXPECT_NE(down[1].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(down[2].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(down[3].wParam, static_cast<WPARAM>(VK_F1));
    EXPECT_EQ(down[4].wParam, static_cast<WPARAM>(VK_NUMPAD0 + 5));
    EXPECT_EQ(Only(WM_KEYUP).size(), 1u);
    std::vector<Received> system = Only(WM_SYSKEYDOWN);
    ASSERT_EQ(system.size(), 2u);
    EXPECT_EQ(system[0].wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(system[1].wParam, static_cast<WPARAM>(VK_RETURN));
}

TEST_F(WindowMessages, AsyncKeyStateFollowsThePumpedEvents)
{
    PushKey(SDL_SCANCODE_RALT, SDLK_RALT, true, KMOD_RALT);
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_RALT);
    SDL_Event button;
    std::memset(&button, 0, sizeof(button));
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = WindowId();
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    button.button.x = 30;
    button.button.y = 40;
    SDL_PushEvent(&button);
    // The key state changes only when SDL events are pumped, and pumping is enough; no message has
    // to be fetched or dispatched.
    PumpSdlEvents();
    // Right Alt answers for both the general key and its own side, but not for the left one.
    EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RMENU) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LMENU) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RETURN) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false, KMOD_RALT);
    PumpSdlEvents();
    // The whole value must be zero, not just the 0x8000 bit, so no trace of the earlier press may
    // remain.
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    // Losing the focus forgets every key: their releases go elsewhere.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpSdlEvents();
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    // Codes outside the virtual key range answer "not down".
    EXPECT_EQ(GetAsyncKeyState(0), 0);
    EXPECT_EQ(GetAsyncKeyState(300), 0);
}

TEST_F(WindowMessages, TypedTextArrivesAsUtf16UnitsWhateverTheCodePage)
{
    SetCurrentCodePage(1251);
    PushKey(SDL_SCANCODE_A, SDLK_a, true);
    PushText("a\xD1\x8F"); // "aя"
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    // The last character is U+1F600. Less 0x10000 that is 0xF600; its upper ten bits, 0x3D, give
    // 0xD83D and its lower ten, 0x200, give 0xDE00, so it takes two WM_CHAR messages.
    PushText("\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80"); // euro, é, and one beyond 16 bits
    Drain();
    std::vector<UINT> order;
    std::vector<WPARAM> chars;
    for (const Received& r : messages) {
        if (r.message == WM_KEYDOWN || r.message == WM_CHAR)
            order.push_back(r.message);
        if (r.message == WM_CHAR)
            chars.push_back(r.wParam);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR,
                                        WM_CHAR}));
    // The second letter is 0x044F, its Unicode value, not its byte in code page 1251. The 13
    // belongs to Return, which had no text event, and it must come before the text typed
    // afterwards.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0x044F, 13, 0x20AC, 0xE9, 0xD83D, 0xDE00}));
}

TEST_F(WindowMessages, FocusMinimiseAndRestoreBecomeActivationAndSystemCommands)
{
    EXPECT_EQ(GetFocus(), hwnd);
    // Focus and minimising are separate SDL events: the first causes the deactivation, the second
    // the system command.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Drain();
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_FALSE(Only(WM_ACTIVATE).empty());
    EXPECT_EQ(LOWORD(Only(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    ASSERT_EQ(Only(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_SYSCOMMAND)[0].wParam & 0xFFF0, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));

    messages.clear();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetFocus(), hwnd);
    ASSERT_EQ(Only(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_SYSCOMMAND)[0].wParam & 0xFFF0, SC_RESTORE);
    ASSERT_EQ(Only(WM_ACTIVATEAPP).size(), 1u);
    EXPECT_EQ(Only(WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(Only(WM_SETFOCUS).size(), 1u);

    // The window's own minimise request is carried out by the default handling.
    messages.clear();
    // This time the request starts as a message. The procedure passes it on, and the default
    // handling minimises the window.
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Drain();
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(Only(WM_SYSCOMMAND).size(), 1u); // not echoed back by the host's event
}

TEST_F(WindowMessages, AMaximiseTheProcedureKeepsIsUndone)
{
    // The host reports the window as already maximised. The procedure swallows the resulting
    // command, so the window must not stay zoomed.
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    Drain();
    ASSERT_EQ(Only(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_SYSCOMMAND)[0].wParam & 0xFFF0, SC_MAXIMIZE);
    EXPECT_FALSE(IsZoomed(hwnd));

    letMaximizeThrough = true;
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Drain();
    EXPECT_TRUE(IsZoomed(hwnd));
}

// Notes the type of each SDL event it is given. With removeSelf it unregisters from inside the
// callback, so the bridge must cope with its listeners changing while it calls them.
class Recorder : public SdlEventListener {
public:
    void OnSdlEvent(const SDL_Event& event) override
    {
        types.push_back(event.type);
        if (removeSelf)
            RemoveSdlEventListener(this);
    }
    std::vector<Uint32> types;
    bool removeSelf = false;
};

TEST_F(WindowMessages, ListenersSeeEveryEventEvenWithoutAMessage)
{
    Recorder recorder;
    Recorder once;
    once.removeSelf = true;
    AddSdlEventListener(&recorder);
    AddSdlEventListener(&once);
    SDL_Event motion;
    std::memset(&motion, 0, sizeof(motion));
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = WindowId();
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.xrel = 5;
    SDL_PushEvent(&motion);
    PushKey(SDL_SCANCODE_B, SDLK_b, true);
    MSG msg;
    // A single peek works through both events: the motion yields no message, so it goes on to the
    // key. The listener that removed itself has seen only the motion.
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN); // the motion made no message
    // Listeners are registered by address, so this one has to be removed before it goes out of
    // scope; the other has already removed itself.
    RemoveSdlEventListener(&recorder);
    EXPECT_EQ(recorder.types, (std::vector<Uint32>{SDL_MOUSEMOTION, SDL_KEYDOWN}));
    EXPECT_EQ(once.types, (std::vector<Uint32>{SDL_MOUSEMOTION}));

    // The motion also moved the cursor. Its event holds client coordinates, so the screen position
    // must convert back to (100, 50).
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(hwnd, &point);
    EXPECT_EQ(point.x, 100);
    EXPECT_EQ(point.y, 50);
}

TEST_F(WindowMessages, CursorPositionCounterAndShapes)
{
    POINT screen{25, 35};
    ClientToScreen(hwnd, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    POINT back;
    GetCursorPos(&back);
    EXPECT_EQ(back.x, screen.x);
    ScreenToClient(hwnd, &back);
    EXPECT_EQ(back.x, 25);
    EXPECT_EQ(back.y, 35);

    // ShowCursor answers the counter after the change, so raising it once and taking one off gives
    // the starting value. The next calls go to start, start - 1 and back to start.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);

    HCURSOR game = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1000));
    ASSERT_NE(game, nullptr); // no picture: the built-in arrow
    // Loading the same resource again must answer the same handle, since handles are compared to
    // tell shapes apart.
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1000)), game);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, game);
    SetCursor(arrow);
    // SetCursor answers the cursor that was set before.
    EXPECT_EQ(SetCursor(game), arrow);
    EXPECT_EQ(GetCursor(), game);
}

TEST_F(WindowMessages, DestroyedWindowsTakeTheirMessagesWithThem)
{
    // The posted message waits in the queue while the sent one calls the procedure at once, so
    // only WM_USER + 1 is recorded.
    PostMessageA(hwnd, WM_USER, 1, 2);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 3, 4), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_USER + 1u);
    EXPECT_FALSE(UnregisterClassA(CLASS_NAME, nullptr)); // still in use
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(GetSdlWindow(hwnd), nullptr);
    EXPECT_EQ(Only(WM_DESTROY).size(), 1u);
    MSG msg;
    // The WM_USER posted at the start was still queued, and it must vanish together with its
    // window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    // WM_QUIT belongs to the thread, so it arrives without any window. It carries the exit code in
    // wParam and is delivered once.
    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(SdlBridge, AWindowMadeElsewhereGetsAHandle)
{
    // No fixture has started SDL's video part here, so the test does it and balances the call at
    // the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    HWND hwnd = RegisterSdlWindow(window);
    EXPECT_EQ(GetSdlWindow(hwnd), window);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 64);
    // Unregistering only ends the handle. The SDL window still belongs to whoever made it and is
    // destroyed separately.
    UnregisterSdlWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
