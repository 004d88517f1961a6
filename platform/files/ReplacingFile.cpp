#include "platform/files/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

std::atomic<unsigned> temporaryCounter{0};

std::string FolderOf(const std::string& hostPath) {
    size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return hostPath.substr(0, cut);
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& windowsPath) {
    targetHostPath = HostPathFor(windowsPath);
    if (targetHostPath.empty()) return;
    size_t cut = targetHostPath.find_last_of('/');
    std::string name = cut == std::string::npos ? targetHostPath : targetHostPath.substr(cut + 1);
    std::string folder = cut == std::string::npos ? std::string() : targetHostPath.substr(0, cut + 1);
    // Same folder, so the rename never crosses file systems.
    temporaryHostPath = folder + "." + name + ".tmp" + std::to_string(getpid()) + "-" +
                        std::to_string(temporaryCounter.fetch_add(1));
    int fd = open(temporaryHostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        temporaryHostPath.clear();
        return;
    }
    stream = fdopen(fd, "w+b");
    if (!stream) {
        close(fd);
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
    }
}

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Commit() {
    if (!stream) return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
    ok = ok && fsync(fileno(stream)) == 0;
    ok = (std::fclose(stream) == 0) && ok;
    stream = nullptr;
    if (!ok) {
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
        return false;
    }
    if (std::rename(temporaryHostPath.c_str(), targetHostPath.c_str()) != 0) {
        unlink(temporaryHostPath.c_str());
        temporaryHostPath.clear();
        return false;
    }
    temporaryHostPath.clear();
    SyncFolder(FolderOf(targetHostPath));
    return true;
}

void ReplacingFile::Abandon() {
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
