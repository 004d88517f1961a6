/*
 * Takes apart and completes narrow paths with backslashes, and leaves the disk work to the
 * platform layer. A relative path given to PathExists, DeletePath or FindFilesRecursive counts
 * from the executable's folder, not the current directory; CreateDirectories passes its prefixes
 * on as given. The directory and extension helpers look at the text alone.
 */
#include "engine/core/FilePaths.h"

#include <cstring>

#include "engine/core/StringUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/ShellFileOperation.h"

namespace KestrelEngine {

namespace {

// Wants the colon as the second character, while GetDataPath and MakeAbsolutePath accept one
// anywhere.
bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

// The drive rule against the executable's folder.
std::string AbsoluteByDrive(const std::string& path)
{
    return HasDrive(path) ? path : GetExecutableDirectory() + "\\" + path;
}

// 259 characters and the two closing zeros exactly fill DeletePath's 261-byte list.
constexpr size_t MAX_SHELL_PATH = 259;

} // namespace

std::string GetDataPath(const std::string& name)
{
    if (name.find(':') != std::string::npos)
        return name;
    return "data\\" + name;
}

std::string GetDirectory(const std::string& path)
{
    // Only a backslash separates: "a\b.txt" gives "a", and a name without one gives an empty
    // string.
    const size_t at = path.rfind('\\');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string GetExtension(const std::string& path)
{
    const size_t at = path.rfind('.');
    return at == std::string::npos ? std::string() : path.substr(at + 1);
}

void ChangeExtension(std::string& path, const std::string& extension)
{
    // "a.txt" becomes "a.pak" with "pak" and "a" with an empty extension; "a" becomes "a.pak".
    const size_t at = path.rfind('.');
    if (at != std::string::npos) {
        if (extension.empty())
            path.erase(at);
        else
            path.replace(at + 1, std::string::npos, extension);
    } else if (!extension.empty()) {
        path += "." + extension;
    }
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    // The extension is passed without its dot, so "A.PAK" has "pak".
    return ToLowerAscii(GetExtension(path)) == ToLowerAscii(extension);
}

void MakeAbsolutePath(const std::string& path, std::string& result)
{
    if (path.find(':') != std::string::npos)
        result = path;
    else
        result = GetExecutableDirectory() + "\\" + path;
}

bool PathExists(const std::string& path)
{
    // Mode 0 asks only whether the path is there, so a folder counts as well.
    return Platform::AccessPath(AbsoluteByDrive(path), 0) == 0;
}

void CreateDirectories(const std::string& path)
{
    // Outermost first, since a folder needs its parent. What follows the last backslash is taken
    // for a file name and not made: "C:\a\b\c.txt" makes "C:\a", then "C:\a\b".
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        const std::string prefix = path.substr(0, at);
        if (prefix.empty() || (prefix.size() == 2 && prefix[1] == ':'))
            continue;
        // The result is not looked at, so a folder that exists already does not stop the deeper
        // ones.
        Platform::MakeDirectory(prefix);
    }
}

void DeletePath(const std::string& path)
{
    if (path.empty())
        return;
    const std::string absolute = AbsoluteByDrive(path);
    if (absolute.size() > MAX_SHELL_PATH)
        return;
    // The shell's list form: the path, its zero and a second zero.
    char list[MAX_SHELL_PATH + 2] = {};
    std::memcpy(list, absolute.data(), absolute.size());
    Platform::SHFILEOPSTRUCTA operation;
    operation.hwnd = nullptr;
    operation.wFunc = Platform::FO_DELETE;
    operation.pFrom = list;
    operation.fFlags = Platform::FOF_SILENT | Platform::FOF_NOCONFIRMATION;
    Platform::SHFileOperationA(&operation);
}

// Adds to the list without clearing it. Files directly in the directory keep the caller's form of
// it, as in "data\a.txt"; those in sub-folders come out absolute, because the recursion passes an
// absolute folder.
void FindFilesRecursive(const std::string& directory, const std::string& pattern, std::vector<std::string>& list)
{
    std::string absolute;
    MakeAbsolutePath(directory, absolute);
    if (absolute.empty() || absolute.back() != '\\')
        absolute += '\\';
    const std::string prefix = (!directory.empty() && directory.back() == '\\') ? directory : directory + "\\";

    // The same pattern picks the files and the sub-folders entered.
    for (const Platform::FindData& entry : Platform::ListDirectory(absolute + pattern)) {
        // These name the folder itself and its parent; entering them would recurse without end.
        if (entry.name == "." || entry.name == "..")
            continue;
        if (entry.attrib & Platform::FILE_ATTRIBUTE_DIRECTORY_BIT)
            FindFilesRecursive(absolute + entry.name, pattern, list);
        else
            list.push_back(prefix + entry.name);
    }
}

std::string GetAppDataFolder()
{
    char buffer[Platform::MAX_PATH + 1] = {};
    const Platform::HRESULT result = Platform::SHGetFolderPathA(
        nullptr, Platform::CSIDL_APPDATA | Platform::CSIDL_FLAG_CREATE, nullptr, Platform::SHGFP_TYPE_CURRENT, buffer);
    // A negative HRESULT means failure, which the caller sees as an empty string.
    if (result < 0)
        return std::string();
    return std::string(buffer);
}

std::string GetExecutableDirectory()
{
    return Platform::GetExecutableFolder();
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return Platform::OpenFileStream(path, mode);
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    return Platform::MatchesPattern(name, pattern);
}

} // namespace KestrelEngine
