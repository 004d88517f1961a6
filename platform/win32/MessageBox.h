// Message boxes: the text always goes to standard error; when a display exists
// (a video driver other than offscreen or dummy) SDL also shows it.
#pragma once

#include "platform/types/WinTypes.h"

namespace Platform {

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

// Text and caption in the current code page. Returns IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace Platform
