/*
 * Writes a message to standard error and, where a screen is available, shows it in an SDL box as
 * well.
 */
#include "platform/win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/CodePage.h"

namespace Platform {

namespace {

bool DisplayExists()
{
    // The driver SDL is running outranks the environment variable, which counts only before video
    // starts.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver)
        driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type)
{
    std::string body = CodePageToUtf8(text ? text : "");
    std::string title = CodePageToUtf8(caption ? caption : "");
    // Written and flushed first, because the box below blocks until the user closes it.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    if (DisplayExists()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The icon is a value in bits 4 to 7, not a set of flags: 0x30 for a warning contains the
        // 0x10 of an error, so the whole field is compared.
        UINT icon = type & 0xF0;
        if (icon == MB_ICONERROR) {
            flags = SDL_MESSAGEBOX_ERROR;
        } else if (icon == MB_ICONWARNING) {
            flags = SDL_MESSAGEBOX_WARNING;
        }
        // No owner: the game's window may already be gone when this shows.
        SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr);
    }
    return IDOK;
}

} // namespace Platform
