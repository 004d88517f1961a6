/*
 * Carries one save from a temporary file to its final name. The constructor resolves the target,
 * clears leftovers of dead processes and opens the temporary file; the caller writes through the
 * stream, and Commit or Abandon ends the save. A non-empty temporaryHostPath means there is a file
 * still to unlink, so every path that removes, renames or fails to create it clears the string.
 * That lets the destructor call Abandon in any state.
 */
#include "platform/files/ReplacingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

// Shared by all saves in the process: two open at once for one target get different names, while
// the pid keeps processes apart.
std::atomic<unsigned> temporaryCounter{0};

// Gives a path that open accepts: "save" yields ".", "/save" yields "/", "/home/save" yields
// "/home".
std::string FolderOf(const std::string& hostPath)
{
    size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    if (cut == 0)
        return "/";
    return hostPath.substr(0, cut);
}

// A symbolic link is written through: the file it names is replaced, the
// link stays. Relative links count from the link's own folder.
std::string FollowLinks(std::string path)
{
    // The hop limit ends a ring of links, which would otherwise loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // Some file systems report a link size of 0, hence the 255. The extra byte exposes a cut
        // target: a completely filled buffer may hold only part of it, and the link's own path is
        // returned instead.
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size())
            return path;
        std::string next(buffer.data(), static_cast<size_t>(length));
        if (next.empty())
            return path;
        if (next[0] != '/') {
            size_t cut = path.find_last_of('/');
            // "/a/link" pointing to "b/file" becomes "/a/b/file".
            next = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + next;
        }
        path = next;
    }
    return path;
}

// Temporary files are named prefix + pid + "-" + counter; those of processes
// that no longer run were left by killed saves and would pile up.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return;
    const std::string self = std::to_string(getpid());
    std::vector<std::string> stale;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        // After the prefix, "812-3" splits into pid "812" and counter "3". A name lacking either
        // number is not of this form and is left alone.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size())
            continue;
        const std::string pid = rest.substr(0, dash);
        // Nine digits at most keep the number within a 32-bit pid_t and stol from throwing. Our
        // own pid is skipped because another save here may still be writing.
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            rest.find_first_not_of("0123456789", dash + 1) != std::string::npos || pid.size() > 9 || pid == self)
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH proves it
        // gone; a permission error means it runs under another user, so its file stays.
        if (kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH)
            continue;
        stale.push_back(folder + name);
    }
    closedir(listing);
    for (const std::string& path : stale)
        unlink(path.c_str());
}

// Makes the rename itself last through a power loss. Failure is ignored, since the new file is
// already in place by then.
void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& windowsPath)
{
    targetHostPath = HostPathFor(windowsPath);
    if (targetHostPath.empty())
        return;
    targetHostPath = FollowLinks(targetHostPath);
    size_t cut = targetHostPath.find_last_of('/');
    std::string name = cut == std::string::npos ? targetHostPath : targetHostPath.substr(cut + 1);
    std::string folder = cut == std::string::npos ? std::string() : targetHostPath.substr(0, cut + 1);
    const std::string prefix = "." + name + ".tmp";
    RemoveStaleTemporaries(folder, prefix);
    // Same folder, so the rename never crosses file systems.
    temporaryHostPath =
        folder + prefix + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter.fetch_add(1));
    // O_EXCL makes an existing file or link of that name an error instead of writing into it.
    int fd = open(temporaryHostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        temporaryHostPath.clear();
        return;
    }
    // The new file keeps the old one's permission bits, but always lets its
    // owner read and write it: a refusing mode copied on would refuse every
    // later start too.
    struct stat old;
    // An old mode of 0444 becomes 0644 on the new file. fchmod sets the bits exactly, whereas the
    // mode given to open is narrowed by the umask.
    if (stat(targetHostPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR);
    stream = fdopen(fd, "w+b");
    if (!stream) {
        // A failed fdopen has not taken over the descriptor, so it is closed here.
        close(fd);
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
    }
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

// Ends the save either way: stream is null afterwards, so a second call returns false.
bool ReplacingFile::Commit()
{
    if (!stream)
        return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    ok = ok && fsync(fileno(stream)) == 0;
    // fclose stands first so that it runs even after an earlier failure; swapped, the && would
    // skip it and leak the stream.
    ok = (std::fclose(stream) == 0) && ok;
    stream = nullptr;
    if (!ok) {
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
        return false;
    }
    if (std::rename(temporaryHostPath.c_str(), targetHostPath.c_str()) != 0) {
        const int cause = errno; // the caller tells why, not the clean-up
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
        errno = cause;
        return false;
    }
    // From here the temporary name no longer exists, and the cleared string keeps Abandon from
    // unlinking it.
    temporaryHostPath.clear();
    SyncFolder(FolderOf(targetHostPath));
    return true;
}

// Does nothing after Commit or an earlier Abandon, since both leave the stream null and the path
// empty.
void ReplacingFile::Abandon()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporaryHostPath.empty()) {
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
    }
}

} // namespace Platform
