// A save killed in the middle of writing, at a byte the test chooses: the
// save runs in a child process whose file-size limit is that byte, so the
// system stops it with SIGXFSZ as the write reaches it, before anything is
// renamed over the old file.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// The child's wait status; a save that ends before the byte exits with 0.
inline int KillSaveAtByte(std::uintmax_t byte, const std::function<void()>& save)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{rlim_t(byte), rlim_t(byte)};
        setrlimit(RLIMIT_FSIZE, &limit);
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

inline bool KilledMidWrite(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// The sizes of the half-written temporaries (".<name>.tmp...") in a folder.
inline std::vector<std::uintmax_t> TemporarySizes(const std::string& hostFolder, const std::string& name)
{
    std::vector<std::uintmax_t> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder))
        if (entry.path().filename().string().rfind("." + name + ".tmp", 0) == 0)
            sizes.push_back(entry.file_size());
    return sizes;
}

} // namespace TestSupport
