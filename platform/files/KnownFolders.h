// The folders the platform hands out, all in the virtual drive's Windows form:
// the executable (/proc/self/exe), the per-user application data
// ($XDG_DATA_HOME, else ~/.local/share) and configuration ($XDG_CONFIG_HOME,
// else ~/.config) folders.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace Platform {

// The executable's full path, e.g. "Z:\home\me\game\bin\game".
std::string GetExecutablePath();
// Its folder without a trailing backslash.
std::string GetExecutableFolder();
// Empty when neither the XDG variable nor HOME gives a folder.
std::string GetApplicationDataFolder();
std::string GetUserConfigFolder();

// The system's forms. GetModuleFileNameA copies at most size - 1 characters
// and a zero; it returns the characters copied (size when cut short).
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
// Fills a buffer of MAX_PATH characters; with CSIDL_FLAG_CREATE the folder is
// created when missing. E_FAIL when there is no such folder.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, char* path);

} // namespace Platform
