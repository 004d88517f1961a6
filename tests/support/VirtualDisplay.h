// A real X display for tests that need a shown window: an Xvfb server of the
// test's own on the first free display from :90 up, and its screen read from
// the framebuffer file Xvfb keeps.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/Picture.h"
#include "support/TempFolder.h"

extern char** environ;

namespace TestSupport {

// An X screen dump in the XWD format Xvfb keeps its framebuffer in: a
// header of big-endian words, the window name, the colour map, then rows of
// 32-bit pixels.
class ScreenImage {
public:
    explicit ScreenImage(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < 100)
            return;
        const std::uint32_t headerSize = Word(0), depthBits = Word(44), colours = Word(76);
        width = int(Word(16));
        height = int(Word(20));
        lsbFirst = Word(28) == 0;
        stride = Word(48);
        offset = std::size_t(headerSize) + std::size_t(colours) * 12;
        ok = depthBits == 32 && width > 0 && height > 0 &&
             offset + std::size_t(stride) * std::size_t(height) <= bytes.size();
    }
    // x from the left, y from the top.
    TestSupport::Pixel At(int x, int y) const
    {
        const std::uint8_t* p = bytes.data() + offset + std::size_t(y) * stride + std::size_t(x) * 4;
        return lsbFirst ? TestSupport::Pixel{p[2], p[1], p[0]} : TestSupport::Pixel{p[1], p[2], p[3]};
    }

    bool ok = false;
    int width = 0, height = 0;

private:
    std::uint32_t Word(std::size_t at) const
    {
        return (std::uint32_t(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    }
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    std::uint32_t stride = 0;
    bool lsbFirst = true;
};

// An Xvfb server of our own, stopped with its process id.
class VirtualDisplay {
public:
    static constexpr int FIRST_DISPLAY = 90;
    static constexpr int LAST_DISPLAY = 140;
    static constexpr int START_WAIT_MS = 10000;

    ~VirtualDisplay() { Stop(); }

    // Empty when the server runs, else why it does not.
    std::string Start()
    {
        const std::string program = FindProgram("Xvfb");
        if (program.empty())
            return "Xvfb is not installed: scripts/install-deps installs the xvfb package";
        for (int n = FIRST_DISPLAY; n <= LAST_DISPLAY; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            std::error_code error;
            if (std::filesystem::exists(lock, error) || std::filesystem::exists(socket, error))
                continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> args = {program,     name,  "-screen", "0",          "1024x768x24",
                                             "-nolisten", "tcp", "-fbdir",  frames.Host()};
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            pid_t child = 0;
            const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0)
                return "Xvfb could not be started: " + std::string(std::strerror(spawned));
            // Up once its socket is there; an early exit means another server
            // took the number first.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_WAIT_MS);
            bool exited = false;
            while (std::chrono::steady_clock::now() < end) {
                if (std::filesystem::exists(socket, error)) {
                    pid = child;
                    display = name;
                    return "";
                }
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) {
                    exited = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!exited) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                return "Xvfb " + name + " did not come up within " + std::to_string(START_WAIT_MS) + " ms";
            }
        }
        return "no free X display between :" + std::to_string(FIRST_DISPLAY) + " and :" + std::to_string(LAST_DISPLAY);
    }
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    const std::string& Name() const { return display; }
    // The server's screen as it is now: the framebuffer it keeps in the
    // frame folder as an XWD file.
    ScreenImage Screen() const { return ScreenImage(frames.Host("Xvfb_screen0")); }

private:
    static std::string FindProgram(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
            if (!candidate.empty() && access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            start = end + 1;
        }
        return "";
    }

    pid_t pid = 0;
    std::string display;
    TempFolder frames;
};

} // namespace TestSupport
