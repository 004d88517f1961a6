// The mouse cursor: shapes by resource id, the shown/hidden counter and the
// position. Screen coordinates are the window's client pixels offset by the
// window's position on the host desktop (0, 0 headless).
#pragma once

#include "platform/types/WinTypes.h"

namespace Platform {

// IDC_ARROW (through MAKEINTRESOURCEA, see Windowing.h) with no instance is
// the host's arrow. Any other id is looked up as "resources\cursor<id>.bmp"
// beside the executable (hot spot at the top left, magenta transparent); an id
// without a picture gets a small built-in arrow. Never null for an id.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Makes the cursor current; returns the previous one (null at first).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The display counter: starts at 0; the cursor shows while it is 0 or more.
// Returns the new count.
int ShowCursor(BOOL show);

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ClipCursor(const RECT* rect);

} // namespace Platform
