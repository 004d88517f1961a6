/*
 * Deletes files and trees, but only below folders registered beforehand. DeleteConfined and
 * SHFileOperationA both send each path through CheckedHostPath, which tests it first as a Windows
 * path and then with links resolved on the host, and hand the result to RemoveTree. With no folder
 * registered, every delete is refused. The registered list is shared between threads and is read
 * or changed only under foldersMutex.
 */
#include "platform/files/ShellFileOperation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

constexpr size_t LONGEST_DELETABLE_PATH = 259;

std::mutex foldersMutex;
std::vector<std::string> deletableFolders;

// Puts an invented child "x" in each folder and asks whether it lies in the other. For "Z:\a" and
// "Z:\a\b" this holds one way only, so nested folders do not count as the same.
bool SameFolder(const std::string& a, const std::string& b)
{
    return IsInsideFolder(a + "\\x", b) && IsInsideFolder(b + "\\x", a);
}

// Removes a file, a link or a whole tree without following links.
bool RemoveTree(const std::string& hostPath)
{
    struct stat st;
    // lstat looks at the link itself, so a link to a folder takes the unlink branch and its
    // target's contents stay.
    if (lstat(hostPath.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return unlink(hostPath.c_str()) == 0;
    bool ok = true;
    if (DIR* dir = opendir(hostPath.c_str())) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        // The names are gathered and the listing closed before descending, so a deep tree does not
        // hold one open folder per level.
        closedir(dir);
        // The recursive call stands before "&& ok" so that one failure does not stop the remaining
        // entries from being removed.
        for (const std::string& name : names)
            ok = RemoveTree(hostPath + "/" + name) && ok;
    } else {
        ok = false;
    }
    // rmdir is tried even after a failure. False therefore can mean a partly removed tree, not an
    // untouched one.
    return rmdir(hostPath.c_str()) == 0 && ok;
}

std::string RealPath(const std::string& hostPath)
{
    // Given a null buffer, realpath allocates the result, which must be freed here. It fails for a
    // path that does not exist.
    char* resolved = realpath(hostPath.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string result = resolved;
    free(resolved);
    return result;
}

// The path's folder, with links resolved, must still lie in a deletable
// folder (also resolved), so a link inside the user folder cannot lead a
// delete elsewhere.
bool ParentStaysInside(const std::string& hostPath, const std::vector<std::string>& folders)
{
    // Only the parent is resolved: the last part may itself be a link, and then the link is what
    // gets deleted, wherever it points.
    size_t cut = hostPath.find_last_of('/');
    std::string parent = RealPath(cut == 0 ? std::string("/") : hostPath.substr(0, cut));
    if (parent.empty())
        return false;
    for (const std::string& folder : folders) {
        std::string realFolder = RealPath(HostPathFor(folder));
        if (realFolder.empty())
            continue;
        // The added slash stops "/home/me/data2" from passing as part of "/home/me/data". Equality
        // admits items lying directly in the folder.
        if (parent == realFolder || parent.compare(0, realFolder.size() + 1, realFolder + "/") == 0)
            return true;
    }
    return false;
}

// Returns copies, so the slower host path checks that follow run without the lock.
std::vector<std::string> FoldersHolding(const std::string& normal)
{
    std::vector<std::string> result;
    std::lock_guard<std::mutex> lock(foldersMutex);
    for (const std::string& folder : deletableFolders) {
        if (IsInsideFolder(normal, folder))
            result.push_back(folder);
    }
    return result;
}

// Every check before anything is removed; the host path, or empty.
std::string CheckedHostPath(const std::string& windowsPath)
{
    if (windowsPath.empty() || windowsPath.size() > LONGEST_DELETABLE_PATH)
        return std::string();
    std::string normal = NormalizeWindowsPath(windowsPath);
    // A bare root such as "Z:\" has three characters; the shortest path accepted has the form
    // "Z:\a".
    if (normal.size() < 4 || normal[1] != ':')
        return std::string();
    std::vector<std::string> folders = FoldersHolding(normal);
    if (folders.empty())
        return std::string();
    std::string host = HostPathFor(normal);
    // The text tests come first, since ParentStaysInside has to ask the file system.
    if (host.empty() || host == "/" || !ParentStaysInside(host, folders))
        return std::string();
    return host;
}

} // namespace

void AddDeletableFolder(const std::string& windowsFolder)
{
    std::string folder = NormalizeWindowsPath(windowsFolder);
    if (folder.size() < 3 || folder[1] != ':')
        return; // only absolute folders count
    std::lock_guard<std::mutex> lock(foldersMutex);
    // Searching and adding happen under one lock, so two threads cannot both add the same folder.
    for (const std::string& known : deletableFolders) {
        if (SameFolder(known, folder))
            return;
    }
    deletableFolders.push_back(folder);
}

void RemoveDeletableFolder(const std::string& windowsFolder)
{
    std::string folder = NormalizeWindowsPath(windowsFolder);
    std::lock_guard<std::mutex> lock(foldersMutex);
    // Matches with SameFolder as adding does, so the folder need not be spelt as it was
    // registered. An unknown folder changes nothing.
    deletableFolders.erase(std::remove_if(deletableFolders.begin(), deletableFolders.end(),
                                          [&](const std::string& known) { return SameFolder(known, folder); }),
                           deletableFolders.end());
}

void ClearDeletableFolders()
{
    std::lock_guard<std::mutex> lock(foldersMutex);
    deletableFolders.clear();
}

bool IsDeletable(const std::string& windowsPath)
{
    // Relative paths and roots ("Z:\", "\") never qualify: they lie in no folder.
    return !CheckedHostPath(windowsPath).empty();
}

// False covers both a refused path and a removal that failed or stopped short; IsDeletable tells
// the first case apart.
bool DeleteConfined(const std::string& windowsPath)
{
    std::string host = CheckedHostPath(windowsPath);
    return !host.empty() && RemoveTree(host);
}

// Works through the whole list even when an entry fails, so an error result does not mean nothing
// was deleted. The caller must end pFrom with two zeros, as in "a\0b\0\0", or the loop reads past
// the buffer.
int SHFileOperationA(SHFILEOPSTRUCTA* operation)
{
    if (!operation || operation->wFunc != FO_DELETE || !operation->pFrom)
        return ERROR_INVALID_PARAMETER;
    int result = 0;
    // The list: zero-terminated paths, ended by an empty one.
    for (const char* p = operation->pFrom; *p; p += std::char_traits<char>::length(p) + 1) {
        std::string host = CheckedHostPath(p);
        if (host.empty()) {
            result = ERROR_ACCESS_DENIED;
            operation->fAnyOperationsAborted = TRUE;
            continue;
        }
        struct stat st;
        if (lstat(host.c_str(), &st) != 0) {
            // A missing file is reported only if nothing worse came before, while a refusal
            // overwrites it: missing then refused gives ERROR_ACCESS_DENIED, and so does refused
            // then missing.
            if (result == 0)
                result = ERROR_FILE_NOT_FOUND;
            continue;
        }
        if (!RemoveTree(host))
            result = ERROR_ACCESS_DENIED;
    }
    return result;
}

} // namespace Platform
