// The shell's file operation, delete only, confined: a file or a whole tree is
// removed only when it lies inside a folder the program registered as
// deletable (the user folder, the capture folder). An empty path, a root, a
// path longer than 259 characters or anything outside those folders is
// refused. Symbolic links are removed, never followed.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace Platform {

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;
constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;
constexpr WORD FOF_ALLOWUNDO = 0x0040;

struct SHFILEOPSTRUCTA {
    HWND hwnd = nullptr;
    UINT wFunc = 0;
    const char* pFrom = nullptr; // a list of zero-terminated paths ending in a second zero
    const char* pTo = nullptr;
    WORD fFlags = 0;
    BOOL fAnyOperationsAborted = FALSE;
    void* hNameMappings = nullptr;
    const char* lpszProgressTitle = nullptr;
};

// 0 when every path was deleted; ERROR_ACCESS_DENIED when one was refused,
// ERROR_FILE_NOT_FOUND when one was missing, ERROR_INVALID_PARAMETER for
// operations other than FO_DELETE.
int SHFileOperationA(SHFILEOPSTRUCTA* operation);

// Registers a folder (Windows form) inside which deleting is allowed.
void AddDeletableFolder(const std::string& windowsFolder);
void RemoveDeletableFolder(const std::string& windowsFolder);
void ClearDeletableFolders();
// The checks of the delete alone.
bool IsDeletable(const std::string& windowsPath);
// The confined delete of one path; false when refused or not fully removed.
bool DeleteConfined(const std::string& windowsPath);

} // namespace Platform
