/*
 * Implements window calls on top of SDL: a handle is a number that leads to a WindowRecord, which
 * holds the state reported to the program, while an SDL window does the showing. RegisterClassA
 * stores a window procedure under a class name, CreateWindowExA joins it to a new SDL window, and
 * DestroyWindow removes both. Setters update the record and then pass the change to SDL; getters
 * for a window read the record. windowsMutex covers the handle map and must not be held while a
 * window procedure runs, since the procedure may call back into these functions.
 */
#include "platform/win32/Windowing.h"

#include <algorithm>

#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/LastError.h"
#include "platform/win32/RasteriserThreads.h"
#include "platform/win32/TextCase.h"
#include "platform/win32/WindowState.h"

namespace Platform {

// Owns its surface, so it must not be copied. A null surface is a valid icon without a picture.
struct HICON__ {
    SDL_Surface* surface = nullptr;
    ~HICON__()
    {
        if (surface)
            SDL_FreeSurface(surface);
    }
};

namespace {

// Lies below 0x10010, the first handle given to a window, so the two cannot collide.
constexpr std::uintptr_t DESKTOP_HANDLE = 0x10000;
constexpr std::uintptr_t MODULE_HANDLE = 0x400000;
constexpr int FALLBACK_WIDTH = 640;
constexpr int FALLBACK_HEIGHT = 480;

// Keeps the class name as the program spelled it, while the map key is its lower-case form.
struct ClassRecord {
    WNDCLASSA description;
    std::string name;
};

std::map<std::string, ClassRecord>& Classes()
{
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

// Null text counts as empty, so lookups with a null class name simply find nothing.
std::string Lower(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return out;
}

HWND Desktop()
{
    return reinterpret_cast<HWND>(DESKTOP_HANDLE);
}

// The fallback size is written first, so callers may ignore the result and still get usable
// numbers when video is down or the mode is empty.
bool DesktopSize(int& width, int& height)
{
    width = 1024;
    height = 768;
    if (!EnsureVideo())
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// Derives the frame and the topmost state afresh from the style words, so it must run after each
// change to them. A caption together with WS_POPUP still gives no frame.
void ApplyStyle(WindowRecord& record)
{
    if (!record.sdl)
        return;
    bool framed = (record.style & WS_CAPTION) != 0 && (record.style & WS_POPUP) == 0;
    SDL_SetWindowBordered(record.sdl, framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(record.sdl, (record.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

// Takes ownership and returns the new handle. Handles grow by 0x10, so the map is ordered by
// creation and the low bits stay free; GetDC uses the lowest one.
HWND AddRecord(std::unique_ptr<WindowRecord> record)
{
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.windowsMutex);
    std::uintptr_t id = state.nextHandle;
    state.nextHandle += 0x10;
    record->handle = reinterpret_cast<HWND>(id);
    HWND handle = record->handle;
    state.windows[id] = std::move(record);
    return handle;
}

// Windows registered from outside do not count.
bool AnyOwnedWindow()
{
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.windowsMutex);
    for (auto& entry : state.windows) {
        if (entry.second->ownsSdl)
            return true;
    }
    return false;
}

} // namespace

WindowingState& Windowing()
{
    static WindowingState state;
    return state;
}

// The lock ends with the call, but the record does not move when others are added. The pointer is
// good until its window is removed, so look it up again after running a window procedure.
WindowRecord* FindWindowRecord(HWND hwnd)
{
    WindowingState& state = Windowing();
    std::lock_guard<std::mutex> lock(state.windowsMutex);
    auto it = state.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == state.windows.end() ? nullptr : it->second.get();
}

WindowRecord* PrimaryWindow()
{
    WindowingState& state = Windowing();
    // This lookup takes windowsMutex itself and has to finish before the lock below, as std::mutex
    // cannot be locked twice by one thread.
    if (WindowRecord* focused = FindWindowRecord(state.focus))
        return focused;
    std::lock_guard<std::mutex> lock(state.windowsMutex);
    for (auto& entry : state.windows) {
        // The map runs in handle order, so the oldest window with a procedure is chosen.
        if (entry.second->proc)
            return entry.second.get();
    }
    return state.windows.empty() ? nullptr : state.windows.begin()->second.get();
}

bool EnsureVideo()
{
    WindowingState& state = Windowing();
    // Testing first avoids adding a reference to SDL's video count on every call.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // One reference to the OpenGL library for the whole run: SDL would unload
    // it with the last OpenGL window, and a driver that is loaded again for
    // the next window costs time and leaves its allocations unattributable.
    if (!state.openGlLibraryTried) {
        // Set before the attempt, so a failed load is not repeated. Its result is not checked:
        // video counts as up even without OpenGL.
        state.openGlLibraryTried = true;
        // Loading the library starts the software rasteriser's threads.
        ChooseRasteriserThreads();
        SDL_GL_LoadLibrary(nullptr);
    }
    return true;
}

bool InitSdlVideo()
{
    return EnsureVideo();
}

SDL_Window* GetSdlWindow(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    return record ? record->sdl : nullptr;
}

HWND RegisterSdlWindow(SDL_Window* window)
{
    if (!window)
        return nullptr;
    // The record has no window procedure and does not own the SDL window, so removing it later
    // leaves the window alive.
    auto record = std::make_unique<WindowRecord>();
    record->sdl = window;
    record->ownsSdl = false;
    SDL_GetWindowPosition(window, &record->x, &record->y);
    SDL_GetWindowSize(window, &record->width, &record->height);
    record->visible = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    return AddRecord(std::move(record));
}

void UnregisterSdlWindow(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    // Owned windows are refused here just as DestroyWindow refuses the others, so each kind has
    // one way out.
    if (!record || record->ownsSdl)
        return;
    // Queued messages, focus and foreground are cleared first, so none of them names the handle
    // once the record is gone.
    RemoveQueuedFor(hwnd);
    WindowingState& state = Windowing();
    if (state.focus == hwnd)
        state.focus = nullptr;
    if (state.foreground == hwnd)
        state.foreground = nullptr;
    std::lock_guard<std::mutex> lock(state.windowsMutex);
    state.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Any module name gives the same handle; LoadIconA only tests it for null.
HINSTANCE GetModuleHandleA(const char*)
{
    return reinterpret_cast<HINSTANCE>(MODULE_HANDLE);
}

HICON LoadIconA(HINSTANCE instance, const char* name)
{
    static std::map<std::uintptr_t, std::unique_ptr<HICON__>> icons;
    static std::mutex iconsMutex;
    std::lock_guard<std::mutex> lock(iconsMutex);
    // Only numeric ids are served: the pointer carries the number itself and must not be read as
    // text.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    std::uintptr_t id = reinterpret_cast<std::uintptr_t>(name);
    // Ids fit in 16 bits, so the extra bit keeps icons without an instance apart: id 1 is stored
    // as 1 for the program and as 0x10001 otherwise.
    std::uintptr_t key = instance ? id : id | 0x10000;
    auto found = icons.find(key);
    if (found != icons.end())
        return found->second.get();
    auto icon = std::make_unique<HICON__>();
    // A missing or unreadable bitmap still gives a handle, only with a null surface. That result
    // is cached too, so the file is not tried again.
    if (instance) {
        std::string path = GetExecutableFolder() + "\\resources\\icon" + std::to_string(id) + ".bmp";
        std::string host = HostPathFor(path);
        if (!host.empty() && PathExists(path))
            icon->surface = SDL_LoadBMP(host.c_str());
    }
    HICON handle = icon.get();
    icons[key] = std::move(icon);
    return handle;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    std::string key = Lower(windowClass->lpszClassName);
    auto& classes = Classes();
    // Names differing only in letter case clash, and the earlier registration stays in force.
    if (classes.count(key))
        return 0;
    ClassRecord record;
    record.description = *windowClass;
    record.name = windowClass->lpszClassName;
    record.description.lpszClassName = nullptr; // the caller's text need not outlive the call
    record.description.lpszMenuName = nullptr;
    classes[key] = record;
    // The number only signals success; windows are created by class name.
    static ATOM nextAtom = 0xC000;
    return nextAtom++;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass)
        return 0;
    // Going through the plain form gives both calls the same checks and the same duplicate rule.
    // The name pointers are borrowed only until RegisterClassA has copied the text.
    WNDCLASSA plain;
    plain.style = windowClass->style;
    plain.lpfnWndProc = windowClass->lpfnWndProc;
    plain.cbClsExtra = windowClass->cbClsExtra;
    plain.cbWndExtra = windowClass->cbWndExtra;
    plain.hInstance = windowClass->hInstance;
    plain.hIcon = windowClass->hIcon;
    plain.hCursor = windowClass->hCursor;
    plain.hbrBackground = windowClass->hbrBackground;
    plain.lpszMenuName = windowClass->lpszMenuName;
    plain.lpszClassName = windowClass->lpszClassName;
    return RegisterClassA(&plain);
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    std::string key = Lower(className);
    WindowingState& state = Windowing();
    {
        // The scan needs the map lock, but the class table is outside its protection, so the lock
        // ends before the erase.
        std::lock_guard<std::mutex> lock(state.windowsMutex);
        for (auto& entry : state.windows) {
            if (Lower(entry.second->className.c_str()) == key)
                return FALSE; // still in use
        }
    }
    return Classes().erase(key) ? TRUE : FALSE;
}

// The record enters the map before WM_CREATE is sent, so the procedure can already use its handle
// with the other calls. The parent, menu, instance and creation parameter are ignored.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*)
{
    SetLastErrorText("");
    auto found = Classes().find(Lower(className));
    if (found == Classes().end()) {
        SetLastErrorText("the window class is not registered");
        return nullptr;
    }
    if (!EnsureVideo()) {
        SetLastErrorFromSdl();
        return nullptr;
    }
    const WNDCLASSA& description = found->second.description;

    // CW_USEDEFAULT has to be told apart from other unusable sizes: it becomes 640, while 0 or a
    // negative width becomes 1.
    if (width == CW_USEDEFAULT || width <= 0)
        width = width == CW_USEDEFAULT ? FALLBACK_WIDTH : 1;
    if (height == CW_USEDEFAULT || height <= 0)
        height = height == CW_USEDEFAULT ? FALLBACK_HEIGHT : 1;
    int sdlX = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    int sdlY = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;

    // Created hidden, so nothing appears on screen until WM_CREATE has been handled and ShowWindow
    // runs.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // The same frame rule as in ApplyStyle; the two must stay in step.
    if ((style & WS_CAPTION) == 0 || (style & WS_POPUP) != 0)
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // The window's own buffers can then stand in for the back buffer's
    // framebuffer object (24-bit depth, 8-bit stencil, no alpha).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::string title = CodePageToUtf8(windowName ? windowName : "");
    // SDL reads the OpenGL attributes when it creates the window, so they have to be set before
    // this call.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), sdlX, sdlY, width, height, flags);
    if (!window) {
        SetLastErrorFromSdl();
        return nullptr;
    }

    auto record = std::make_unique<WindowRecord>();
    record->sdl = window;
    record->ownsSdl = true;
    record->proc = description.lpfnWndProc;
    record->className = found->second.name;
    record->title = windowName ? windowName : "";
    // Visibility lives in its own flag and GetWindowLongA adds the bit back, so the stored style
    // cannot contradict it.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    // Read back because the position may have been left for SDL to choose.
    SDL_GetWindowPosition(window, &record->x, &record->y);
    record->width = width;
    record->height = height;
    record->classCursor = description.hCursor;
    if (description.hIcon && description.hIcon->surface)
        SDL_SetWindowIcon(window, description.hIcon->surface);
    // Taken before the record is moved away; the map then owns the object at the same address.
    WindowRecord* raw = record.get();
    HWND handle = AddRecord(std::move(record));
    ApplyStyle(*raw);

    // The pointer counts as centred until an event reports a real position.
    Windowing().mouseX = width / 2;
    Windowing().mouseY = height / 2;
    // A procedure that returns -1 refuses the window, and DestroyWindow then sends it WM_DESTROY
    // as well.
    if (CallWindowProcedure(raw, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

// The procedure receives WM_DESTROY while the handle still works; queued messages, focus and the
// map entry go afterwards. Windows the caller registered are refused.
BOOL DestroyWindow(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->ownsSdl)
        return FALSE;
    CallWindowProcedure(record, WM_DESTROY, 0, 0);
    record = FindWindowRecord(hwnd); // the procedure may not destroy it twice, but be safe
    if (!record)
        return TRUE;
    RemoveQueuedFor(hwnd);
    WindowingState& state = Windowing();
    if (state.focus == hwnd)
        state.focus = nullptr;
    if (state.foreground == hwnd)
        state.foreground = nullptr;
    // Copied out because erasing the entry frees the record.
    SDL_Window* window = record->sdl;
    {
        std::lock_guard<std::mutex> lock(state.windowsMutex);
        state.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
    }
    if (window)
        SDL_DestroyWindow(window);
    // SDL's video stays up for the rest of the run (see EnsureVideo).
    if (!AnyOwnedWindow())
        state.keyDown.fill(false);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return (hwnd == Desktop() || FindWindowRecord(hwnd)) ? TRUE : FALSE;
}

HWND GetParent(HWND)
{
    return nullptr;
}

HWND GetDesktopWindow()
{
    return Desktop();
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!rect)
        return FALSE;
    // The desktop has no record, so its size comes from the display or the fallback.
    if (hwnd == Desktop()) {
        int w, h;
        DesktopSize(w, h);
        *rect = RECT{0, 0, w, h};
        return TRUE;
    }
    // Right and bottom lie just past the window: 640 by 480 at (100, 50) gives (100, 50, 740,
    // 530).
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    *rect = RECT{record->x, record->y, record->x + record->width, record->y + record->height};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!rect)
        return FALSE;
    // The desktop starts at (0, 0), so both of its rectangles are the same.
    if (hwnd == Desktop())
        return GetWindowRect(hwnd, rect);
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    *rect = RECT{0, 0, record->width, record->height};
    return TRUE;
}

// The host's window manager draws the frame outside the client area, so the
// outer rectangle is the client rectangle.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL)
{
    return rect ? TRUE : FALSE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD)
{
    return rect ? TRUE : FALSE;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return 0;
    LONG previous = 0;
    if (index == GWL_STYLE) {
        previous = static_cast<LONG>(record->style);
        // The visible bit is dropped, so a style change neither shows nor hides the window; that
        // is left to ShowWindow.
        record->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
    } else if (index == GWL_EXSTYLE) {
        previous = static_cast<LONG>(record->exStyle);
        record->exStyle = static_cast<DWORD>(value);
    } else {
        // Other indexes store nothing, and the 0 looks the same as a previous value of 0.
        return 0;
    }
    ApplyStyle(*record);
    return previous;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(record->style | (record->visible ? WS_VISIBLE : 0));
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(record->exStyle);
    return 0;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    // Only the topmost state is taken from insertAfter; any other position in the stacking order
    // is ignored.
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            record->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST)
            record->exStyle &= ~WS_EX_TOPMOST;
    }
    if (!(flags & SWP_NOMOVE)) {
        record->x = x;
        record->y = y;
        if (record->sdl)
            SDL_SetWindowPosition(record->sdl, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        // A size below one pixel is raised to 1 before it is stored, so the record and SDL are
        // given the same value.
        record->width = std::max(cx, 1);
        record->height = std::max(cy, 1);
        if (record->sdl)
            SDL_SetWindowSize(record->sdl, record->width, record->height);
    }
    ApplyStyle(*record);
    // Hiding comes second, so a call with both flags ends with the window hidden.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    // SWP_NOZORDER makes the null insertAfter irrelevant. The repaint argument is ignored.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

// The result tells whether the window was visible before, not whether the command worked.
BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    BOOL wasVisible = record->visible ? TRUE : FALSE;
    SDL_Window* window = record->sdl;
    switch (command) {
    case SW_HIDE:
        record->visible = false;
        if (window)
            SDL_HideWindow(window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // The visible flag is left alone: a minimised window still counts as visible if it was
        // shown before.
        record->minimized = true;
        if (window)
            SDL_MinimizeWindow(window);
        break;
    case SW_MAXIMIZE:
        record->visible = true;
        record->maximized = true;
        record->minimized = false;
        if (window) {
            SDL_ShowWindow(window);
            SDL_MaximizeWindow(window);
        }
        break;
    case SW_RESTORE:
        record->visible = true;
        record->minimized = false;
        record->maximized = false;
        if (window) {
            SDL_ShowWindow(window);
            SDL_RestoreWindow(window);
        }
        break;
    // Plain showing leaves the minimised and maximised flags as they were; only SW_RESTORE clears
    // both.
    default:
        record->visible = true;
        if (window)
            SDL_ShowWindow(window);
        break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    return record && record->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    return record && record->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    return record && record->maximized ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    // The record keeps the program's own code page bytes, which GetWindowTextA hands back; only
    // SDL gets UTF-8.
    record->title = text ? text : "";
    if (record->sdl)
        SDL_SetWindowTitle(record->sdl, CodePageToUtf8(record->title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !buffer || size <= 0)
        return 0;
    // One byte is kept for the terminator: "Window" with a five-byte buffer gives "Wind" and
    // returns 4.
    int n = std::min(static_cast<int>(record->title.size()), size - 1);
    std::copy(record->title.begin(), record->title.begin() + n, buffer);
    buffer[n] = '\0';
    return n;
}

BOOL UpdateWindow(HWND hwnd)
{
    // Nothing is painted; the result says only whether the handle is known.
    return FindWindowRecord(hwnd) ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record)
        return FALSE;
    // Recorded even for a hidden window, which is not raised. The focus does not change and no
    // message is sent.
    Windowing().foreground = hwnd;
    if (record->sdl && record->visible)
        SDL_RaiseWindow(record->sdl);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return Windowing().foreground;
}

HWND GetActiveWindow()
{
    // Active and foreground window are one and the same here.
    return Windowing().foreground;
}

HWND SetFocus(HWND hwnd)
{
    WindowingState& state = Windowing();
    HWND previous = state.focus;
    if (hwnd && !FindWindowRecord(hwnd))
        return nullptr;
    if (previous == hwnd)
        return previous;
    // The state changes before the messages go out, so a procedure that calls GetFocus already
    // sees the new window. Clearing the focus with null leaves the foreground window as it was.
    state.focus = hwnd;
    if (hwnd)
        state.foreground = hwnd;
    if (WindowRecord* old = FindWindowRecord(previous)) {
        CallWindowProcedure(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // Looked up only now, because the WM_KILLFOCUS handler may have destroyed this window.
    if (WindowRecord* now = FindWindowRecord(hwnd)) {
        CallWindowProcedure(now, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus()
{
    return Windowing().focus;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd != Desktop() && !FindWindowRecord(hwnd))
        return nullptr;
    // The window handle with its lowest bit set, so 0x10010 gives 0x10011. Nothing is allocated,
    // which is why ReleaseDC only checks for null.
    return reinterpret_cast<HDC>(reinterpret_cast<std::uintptr_t>(hwnd) | 0x1);
}

int ReleaseDC(HWND, HDC dc)
{
    return dc ? 1 : 0;
}

HGDIOBJ GetStockObject(int object)
{
    // Only the addresses matter: each index gives its own non-null handle, the same on every call.
    static int stockObjects[32];
    if (object < 0 || object >= 32)
        return nullptr;
    return &stockObjects[object];
}

LONG ChangeDisplaySettingsA(DEVMODEA*, DWORD)
{
    // Reports success without changing the display mode.
    return DISP_CHANGE_SUCCESSFUL;
}

int GetSystemMetrics(int index)
{
    int w, h;
    DesktopSize(w, h);
    if (index == SM_CXSCREEN)
        return w;
    if (index == SM_CYSCREEN)
        return h;
    // Metrics other than the screen size are reported as 0.
    return 0;
}

} // namespace Platform
