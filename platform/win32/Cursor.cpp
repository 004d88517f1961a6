/*
 * Keeps cursor handles, the current cursor, a show count and the mouse position on top of SDL.
 * Loading only records an id; the picture is made when the cursor is applied and SDL video is
 * running, so handles can be loaded and set earlier. ApplyCurrentCursor then brings SDL in line
 * with the remembered cursor and count. The mouse position is stored relative to the primary
 * window, and the screen calls add or subtract that window's origin.
 */
#include "platform/win32/Cursor.h"

#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/WindowState.h"

namespace Platform {

// A handle is the address of one of these records. tried is set at the first attempt with video
// running, whatever its outcome, so the file is not looked up again each time the cursor is
// applied.
struct HCURSOR__ {
    WORD id = 0;
    bool system = false;
    SDL_Cursor* cursor = nullptr; // made once video exists; SDL frees it with video
    bool tried = false;
};

namespace {

constexpr int ARROW_SIZE = 16;

// A plain arrow, for cursor ids whose picture the build did not provide:
// 'X' black, '.' white, ' ' transparent.
const char* const BUILT_IN_ARROW[ARROW_SIZE] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
    "X.X X..X        ", "XX  X..X        ", "X    X..X       ", "     XXXX       ",
};

// Owns the records. Nothing here erases an entry, so a handle stays valid until static
// destruction, and code that runs later than that must not use one.
std::map<std::uintptr_t, std::unique_ptr<HCURSOR__>>& Cursors()
{
    static std::map<std::uintptr_t, std::unique_ptr<HCURSOR__>> cursors;
    return cursors;
}

HCURSOR currentCursor = nullptr;
int showCount = 0;

SDL_Cursor* BuiltInArrow()
{
    Uint8 data[ARROW_SIZE * ARROW_SIZE / 8] = {};
    Uint8 mask[ARROW_SIZE * ARROW_SIZE / 8] = {};
    for (int row = 0; row < ARROW_SIZE; ++row) {
        for (int col = 0; col < ARROW_SIZE; ++col) {
            // Eight pixels share a byte, leftmost in the highest bit: row 3, column 9 is byte 7,
            // bit 0x40. SDL draws black where both data and mask are set, white where only the
            // mask is, and nothing where neither is.
            int index = row * ARROW_SIZE / 8 + col / 8;
            Uint8 bit = static_cast<Uint8>(0x80 >> (col % 8));
            char c = BUILT_IN_ARROW[row][col];
            if (c == 'X') {
                data[index] |= bit;
                mask[index] |= bit;
            } else if (c == '.') {
                mask[index] |= bit;
            }
        }
    }
    return SDL_CreateCursor(data, mask, ARROW_SIZE, ARROW_SIZE, 0, 0);
}

void Realise(HCURSOR cursor)
{
    if (!cursor || cursor->tried || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    cursor->tried = true;
    if (cursor->system) {
        cursor->cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return;
    }
    std::string path = GetExecutableFolder() + "\\resources\\cursor" + std::to_string(cursor->id) + ".bmp";
    if (PathExists(path)) {
        if (SDL_Surface* surface = SDL_LoadBMP(HostPathFor(path).c_str())) {
            // Magenta pixels in the bitmap become transparent; the key must be set before the
            // cursor is made from the surface.
            SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
            cursor->cursor = SDL_CreateColorCursor(surface, 0, 0);
            SDL_FreeSurface(surface);
        }
    }
    // Reached when the bitmap is absent, does not load or gives no cursor. The system arrow
    // returned earlier and has no such fallback.
    if (!cursor->cursor)
        cursor->cursor = BuiltInArrow();
}

POINT WindowOrigin()
{
    POINT origin;
    if (WindowRecord* record = PrimaryWindow()) {
        origin.x = record->x;
        origin.y = record->y;
    }
    return origin;
}

} // namespace

void ApplyCurrentCursor()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    Realise(currentCursor);
    // With no cursor set, SDL keeps the picture it has; visibility is still updated.
    if (currentCursor && currentCursor->cursor)
        SDL_SetCursor(currentCursor->cursor);
    SDL_ShowCursor(showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name)
{
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    bool system = instance == nullptr;
    // An id fits in 16 bits, so bit 16 keeps the system's ids apart from the program's: id 5 is
    // stored under 5 or 0x10005. Loading the same id again returns the same handle, and different
    // non-null instances share one entry.
    std::uintptr_t key = system ? (0x10000u | id) : id;
    auto& cursors = Cursors();
    auto found = cursors.find(key);
    if (found != cursors.end())
        return found->second.get();
    auto cursor = std::make_unique<HCURSOR__>();
    cursor->id = id;
    cursor->system = system;
    HCURSOR handle = cursor.get();
    cursors[key] = std::move(cursor);
    return handle;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    ApplyCurrentCursor();
    return previous;
}

HCURSOR GetCursor()
{
    return currentCursor;
}

int ShowCursor(BOOL show)
{
    // The cursor is visible while the count is 0 or more. Two hides from 0 reach -2, so two shows
    // are needed before it appears again. The count also changes before video starts, and
    // ApplyCurrentCursor uses it later.
    showCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return showCount;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    POINT origin = WindowOrigin();
    point->x = origin.x + Windowing().mouseX;
    point->y = origin.y + Windowing().mouseY;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    WindowingState& state = Windowing();
    POINT origin = WindowOrigin();
    // Stored directly, since the motion event that would report the move is discarded below. With
    // the window at x 100, a screen x of 150 is kept as 50.
    state.mouseX = x - origin.x;
    state.mouseY = y - origin.y;
    WindowRecord* record = PrimaryWindow();
    if (record && record->sdl && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_WarpMouseInWindow(record->sdl, state.mouseX, state.mouseY);
        // The host reports the jump as motion; a program's own move is no
        // movement of the mouse, so the input devices must not see it.
        SDL_PumpEvents();
        // Flushing removes only events already queued, so the pump has to come first to collect
        // the host's report.
        SDL_FlushEvent(SDL_MOUSEMOTION);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !point)
        return FALSE;
    // Uses the origin of the window passed in, which need not be the primary one that GetCursorPos
    // works from.
    point->x -= record->x;
    point->y -= record->y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !point)
        return FALSE;
    point->x += record->x;
    point->y += record->y;
    return TRUE;
}

// Answers success without confining the cursor.
BOOL ClipCursor(const RECT*)
{
    return TRUE;
}

} // namespace Platform
