// Platform-internal state shared by the windowing, message, keyboard and
// cursor stand-ins: the window records behind the handles, the message queue,
// and the key and mouse state taken from the pumped events. Only platform/win32
// includes this header.
#pragma once

#include <SDL.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/SdlBridge.h"
#include "platform/win32/Windowing.h"

namespace Platform {

struct WindowRecord {
    HWND handle = nullptr;
    SDL_Window* sdl = nullptr;
    bool ownsSdl = false;
    WNDPROC proc = nullptr;
    std::string className;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    HCURSOR classCursor = nullptr;
    // A maximise that the host already did: undone when the window procedure
    // does not let it through to DefWindowProcA.
    int hostMaximizePending = 0;
    bool maximizeLetThrough = false;
};

struct WindowingState {
    std::mutex windowsMutex; // the map; records are used on the main thread
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;
    std::uintptr_t nextHandle = 0x10010;

    std::mutex queueMutex;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;

    HWND focus = nullptr;
    HWND foreground = nullptr;
    bool openGlLibraryTried = false;

    std::vector<SdlEventListener*> listeners;

    // Input state from the pumped events, by virtual-key code (side-specific
    // codes for the modifiers).
    std::array<bool, 256> keyDown{};
    int mouseX = 0; // client pixels of the primary window
    int mouseY = 0;
};

WindowingState& Windowing();
WindowRecord* FindWindowRecord(HWND hwnd);
// The window that events without a window of their own belong to: the focus
// window, else the first one with a window procedure, else the first.
WindowRecord* PrimaryWindow();
bool EnsureVideo();
void ApplyCurrentCursor();

// Virtual-key code for an SDL key (generic codes for the modifiers), the
// side-specific code for the key state, and the extended-key flag.
int VirtualKeyFor(const SDL_Keysym& key);
int SpecificVirtualKeyFor(const SDL_Keysym& key);
bool IsExtendedKey(SDL_Scancode scancode);

LRESULT CallWindowProcedure(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam);
void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front = false);
void RemoveQueuedFor(HWND hwnd);

} // namespace Platform
