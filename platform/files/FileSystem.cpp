/*
 * Carries out file calls given with Windows paths on a POSIX host. The path functions translate
 * through HostPathFor first and treat an empty result as failure. A directory search takes a
 * sorted snapshot with ListDirectory, which FindFirstFile stores under a handle, FindNextFile
 * walks and FindClose frees. Separately, a table of refusals lets a test make reads of chosen
 * paths fail. The searches and the refusals each have their own mutex.
 */
#include "platform/files/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// compare as they are.
unsigned char Fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool MatchFrom(const char* name, const char* pattern)
{
    // Iterative wildcard match with one backtrack point per '*'.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            // The star takes no characters at first; this place is remembered so that it can take
            // more later.
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && Fold(static_cast<unsigned char>(*pattern)) ==
                                                       Fold(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // On a mismatch the last star swallows one more character and matching resumes after
            // it. With "a*bd" and "abcbd", the first b fits but c is not d, so the star grows
            // until the second b, and bd then matches.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "abc*" accepts "abc"; any other remaining character means
    // the name was too short.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// Orders by folded letters, then by length, and only then by raw bytes. The last step separates
// names that differ in case alone, as a host folder may hold both "README" and "readme", so the
// order is the same on each run.
bool NameLess(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = Fold(static_cast<unsigned char>(a[i]));
        unsigned char cb = Fold(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

struct Listing {
    std::vector<FindData> entries;
    // Index of the entry that FindNextFile returns next.
    size_t next = 0;
};

std::mutex listingsMutex;
// Owns the snapshots of open searches; one stays in memory until FindClose is called for its
// handle.
std::map<FindHandle, std::unique_ptr<Listing>> listings;
FindHandle nextHandle = 1;

// The t for text mode belongs to the Microsoft runtime and is not standard for fopen, so "rt"
// becomes "r".
std::string StripTextMode(const char* mode)
{
    std::string result;
    for (const char* p = mode; *p; ++p) {
        if (*p != 't')
            result += *p;
    }
    return result;
}

std::mutex refusalsMutex;
std::map<std::string, int> refusals;
// Lets an ordinary open skip the mutex and the lookup while no refusal is set.
std::atomic<bool> anyRefusal{false};

// The error number a test has set for reading that host path, else 0.
int RefusalFor(const std::string& host, const char* mode)
{
    // Modes that can write are exempt: "rb" can be refused, but "r+b" and "wb" go through.
    if (!anyRefusal.load(std::memory_order_relaxed) || std::strpbrk(mode, "wa+"))
        return 0;
    std::lock_guard<std::mutex> lock(refusalsMutex);
    auto it = refusals.find(host);
    return it == refusals.end() ? 0 : it->second;
}

} // namespace

std::FILE* OpenFileStream(const std::string& windowsPath, const char* mode)
{
    std::string host = HostPathFor(windowsPath);
    if (host.empty() || !mode) {
        errno = ENOENT;
        return nullptr;
    }
    if (const int refused = RefusalFor(host, mode)) {
        errno = refused;
        return nullptr;
    }
    return std::fopen(host.c_str(), StripTextMode(mode).c_str());
}

std::string ReadRefusal(const std::string& windowsPath)
{
    // A missing path or a directory gives an empty text, the same as a readable file; only an
    // existing file that will not open yields a reason.
    if (!PathExists(windowsPath) || IsDirectory(windowsPath))
        return std::string();
    std::FILE* stream = OpenFileStream(windowsPath, "rb");
    if (stream) {
        std::fclose(stream);
        return std::string();
    }
    // Saved at once, since later library calls may change errno.
    const int cause = errno;
    // The file may vanish between the check and the open; that counts as missing, not as refused.
    return cause == ENOENT ? std::string() : std::strerror(cause);
}

// Keyed by host path, so different Windows spellings that translate to the same host path meet the
// same refusal.
ScopedReadRefusal::ScopedReadRefusal(const std::string& windowsPath, int error) : hostPath(HostPathFor(windowsPath))
{
    std::lock_guard<std::mutex> lock(refusalsMutex);
    refusals[hostPath] = error;
    anyRefusal = true;
}

ScopedReadRefusal::~ScopedReadRefusal()
{
    std::lock_guard<std::mutex> lock(refusalsMutex);
    refusals.erase(hostPath);
    // The flag stays up while refusals for other paths remain.
    anyRefusal = !refusals.empty();
}

// Reads at an absolute offset with pread, which leaves the file position alone and bypasses the
// stream's buffer. A result below count means the end of the file or an error, and a null stream
// gives 0.
std::size_t ReadFileAt(std::FILE* stream, void* destination, std::size_t count, std::uint64_t offset)
{
    const int fd = stream ? fileno(stream) : -1;
    std::size_t done = 0;
    while (fd >= 0 && done < count) {
        const ssize_t got =
            pread(fd, static_cast<char*>(destination) + done, count - done, static_cast<off_t>(offset + done));
        // pread may return less than asked, so the loop goes on from there: if 60 of 100 bytes at
        // offset 40 arrive, the next call wants 40 at offset 100.
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}

int AccessPath(const std::string& windowsPath, int mode)
{
    std::string host = HostPathFor(windowsPath);
    if (host.empty())
        return -1;
    // Mode uses the bits of the Microsoft call: 2 for writing, 4 for reading, 6 for both, and 0
    // tests for existence alone.
    int flags = F_OK;
    if (mode & 2)
        flags |= W_OK;
    if (mode & 4)
        flags |= R_OK;
    return access(host.c_str(), flags) == 0 ? 0 : -1;
}

bool PathExists(const std::string& windowsPath)
{
    return AccessPath(windowsPath, 0) == 0;
}

bool IsDirectory(const std::string& windowsPath)
{
    std::string host = HostPathFor(windowsPath);
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as one.
    return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t GetFileSize(const std::string& windowsPath)
{
    std::string host = HostPathFor(windowsPath);
    struct stat st;
    // A directory or a missing file gives -1, which keeps it apart from an empty file with size 0.
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool MakeDirectory(const std::string& windowsPath)
{
    std::string host = HostPathFor(windowsPath);
    // Creates one level only: a missing parent or an existing directory gives false.
    return !host.empty() && mkdir(host.c_str(), 0755) == 0;
}

bool RemoveFile(const std::string& windowsPath)
{
    std::string host = HostPathFor(windowsPath);
    return !host.empty() && unlink(host.c_str()) == 0;
}

bool RemoveDirectory(const std::string& windowsPath)
{
    std::string host = HostPathFor(windowsPath);
    return !host.empty() && rmdir(host.c_str()) == 0;
}

bool RenamePath(const std::string& fromWindowsPath, const std::string& toWindowsPath)
{
    std::string from = HostPathFor(fromWindowsPath);
    std::string to = HostPathFor(toWindowsPath);
    // On POSIX an existing target file is replaced, not reported as an error.
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // By Windows custom "*.*" means every name, even one without a dot, which MatchFrom would turn
    // down.
    if (pattern == "*.*" || pattern == "*")
        return true;
    return MatchFrom(name.c_str(), pattern.c_str());
}

std::vector<FindData> ListDirectory(const std::string& windowsPattern)
{
    std::vector<FindData> result;
    // "data\*.txt" splits into the folder "data\" and the pattern "*.txt". A path ending in a
    // separator leaves no pattern and lists nothing.
    size_t cut = windowsPattern.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : windowsPattern.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? windowsPattern : windowsPattern.substr(cut + 1);
    if (pattern.empty())
        return result;
    std::string hostFolder = folder.empty() ? std::string(".") : HostPathFor(folder);
    if (hostFolder.empty())
        return result;

    DIR* dir = opendir(hostFolder.c_str());
    if (!dir)
        return result;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!MatchesPattern(name, pattern))
            continue;
        std::string full = hostFolder;
        if (full.back() != '/')
            full += '/';
        full += name;
        struct stat st;
        // The fallback to lstat keeps a broken symbolic link in the list with its own data; an
        // entry that has vanished since readdir is skipped.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0)
            continue;
        FindData data;
        data.name = name;
        data.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
        data.timeCreate = static_cast<std::int64_t>(st.st_ctime);
        data.timeAccess = static_cast<std::int64_t>(st.st_atime);
        data.timeWrite = static_cast<std::int64_t>(st.st_mtime);
        data.attrib = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY_BIT : FILE_ATTRIBUTE_ARCHIVE_BIT;
        if (name[0] == '.')
            data.attrib |= FILE_ATTRIBUTE_HIDDEN_BIT;
        // Only a denied permission marks the entry read-only; access failing for another reason
        // does not.
        if (access(full.c_str(), W_OK) != 0 && errno == EACCES)
            data.attrib |= FILE_ATTRIBUTE_READONLY_BIT;
        result.push_back(std::move(data));
    }
    closedir(dir);
    // readdir promises no order, so sorting is what makes the results repeatable.
    std::sort(result.begin(), result.end(),
              [](const FindData& a, const FindData& b) { return NameLess(a.name, b.name); });
    return result;
}

FindHandle FindFirstFile(const std::string& windowsPattern, FindData* data)
{
    auto listing = std::make_unique<Listing>();
    listing->entries = ListDirectory(windowsPattern);
    if (listing->entries.empty()) {
        errno = ENOENT;
        return INVALID_FIND_HANDLE;
    }
    if (data)
        *data = listing->entries[0];
    // Entry 0 has just been handed out, so the next call starts at 1.
    listing->next = 1;
    // Locked only now, after the directory was read, so a slow disk does not hold up other
    // searches.
    std::lock_guard<std::mutex> lock(listingsMutex);
    FindHandle handle = nextHandle++;
    listings[handle] = std::move(listing);
    return handle;
}

int FindNextFile(FindHandle handle, FindData* data)
{
    // Held until the entry is copied, so a FindClose on another thread cannot free the listing
    // meanwhile.
    std::lock_guard<std::mutex> lock(listingsMutex);
    auto it = listings.find(handle);
    if (it == listings.end())
        return -1;
    Listing& listing = *it->second;
    if (listing.next >= listing.entries.size())
        return -1;
    if (data)
        *data = listing.entries[listing.next];
    ++listing.next;
    return 0;
}

void FindClose(FindHandle handle)
{
    std::lock_guard<std::mutex> lock(listingsMutex);
    // An unknown or already closed handle erases nothing and does no harm.
    listings.erase(handle);
}

} // namespace Platform
