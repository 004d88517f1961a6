// Runs a baseline program (djpeg, oggdec, cat) that a benchmark compares the
// engine against: no shell, its standard output and errors to /dev/null.
// TimeCommandWork times the tool's work alone, without its process start-up.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace BenchSupport {

// Seconds the program took to run to a clean exit, or -1 when it could not
// be started or failed.
inline double TimeCommand(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of the program's own work: its run less a run of the same program
// that does nothing but start and stop (idleArgs, such as its version), so
// starting the process and loading its libraries are not counted; -1 when
// either run failed.
inline double TimeCommandWork(std::vector<std::string> args, std::vector<std::string> idleArgs)
{
    const double whole = TimeCommand(std::move(args));
    const double idle = TimeCommand(std::move(idleArgs));
    if (whole < 0 || idle < 0)
        return -1.0;
    return std::max(0.0, whole - idle);
}

} // namespace BenchSupport
