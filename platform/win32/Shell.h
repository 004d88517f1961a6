// The shell's "open": a ".url" file's URL= line (http, https or mailto) and
// any other file that is not executable are handed to xdg-open, started with
// an argument vector (never through a shell) and not waited for. An ".exe" or
// executable file is never run; without xdg-open nothing happens.
#pragma once

#include "platform/types/WinTypes.h"

namespace Platform {

// Greater than 32 when handed over; else ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED (refused) or SE_ERR_NOASSOC (no xdg-open, other verbs).
constexpr std::intptr_t SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                        int showCommand);

} // namespace Platform
