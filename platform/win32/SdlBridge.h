// Platform-internal meeting point of the stand-ins that share SDL: the one SDL
// window behind a window handle, and the one event pump that feeds both the
// window's message queue and the input devices' buffers. Only platform/ may
// include this header.
#pragma once

#include <SDL.h>

#include "platform/types/WinTypes.h"

namespace Platform {

// The SDL window behind a handle made by CreateWindowEx, or null.
SDL_Window* GetSdlWindow(HWND hwnd);

// Gives a window that a test made itself a handle, so that the stand-ins
// can be used without the window procedure. The caller keeps the window.
HWND RegisterSdlWindow(SDL_Window* window);
void UnregisterSdlWindow(HWND hwnd);

// Receives every SDL event the pump takes, before it becomes a message.
class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    virtual void OnSdlEvent(const SDL_Event& event) = 0;
};

void AddSdlEventListener(SdlEventListener* listener);
void RemoveSdlEventListener(SdlEventListener* listener);

// Takes every waiting SDL event: listeners first, then the window's message
// queue. PeekMessage calls it; tests may call it directly.
void PumpSdlEvents();

// Tests inject events through SDL_PushEvent and then pump.

// Starts SDL's video (and its OpenGL library) when it is not up yet; true when
// it is up. Video then stays up for the rest of the run: nothing in the
// platform may quit it, since SDL frees its cursors and unloads OpenGL with it.
bool InitSdlVideo();

} // namespace Platform
