// A read-only registry over text files. Machine values come from
// "registry.ini" beside the executable, user values from
// $XDG_CONFIG_HOME (else ~/.config)/<studio>/<title>/registry.ini, where studio
// and title are the second and third parts of the key path
// ("SOFTWARE\Studio\Title"). Sections are key paths, lines name=value; every
// value is a string (REG_SZ). Key paths and names ignore ASCII case. No file,
// no values; nothing is ever written.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace Platform {

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003u});
inline HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t{0x80000005u});

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;

// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (no such key or value),
// ERROR_INVALID_HANDLE, ERROR_MORE_DATA (buffer too small; size gets the need).
LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result);
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Sizes in bytes, the terminating zero included.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegCloseKey(HKEY key);

// For tests: read a root's values from this file (Windows form) instead of the
// usual place; an empty path restores the usual place.
void SetRegistryFileForRoot(HKEY root, const std::string& windowsPath);

} // namespace Platform
