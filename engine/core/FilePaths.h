// Free path functions on Windows-form narrow paths: the resource-name rule,
// directory and extension handling, existence, directories, listings and the
// executable and application-data folders.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace KestrelEngine {

// "data\" + name, unless the name holds ':' anywhere.
std::string GetDataPath(const std::string& name);
std::string GetDirectory(const std::string& path);
std::string GetExtension(const std::string& path);
void ChangeExtension(std::string& path, const std::string& extension);
bool HasExtension(const std::string& path, const std::string& extension);
void MakeAbsolutePath(const std::string& path, std::string& result);
bool PathExists(const std::string& path);
void CreateDirectories(const std::string& path);
// Refuses an empty path, a root, an over-long path and anything outside the
// user folder and the capture folder (the platform keeps that list).
void DeletePath(const std::string& path);
void FindFilesRecursive(const std::string& directory, const std::string& pattern, std::vector<std::string>& list);
std::string GetAppDataFolder();
std::string GetExecutableDirectory();

// True when name matches a listing pattern ('*' any run, '?' one character),
// ASCII case folded as Windows listings are.
// fopen on a Windows-form path (through the platform's host conversion).
std::FILE* OpenFile(const std::string& path, const char* mode);

bool MatchesPattern(const std::string& name, const std::string& pattern);

} // namespace KestrelEngine
