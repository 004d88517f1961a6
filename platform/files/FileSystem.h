// File operations on Windows paths, each through the virtual drive's single
// conversion point: runtime-library streams, existence tests, folders,
// removing and renaming, and directory listings sorted by name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform {

// fopen on a Windows path. The text-mode letter 't' is accepted and ignored
// (files are always binary here). Null on failure, errno set.
std::FILE* OpenFileStream(const std::string& windowsPath, const char* mode);

// Why a plain file that is there cannot be opened for reading, in the
// system's words ("Permission denied"); empty when it opens, is missing or
// is a folder. Tells a refused player file from a missing or damaged one.
std::string ReadRefusal(const std::string& windowsPath);

// For tests, which run as root in CI where permission bits refuse nothing:
// while one lives, opening that file for reading fails with the error number.
class ScopedReadRefusal {
public:
    ScopedReadRefusal(const std::string& windowsPath, int error);
    ~ScopedReadRefusal();
    ScopedReadRefusal(const ScopedReadRefusal&) = delete;
    ScopedReadRefusal& operator=(const ScopedReadRefusal&) = delete;

private:
    std::string hostPath;
};

// Reads up to count bytes at offset of a stream opened for reading, in one
// system call and past the stream's own buffer, which it neither uses nor
// moves. The bytes read; fewer at the end of the file or on an error.
std::size_t ReadFileAt(std::FILE* stream, void* destination, std::size_t count, std::uint64_t offset);

// The runtime's access test: mode 0 existence, 2 write, 4 read, 6 both.
// 0 on success, -1 on failure.
int AccessPath(const std::string& windowsPath, int mode);
bool PathExists(const std::string& windowsPath);
bool IsDirectory(const std::string& windowsPath);
// Size in bytes of a plain file, -1 when missing.
std::int64_t GetFileSize(const std::string& windowsPath);

// One folder; false when it exists already or its parent is missing.
bool MakeDirectory(const std::string& windowsPath);
bool RemoveFile(const std::string& windowsPath);
bool RemoveDirectory(const std::string& windowsPath); // empty folders only
// Replaces an existing file at the target.
bool RenamePath(const std::string& fromWindowsPath, const std::string& toWindowsPath);

// Directory listing in the runtime's find-first / find-next form. The pattern
// is a folder and a name pattern ("Z:\game\Data\*.pak"); '*' and '?' match
// without regard to ASCII case, "*.*" matches every name. "." and ".." are
// never listed. Entries come sorted by name (ASCII case folded, then bytes).
constexpr unsigned FILE_ATTRIBUTE_READONLY_BIT = 0x01;
constexpr unsigned FILE_ATTRIBUTE_HIDDEN_BIT = 0x02;
constexpr unsigned FILE_ATTRIBUTE_DIRECTORY_BIT = 0x10;
constexpr unsigned FILE_ATTRIBUTE_ARCHIVE_BIT = 0x20;

struct FindData {
    unsigned attrib = 0;
    std::int64_t timeCreate = 0; // seconds since 1970
    std::int64_t timeAccess = 0;
    std::int64_t timeWrite = 0;
    std::uint64_t size = 0;
    std::string name;
};

using FindHandle = std::intptr_t;
constexpr FindHandle INVALID_FIND_HANDLE = -1;

// INVALID_FIND_HANDLE when the folder cannot be listed or nothing matches.
FindHandle FindFirstFile(const std::string& windowsPattern, FindData* data);
// 0 with the next entry, -1 at the end.
int FindNextFile(FindHandle handle, FindData* data);
void FindClose(FindHandle handle);

// The whole listing at once, same order and rules.
std::vector<FindData> ListDirectory(const std::string& windowsPattern);

// Windows wildcard match, ASCII case folded.
bool MatchesPattern(const std::string& name, const std::string& pattern);

} // namespace Platform
