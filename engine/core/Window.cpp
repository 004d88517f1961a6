/*
 * Creates the program's top-level window, moves it between windowed and fullscreen styles, and
 * turns window messages into typed keys, minimized state and configuration commands. Messages
 * arrive through WindowProc, which passes them to the registered Window. HandleMessage queues
 * keys, one of which is current until ClearTypedKey moves up the next. Update polls the focus and
 * Alt+Enter. A switch of mode is only requested here, by saving the configuration and issuing a
 * command; ChangeMode then does the work when it is called.
 */
#include "engine/core/Window.h"

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Keyboard.h"

namespace KestrelEngine {

const char* const WINDOW_CLASS_NAME = "Kestrel Engine window class";

namespace {

// The one Window, set before the window exists so that messages sent while
// it is being created already reach it.
Window* singleInstance = nullptr;

constexpr Platform::DWORD WINDOWED_EX_STYLE = Platform::WS_EX_APPWINDOW | Platform::WS_EX_WINDOWEDGE;
// Without WS_THICKFRAME the user cannot resize the window by dragging its border.
constexpr Platform::DWORD WINDOWED_STYLE = Platform::WS_OVERLAPPED | Platform::WS_CAPTION | Platform::WS_SYSMENU |
                                           Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX;
constexpr Platform::DWORD FULLSCREEN_EX_STYLE = Platform::WS_EX_APPWINDOW;
constexpr Platform::DWORD FULLSCREEN_STYLE = Platform::WS_POPUP;
constexpr Platform::DWORD CREATION_STYLE = Platform::WS_CLIPSIBLINGS | Platform::WS_CLIPCHILDREN;

bool IsKeyDown(int virtualKey)
{
    // The high bit means the key is down now; the rest of the result is masked off because it does
    // not describe the present state.
    return (static_cast<unsigned>(Platform::GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

float ClampGamma(float value)
{
    if (value >= 2.0f)
        return 2.0f;
    if (value <= 0.0f)
        return 0.0f;
    return value;
}

// Centred on the given size, computed signed: a window larger than the
// desktop gets a negative position.
int Centred(std::uint32_t screen, std::uint32_t size)
{
    // A width of 800 on a 1920 screen gives 560; 1280 on a 1024 screen gives -128, which unsigned
    // arithmetic would turn into a huge number.
    return static_cast<int>((static_cast<std::int64_t>(screen) - static_cast<std::int64_t>(size)) / 2);
}

Platform::LONG ClampToLong(std::int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<Platform::LONG>(value);
}

int Span(Platform::LONG from, Platform::LONG to)
{
    // Widened before subtracting, because a negative left edge and a large right edge can be
    // further apart than a LONG can hold.
    return ClampToLong(static_cast<std::int64_t>(to) - from);
}

// The client rectangle; a size read from a damaged "v_mode" must not overflow it.
Platform::RECT ClientRect(int x, int y, std::uint32_t width, std::uint32_t height)
{
    Platform::RECT rect;
    rect.left = x;
    rect.top = y;
    rect.right = ClampToLong(static_cast<std::int64_t>(x) + width);
    rect.bottom = ClampToLong(static_cast<std::int64_t>(y) + height);
    return rect;
}

} // namespace

Platform::LRESULT WindowProc(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                             Platform::LPARAM lParam)
{
    // Before a Window registers itself and after Release, messages get the default handling.
    if (singleInstance)
        return singleInstance->HandleMessage(hwnd, message, wParam, lParam);
    return Platform::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A null position means 0, 0, and the position is used only for a windowed mode that is not
// centred. The log is still used in the destructor, so it must outlive the window.
Window::Window(MessageManager* log, Config* config, const std::string& caption, std::uint32_t parentWindow,
               std::uint32_t iconId, bool minimizeOnFocusLoss, std::uint32_t width, std::uint32_t height,
               bool fullscreen, bool center, const int position[2])
    : log(log), config(config), minimizeOnFocusLoss(minimizeOnFocusLoss), centered(center),
      positionX(position ? position[0] : 0), positionY(position ? position[1] : 0), width(width), height(height),
      fullscreen(fullscreen)
{
    singleInstance = this;
    log->LogMessage(" ");
    log->LogMessage("Window creation:");
    if (parentWindow != 0) {
        // There is no host window to live in on this platform.
        log->LogWarning("Window::Window: embedding into a parent window is not supported, "
                        "creating a top-level window");
    }
    try {
        Create(caption, iconId);
    } catch (...) {
        // The destructor will not run: give back what was made, and never
        // leave the window procedure pointing at a dead object.
        Release();
        throw;
    }
}

void Window::Create(const std::string& caption, std::uint32_t iconId)
{
    instance = Platform::GetModuleHandleA(nullptr);
    cursor = Platform::LoadCursorA(nullptr, Platform::IDC_ARROW);

    Platform::WNDCLASSA windowClass;
    windowClass.style = Platform::CS_HREDRAW | Platform::CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        iconId != 0 ? Platform::LoadIconA(instance, Platform::MAKEINTRESOURCEA(static_cast<Platform::WORD>(iconId)))
                    : Platform::LoadIconA(nullptr, Platform::IDI_APPLICATION);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = static_cast<Platform::HBRUSH>(Platform::GetStockObject(Platform::BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    log->LogMessage("...Registering the window class...");
    if (Platform::RegisterClassA(&windowClass) == 0)
        log->LogFatal("Failed to register the window class");
    classRegistered = true;

    Platform::DWORD exStyle = FULLSCREEN_EX_STYLE;
    Platform::DWORD style = FULLSCREEN_STYLE;
    int x = 0;
    int y = 0;
    if (!fullscreen) {
        exStyle = WINDOWED_EX_STYLE;
        style = WINDOWED_STYLE;
        if (centered) {
            Platform::RECT desktop;
            Platform::GetWindowRect(Platform::GetDesktopWindow(), &desktop);
            // Centring applies to the client area; the frame is added around it afterwards.
            x = Centred(static_cast<std::uint32_t>(desktop.right - desktop.left), width);
            y = Centred(static_cast<std::uint32_t>(desktop.bottom - desktop.top), height);
        } else {
            x = positionX;
            y = positionY;
        }
    }
    Platform::RECT rect = ClientRect(x, y, width, height);
    // Width and height describe the drawable area, so the rectangle is grown by the caption and
    // borders that the style brings. Its left and top can therefore end up smaller than x and y.
    Platform::AdjustWindowRectEx(&rect, style, Platform::FALSE, exStyle);

    handle = Platform::CreateWindowExA(exStyle, WINDOW_CLASS_NAME, caption.c_str(), style | CREATION_STYLE, rect.left,
                                       rect.top, Span(rect.left, rect.right), Span(rect.top, rect.bottom), nullptr,
                                       nullptr, instance, nullptr);
    if (!handle)
        log->LogFatal(WithPlatformCause("Failed to create window"));

    // Only the topmost state changes here: the two flags make the call ignore the zero position
    // and size.
    Platform::SetWindowPos(handle, fullscreen ? Platform::HWND_TOPMOST : Platform::HWND_NOTOPMOST, 0, 0, 0, 0,
                           Platform::SWP_NOMOVE | Platform::SWP_NOSIZE);

    log->LogMessage("...Creating a device context...");
    deviceContext = Platform::GetDC(handle);
    if (!deviceContext)
        log->LogFatal(WithPlatformCause("Failed to create a device context"));

    Platform::ShowWindow(handle, Platform::SW_SHOW);
    Platform::SetForegroundWindow(handle);
    Platform::SetFocus(handle);

    if (fullscreen)
        UpdateGamma();
}

Window::~Window()
{
    log->LogMessage("\nWindow destroying:");
    log->LogMessage("...Releasing device context...");
    if (deviceContext)
        Platform::ReleaseDC(handle, deviceContext);
    // Each handle is cleared once given back, so the Release call at the end finds only the class
    // left to undo.
    deviceContext = nullptr;
    log->LogMessage("...Releasing window...");
    if (handle)
        Platform::DestroyWindow(handle);
    handle = nullptr;
    log->LogMessage("...Unregistering class...");
    Release();
}

// Undoes Create in reverse order: the device context belongs to the window, and a class cannot be
// unregistered while a window of it exists. Each step tests and clears its own member, so this
// works after a creation that stopped halfway, and a second call does nothing.
void Window::Release()
{
    if (deviceContext)
        Platform::ReleaseDC(handle, deviceContext);
    deviceContext = nullptr;
    if (handle)
        Platform::DestroyWindow(handle);
    handle = nullptr;
    if (classRegistered)
        Platform::UnregisterClassA(WINDOW_CLASS_NAME, instance);
    classRegistered = false;
    instance = nullptr;
    // Cleared last, because DestroyWindow sends messages that still pass through WindowProc. The
    // test leaves the registration of another Window alone.
    if (singleInstance == this)
        singleInstance = nullptr;
}

// Callers change v_fullscreen first, so the wanted mode is already in the variables when the
// configuration is saved and the command is issued.
void Window::RequestFullscreenSwitch()
{
    config->Save();
    config->IssueCommand("v_window_change_mode");
}

void Window::Update()
{
    const bool focused = HasFocus();
    if (minimizeOnFocusLoss && !minimized && !focused)
        Minimize();

    const bool returnDown = IsKeyDown(Platform::VK_RETURN);
    // Return counts only on the update where it goes from up to down; otherwise holding Alt+Enter
    // would toggle the mode on every update.
    if (!minimized && focused && returnDown && !returnWasDown &&
        (IsKeyDown(Platform::VK_MENU) || IsKeyDown(Platform::VK_LMENU) || IsKeyDown(Platform::VK_RMENU))) {
        bool& wantFullscreen = config->GetEngineVariables().v_fullscreen;
        wantFullscreen = !wantFullscreen;
        RequestFullscreenSwitch();
    }
    // Recorded without focus as well, so a Return already held when the window regains focus is
    // not taken for a new press.
    returnWasDown = returnDown;
}

bool Window::HasFocus() const
{
    return handle != nullptr && Platform::GetFocus() == handle;
}

// Restyles the existing window instead of making a new one, so the handle and the device context
// stay the same. The caller supplies the screen size used for centring, whereas Create measures
// the desktop itself.
void Window::ChangeMode(std::uint32_t newWidth, std::uint32_t newHeight, bool newFullscreen, std::uint32_t screenWidth,
                        std::uint32_t screenHeight)
{
    width = newWidth;
    height = newHeight;
    fullscreen = newFullscreen;

    Platform::DWORD exStyle = FULLSCREEN_EX_STYLE;
    Platform::DWORD style = FULLSCREEN_STYLE;
    int x = 0;
    int y = 0;
    if (!fullscreen) {
        exStyle = WINDOWED_EX_STYLE;
        style = WINDOWED_STYLE;
        x = centered ? Centred(screenWidth, width) : positionX;
        y = centered ? Centred(screenHeight, height) : positionY;
    }
    Platform::RECT rect = ClientRect(x, y, width, height);
    Platform::AdjustWindowRectEx(&rect, style, Platform::FALSE, exStyle);
    Platform::SetWindowLongA(handle, Platform::GWL_EXSTYLE, static_cast<Platform::LONG>(exStyle));
    Platform::SetWindowLongA(handle, Platform::GWL_STYLE, static_cast<Platform::LONG>(style));
    // SWP_FRAMECHANGED makes the system recalculate the frame; without it the styles set just
    // above would not fully take effect.
    Platform::SetWindowPos(handle, fullscreen ? Platform::HWND_TOPMOST : Platform::HWND_NOTOPMOST, rect.left, rect.top,
                           Span(rect.left, rect.right), Span(rect.top, rect.bottom),
                           Platform::SWP_SHOWWINDOW | Platform::SWP_FRAMECHANGED);
    Platform::SetFocus(handle);

    if (fullscreen) {
        UpdateGamma();
    } else {
        // A null mode with no flags returns the display to the settings stored in the registry,
        // ending a temporary fullscreen mode.
        Platform::ChangeDisplaySettingsA(nullptr, 0);
    }
}

void Window::Minimize()
{
    // Only posted, so the minimized flag turns true later, when HandleMessage receives
    // SC_MINIMIZE.
    Platform::PostMessageA(handle, Platform::WM_SYSCOMMAND, Platform::SC_MINIMIZE, 0);
}

void Window::PostFocus()
{
    // Queues the notification alone; unlike SetFocus, this does not move the keyboard focus.
    Platform::PostMessageA(handle, Platform::WM_SETFOCUS, 0, 0);
}

void Window::SetTitle(const std::string& text)
{
    Platform::SetWindowTextA(handle, text.c_str());
}

Platform::HCURSOR Window::LoadCursor(std::uint32_t resourceId)
{
    // Resource numbers are 16 bits wide, so only the low half of the id is used.
    return Platform::LoadCursorA(instance, Platform::MAKEINTRESOURCEA(static_cast<Platform::WORD>(resourceId)));
}

void Window::SetCursor(Platform::HCURSOR newCursor)
{
    // Remembered because WM_SETCURSOR arrives again as the mouse moves, and its handler sets this
    // cursor each time.
    cursor = newCursor;
    Platform::SetCursor(cursor);
}

// Writes the limited values back into the configuration variables: a brightness of 3.5 becomes 2,
// and -1 becomes 0.
void Window::UpdateGamma()
{
    EngineVariables& v = config->GetEngineVariables();
    v.v_brightness = ClampGamma(v.v_brightness);
    v.v_contrast = ClampGamma(v.v_contrast);
    v.v_gamma = ClampGamma(v.v_gamma);
}

void Window::QueueTypedKey(const TypedKey& typed)
{
    // Bounded, so a window whose frames stopped cannot gather keys for ever.
    constexpr std::size_t MAX_PENDING = 256;
    // The first key goes straight into the current slot and later ones wait in order behind it.
    // With 256 waiting, further keys are dropped and the older ones are kept.
    if (!hasTypedKey) {
        hasTypedKey = true;
        typedKeyIsCharacter = typed.isCharacter;
        typedKey = typed.key;
    } else if (pendingTypedKeys.size() < MAX_PENDING) {
        pendingTypedKeys.push_back(typed);
    }
}

void Window::ReplaceLastTypedKey(const TypedKey& typed)
{
    // The newest key is at the back of the queue, or in the current slot when nothing waits.
    // Pressing A queues key code 65, and the character 97 that follows replaces it, so one press
    // gives one entry.
    if (!pendingTypedKeys.empty()) {
        pendingTypedKeys.back() = typed;
    } else if (hasTypedKey) {
        typedKeyIsCharacter = typed.isCharacter;
        typedKey = typed.key;
    } else {
        QueueTypedKey(typed); // its key code went with an earlier frame
    }
}

void Window::ClearTypedKey()
{
    // Must come before QueueTypedKey, which would otherwise append the waiting key to the queue
    // again instead of making it current.
    hasTypedKey = false;
    if (pendingTypedKeys.empty())
        return;
    QueueTypedKey(pendingTypedKeys.front());
    // Removed only after the call, because the argument refers to the element inside the queue.
    pendingTypedKeys.pop_front();
}

Platform::LRESULT Window::HandleMessage(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                                        Platform::LPARAM lParam)
{
    switch (message) {
    case Platform::WM_KEYDOWN:
    case Platform::WM_SYSKEYDOWN:
        QueueTypedKey({false, static_cast<std::uint16_t>(wParam)});
        // Tells the next WM_CHAR that it belongs to this key and should replace its entry. A
        // second character from the same press finds the flag cleared and gets an entry of its
        // own.
        keyAwaitsCharacter = true;
        break;
    case Platform::WM_CHAR:
        // Control characters leave the key code of their key in place.
        if (wParam >= 32) {
            const TypedKey typed{true, static_cast<std::uint16_t>(wParam)}; // a UTF-16 unit
            if (keyAwaitsCharacter)
                ReplaceLastTypedKey(typed);
            else
                QueueTypedKey(typed);
        }
        // Cleared for control characters too: Return keeps its key code 13, and the next character
        // cannot overwrite it.
        keyAwaitsCharacter = false;
        break;
    // The default handling would activate the window menu when Alt is released.
    case Platform::WM_SYSKEYUP: return 0;
    case Platform::WM_CLOSE:
    case Platform::WM_QUIT:
        // The window stays until the engine is deleted.
        config->Execute("exit");
        // Passing WM_CLOSE on to DefWindowProcA would destroy the window at once.
        return 0;
    // Returning 1 stops further processing, so the class cursor does not replace this one.
    case Platform::WM_SETCURSOR: Platform::SetCursor(cursor); return 1;
    case Platform::WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself: a double click on the caption
        // sends 0xF032, which must match SC_MAXIMIZE, 0xF030.
        switch (wParam & ~static_cast<Platform::WPARAM>(0xF)) {
        case Platform::SC_CLOSE: config->Execute("exit"); return 0;
        // Only the flag is set here; the default procedure then does the minimizing. While the
        // flag is set, Update neither minimizes again nor reacts to Alt+Enter.
        case Platform::SC_MINIMIZE: minimized = true; break;
        case Platform::SC_MAXIMIZE: {
            // Maximising means fullscreen; the window itself is never maximised.
            bool& wantFullscreen = config->GetEngineVariables().v_fullscreen;
            if (!wantFullscreen) {
                wantFullscreen = true;
                RequestFullscreenSwitch();
            }
            return 0;
        }
        case Platform::SC_RESTORE:
            if (handle) {
                // From here on Update watches for a loss of focus again.
                minimized = false;
                if (config->GetEngineVariables().v_fullscreen)
                    UpdateGamma();
            }
            break;
        case Platform::SC_TASKLIST:
        case Platform::SC_SCREENSAVE:
        case Platform::SC_HOTKEY:
        case Platform::SC_MONITORPOWER:
            // No screen saver or monitor power-down while we are in front.
            return 0;
        default: break;
        }
        break;
    default: break;
    }
    // Key messages come here as well: the default handling of WM_SYSKEYDOWN is what turns Alt+F4
    // into SC_CLOSE. The hwnd parameter is used because messages sent during CreateWindowExA
    // arrive before handle is assigned.
    return Platform::DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace KestrelEngine
