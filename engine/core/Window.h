// The program's single application window: creates it windowed or
// fullscreen, turns close requests into "exit", Alt+Enter and maximise into a
// fullscreen switch request, keeps the typed key of the frame for the input
// layer, and restyles itself when the render system switches modes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/win32/Windowing.h"

namespace KestrelEngine {

class Config;
class MessageManager;

extern const char* const WINDOW_CLASS_NAME;

class Window {
public:
    // Fatal errors go through MessageManager::LogFatal and leave the constructor.
    Window(MessageManager* log, Config* config, const std::string& caption, std::uint32_t parentWindow,
           std::uint32_t iconId, bool minimizeOnFocusLoss, std::uint32_t width, std::uint32_t height, bool fullscreen,
           bool center, const int position[2]);
    virtual ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Update();
    bool HasFocus() const;
    void ChangeMode(std::uint32_t width, std::uint32_t height, bool fullscreen, std::uint32_t screenWidth,
                    std::uint32_t screenHeight);
    void Minimize();
    void PostFocus();
    void SetTitle(const std::string& text);
    Platform::HCURSOR LoadCursor(std::uint32_t resourceId);
    void SetCursor(Platform::HCURSOR cursor);
    // Keeps "v_brightness", "v_contrast" and "v_gamma" within [0, 2].
    void UpdateGamma();

    Platform::HWND GetHandle() const { return handle; }
    Platform::HINSTANCE GetInstance() const { return instance; }
    Platform::HDC GetDeviceContext() const { return deviceContext; }
    std::uint32_t GetWidth() const { return width; }
    std::uint32_t GetHeight() const { return height; }
    bool IsFullscreen() const { return fullscreen; }
    bool GetMinimizeOnFocusLoss() const { return minimizeOnFocusLoss; }
    bool IsMinimized() const { return minimized; }

    // The frame's typed key, read directly by the controls: a UTF-16 unit when
    // typedKeyIsCharacter is set, else a virtual-key code. Keys typed faster
    // than the frames wait their turn: clearing hands over the next one.
    bool hasTypedKey = false;
    bool typedKeyIsCharacter = false;
    std::uint16_t typedKey = 0;
    void ClearTypedKey();

    Platform::LRESULT HandleMessage(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                                    Platform::LPARAM lParam);

private:
    void Create(const std::string& caption, std::uint32_t iconId);
    void Release();
    void RequestFullscreenSwitch();
    struct TypedKey {
        bool isCharacter;
        std::uint16_t key;
    };
    void QueueTypedKey(const TypedKey& typed);
    void ReplaceLastTypedKey(const TypedKey& typed);

    MessageManager* log;
    Config* config;
    bool minimizeOnFocusLoss;
    bool minimized = false;
    bool centered;
    int positionX;
    int positionY;
    std::uint32_t width;
    std::uint32_t height;
    bool fullscreen;
    Platform::HWND handle = nullptr;
    Platform::HINSTANCE instance = nullptr;
    Platform::HDC deviceContext = nullptr;
    Platform::HCURSOR cursor = nullptr;
    bool classRegistered = false;
    // Alt+Enter acts on the frame Return goes down, not on every held frame.
    bool returnWasDown = false;
    // Typed keys after the frame's one, oldest first; a key's character
    // takes the place of its key code.
    std::deque<TypedKey> pendingTypedKeys;
    bool keyAwaitsCharacter = false;
};

// The window class's procedure: hands every message to the single Window.
Platform::LRESULT WindowProc(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                             Platform::LPARAM lParam);

} // namespace KestrelEngine
