/*
 * Feeds SDL events into a Windows-style message queue and runs the window procedures. PeekMessageA
 * pumps SDL, which updates the shared state in Windowing() and posts messages; the program then
 * hands what it took to TranslateMessage and DispatchMessageA. DefWindowProcA carries out the
 * standard action for messages a procedure passes on. Posted messages wait in the queue under
 * queueMutex, while sent ones call the procedure at once.
 */
#include <algorithm>

#include "platform/win32/Clock.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/WindowState.h"

namespace Platform {

namespace {

constexpr LPARAM HTCLIENT_CODE = 1;
constexpr LPARAM CONTEXT_ALT_BIT = LPARAM{1} << 29;
constexpr LPARAM PREVIOUS_DOWN_BIT = LPARAM{1} << 30;
constexpr LPARAM TRANSITION_UP_BIT = LPARAM{1} << 31;

// A null window matches messages for any window, and two zero bounds match any message. Otherwise
// both bounds are inclusive.
bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd && msg.hwnd != hwnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Packs a repeat count of 1, SDL's own scan code in bits 16 to 23, and the flags above it.
// Releasing A, scan code 4, gives 0xC0040001.
LPARAM KeyLParam(const SDL_KeyboardEvent& key, bool up, bool alt)
{
    LPARAM l = 1;
    l |= static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16;
    if (IsExtendedKey(key.keysym.scancode))
        l |= LPARAM{1} << 24;
    if (alt)
        l |= CONTEXT_ALT_BIT;
    if (up || key.repeat)
        l |= PREVIOUS_DOWN_BIT;
    if (up)
        l |= TRANSITION_UP_BIT;
    return l;
}

// An id of 0, or one that matches no record, falls back to the primary window.
WindowRecord* RecordForSdlWindow(Uint32 windowId)
{
    if (windowId != 0) {
        SDL_Window* window = SDL_GetWindowFromID(windowId);
        WindowingState& state = Windowing();
        std::lock_guard<std::mutex> lock(state.windowsMutex);
        for (auto& entry : state.windows) {
            if (window && entry.second->sdl == window)
                return entry.second.get();
        }
    }
    return PrimaryWindow();
}

// Messages only go to windows that have a procedure to receive them.
void Post(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record && record->proc)
        PostToQueue(record->handle, message, wParam, lParam);
}

// Ignores 0, so callers can pass on keys and buttons that have no code without checking.
void SetKey(int virtualKey, bool down)
{
    if (virtualKey > 0 && virtualKey < 256)
        Windowing().keyDown[static_cast<size_t>(virtualKey)] = down;
}

// The key table changes while the event is pumped, before the program reads the message. Left
// Shift marks VK_LSHIFT there but is posted as VK_SHIFT.
void OnKey(const SDL_KeyboardEvent& key, bool up)
{
    WindowRecord* record = RecordForSdlWindow(key.windowID);
    int virtualKey = VirtualKeyFor(key.keysym);
    SetKey(SpecificVirtualKeyFor(key.keysym), !up);
    if (virtualKey == 0)
        return;
    // The key itself is tested too, since the modifier state may already be clear when Alt is
    // released; that release must still be a system key.
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_MENU;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt chords (not AltGr, which arrives with Ctrl) and F10 are system keys.
    bool system = (alt && !ctrl) || virtualKey == VK_F10;
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    Post(record, message, static_cast<WPARAM>(virtualKey), KeyLParam(key, up, alt));
}

void OnText(const SDL_TextInputEvent& text)
{
    WindowRecord* record = RecordForSdlWindow(text.windowID);
    std::u16string units = Utf8ToWide(text.text);
    // Characters are posted as UTF-16 units, not code-page bytes, so that a
    // player can type any letter the fonts have, whatever the code page.
    for (char16_t unit : units)
        Post(record, WM_CHAR, static_cast<WPARAM>(unit), 1);
}

void OnWindowEvent(const SDL_WindowEvent& event)
{
    WindowRecord* record = RecordForSdlWindow(event.windowID);
    if (!record)
        return;
    WindowingState& state = Windowing();
    HWND hwnd = record->handle;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN: record->visible = true; break;
    case SDL_WINDOWEVENT_HIDDEN: record->visible = false; break;
    case SDL_WINDOWEVENT_MOVED:
        record->x = event.data1;
        record->y = event.data2;
        // Two 16-bit halves, x in the low one: x 100 and y 50 give 0x00320064.
        Post(record, WM_MOVE, 0, static_cast<LPARAM>((event.data1 & 0xFFFF) | ((event.data2 & 0xFFFF) << 16)));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // At least 1 each way, so the record never holds an empty size.
        record->width = std::max(event.data1, 1);
        record->height = std::max(event.data2, 1);
        Post(record, WM_SIZE, record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
             static_cast<LPARAM>((record->width & 0xFFFF) | ((record->height & 0xFFFF) << 16)));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // DefWindowProcA sets this flag before it calls SDL_MinimizeWindow, so the event which
        // that call causes posts no second command.
        if (!record->minimized) {
            record->minimized = true;
            Post(record, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Entering desktop fullscreen can look like a maximise to some window
        // managers; only a real one is a request.
        if (!record->maximized && !(record->sdl && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_FULLSCREEN))) {
            // The count lets DispatchMessageA tell the host's maximise from one the program asked
            // for. The maximized flag stays unset here: DefWindowProcA sets it if the procedure
            // lets the command through.
            ++record->hostMaximizePending;
            Post(record, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // Clearing the flags before posting means DefWindowProcA finds nothing to restore and does
        // not call SDL again. A restore the program started has cleared them already and is
        // ignored here.
        if (record->minimized || record->maximized) {
            record->minimized = false;
            record->maximized = false;
            Post(record, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        state.focus = hwnd;
        state.foreground = hwnd;
        Post(record, WM_ACTIVATEAPP, TRUE, 0);
        // The high word of wParam is non-zero when the window is minimised.
        Post(record, WM_ACTIVATE, WA_ACTIVE | (record->minimized ? 0x10000 : 0), 0);
        Post(record, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Cleared only if it is still this window, as another one may have gained the focus first.
        if (state.focus == hwnd)
            state.focus = nullptr;
        if (state.foreground == hwnd)
            state.foreground = nullptr;
        state.keyDown.fill(false); // releases after this never reach us
        Post(record, WM_ACTIVATE, WA_INACTIVE, 0);
        Post(record, WM_ACTIVATEAPP, FALSE, 0);
        Post(record, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        Post(record, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT_CODE | (LPARAM{WM_MOUSEMOVE} << 16));
        break;
    case SDL_WINDOWEVENT_CLOSE: Post(record, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

int MouseButtonKey(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
    }
}

void TranslateEvent(const SDL_Event& event)
{
    WindowingState& state = Windowing();
    switch (event.type) {
    // Only asks the primary window to close; WM_QUIT comes from PostQuitMessage alone.
    case SDL_QUIT: Post(PrimaryWindow(), WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
    case SDL_KEYDOWN: OnKey(event.key, false); break;
    case SDL_KEYUP: OnKey(event.key, true); break;
    case SDL_TEXTINPUT: OnText(event.text); break;
    // Mouse events update the position and the button states but post no message; listeners
    // receive the raw event.
    case SDL_MOUSEMOTION:
        state.mouseX = event.motion.x;
        state.mouseY = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        state.mouseX = event.button.x;
        state.mouseY = event.button.y;
        SetKey(MouseButtonKey(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    default: break;
    }
}

} // namespace

LRESULT CallWindowProcedure(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!record || !record->proc)
        return 0;
    // The record may be gone when the procedure returns (it may destroy the
    // window), so nothing of it is touched afterwards.
    return record->proc(record->handle, message, wParam, lParam);
}

// Time and mouse position are those of posting, not of reading. Takes queueMutex, so it must not
// be called with that lock held.
void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front)
{
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    WindowingState& state = Windowing();
    msg.pt.x = state.mouseX;
    msg.pt.y = state.mouseY;
    std::lock_guard<std::mutex> lock(state.queueMutex);
    if (front) {
        state.queue.push_front(msg);
    } else {
        state.queue.push_back(msg);
    }
}

void RemoveQueuedFor(HWND hwnd)
{
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.queue.erase(
        std::remove_if(state.queue.begin(), state.queue.end(), [hwnd](const MSG& msg) { return msg.hwnd == hwnd; }),
        state.queue.end());
}

// Null and repeated listeners are ignored, so a listener hears each event once.
void AddSdlEventListener(SdlEventListener* listener)
{
    auto& listeners = Windowing().listeners;
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RemoveSdlEventListener(SdlEventListener* listener)
{
    auto& listeners = Windowing().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Listeners get an event before it is translated, so they run before the state and queue reflect
// it. Does nothing until SDL's events are initialised.
void PumpSdlEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A listener may remove itself (or another) while it is called.
        std::vector<SdlEventListener*> listeners = Windowing().listeners;
        for (SdlEventListener* listener : listeners) {
            // The copy keeps the loop valid while the list changes; this check skips a listener
            // that an earlier one has just removed. One added meanwhile first hears the next
            // event.
            auto& live = Windowing().listeners;
            if (std::find(live.begin(), live.end(), listener) != live.end())
                listener->OnSdlEvent(event);
        }
        TranslateEvent(event);
    }
}

// Takes the oldest message that matches and leaves the others in order. The pump must run before
// the lock is taken, because posting locks the same mutex.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    PumpSdlEvents();
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax))
            continue;
        if (msg)
            *msg = *it;
        if (removeFlags & PM_REMOVE)
            state.queue.erase(it);
        return TRUE;
    }
    // Quit is reported only when no queued message matches, so even messages posted after
    // PostQuitMessage come first. A call limited to one window does not get it.
    if (state.quitPosted && !hwnd && (filterMin == 0 || filterMin <= WM_QUIT) &&
        (filterMax == 0 || filterMax >= WM_QUIT)) {
        if (msg) {
            *msg = MSG();
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(state.quitCode);
            msg->time = GetTickCount();
        }
        // A look without PM_REMOVE leaves the quit pending for the next call.
        if (removeFlags & PM_REMOVE)
            state.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// TRUE means the message was a key message, not that a character was posted. Other characters come
// from OnText.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_KEYUP &&
        msg->message != WM_SYSKEYUP)
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // Keys whose characters are control codes: the host's text input
        // never reports them.
        WPARAM character = 0;
        switch (msg->wParam) {
        case VK_RETURN: character = 13; break;
        case VK_BACK: character = 8; break;
        case VK_TAB: character = 9; break;
        case VK_ESCAPE: character = 27; break;
        default: break;
        }
        // Put at the front so that the character is read straight after its key-down, ahead of
        // messages already waiting.
        if (character)
            PostToQueue(msg->hwnd, WM_CHAR, character, msg->lParam, true);
    }
    return TRUE;
}

// Besides calling the procedure, settles maximises that the host has already done: if the
// procedure swallows the command, the window is restored.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    WindowRecord* record = FindWindowRecord(msg->hwnd);
    if (!record || !record->proc)
        return 0;
    // The low four bits of a system command are reserved by Windows, so they are masked off before
    // comparing.
    bool hostMaximize =
        msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_MAXIMIZE && record->hostMaximizePending > 0;
    if (hostMaximize) {
        --record->hostMaximizePending;
        // Reset before the call; DefWindowProcA sets it again if the procedure passes the command
        // on.
        record->maximizeLetThrough = false;
    }
    HWND hwnd = msg->hwnd;
    LRESULT result = CallWindowProcedure(record, msg->message, msg->wParam, msg->lParam);
    if (hostMaximize) {
        // The host maximised already; the procedure kept it from happening.
        WindowRecord* still = FindWindowRecord(hwnd);
        // The record is looked up afresh because the procedure may have destroyed the window.
        if (still && !still->maximizeLetThrough && still->sdl &&
            !(SDL_GetWindowFlags(still->sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_RestoreWindow(still->sdl);
    }
    return result;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return 0;
    switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & CONTEXT_ALT_BIT))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SETCURSOR:
        if (record->classCursor)
            SetCursor(record->classCursor);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE:
            record->minimized = true;
            if (record->sdl)
                SDL_MinimizeWindow(record->sdl);
            return 0;
        case SC_MAXIMIZE:
            record->maximizeLetThrough = true;
            // Set before SDL is called, so the resulting event posts no second SC_MAXIMIZE and a
            // size change that follows reports SIZE_MAXIMIZED.
            record->maximized = true;
            record->minimized = false;
            if (record->sdl)
                SDL_MaximizeWindow(record->sdl);
            return 0;
        case SC_RESTORE:
            if (record->minimized || record->maximized) {
                record->minimized = false;
                record->maximized = false;
                if (record->sdl)
                    SDL_RestoreWindow(record->sdl);
            }
            return 0;
        default: return 0;
        }
    default: return 0;
    }
}

// A null window is accepted and queued as such; an unknown one is refused.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !FindWindowRecord(hwnd))
        return FALSE;
    PostToQueue(hwnd, message, wParam, lParam);
    return TRUE;
}

// Skips the queue: the procedure has finished when this returns. Without a record or a procedure
// the result is 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcedure(FindWindowRecord(hwnd), message, wParam, lParam);
}

// Sets a flag instead of queueing, which lets PeekMessageA hold it back. A second call before it
// is read replaces the exit code.
void PostQuitMessage(int exitCode)
{
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.quitPosted = true;
    state.quitCode = exitCode;
}

} // namespace Platform
