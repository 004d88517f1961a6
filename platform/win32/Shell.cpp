/*
 * Turns an "open" request into one target, either a link or a host file path, and passes it to
 * xdg-open in a child process. ShellExecuteA tries the name as a link first and as a file second;
 * a ".url" file is replaced by the link inside it, which must pass the same IsSafeUrl test.
 * Outcomes are small integers cast to HINSTANCE. Success means only that the opener was started,
 * not that it managed to open anything.
 */
#include "platform/win32/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/TextCase.h"

extern char** environ;

namespace Platform {

namespace {

// Callers test only for more than 32, so the exact number carries no meaning.
constexpr std::intptr_t HANDED_OVER = 42;
constexpr long LONGEST_URL_FILE = 65536;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return text;
}

// The comparison is exact, so callers pass text that is already lower-case.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

HINSTANCE Result(std::intptr_t code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

// Only links a browser or mail program should get; nothing that could name a
// local program or look like an option.
bool IsSafeUrl(const std::string& url)
{
    std::string lower = Lower(url);
    if (lower.compare(0, 7, "http://") != 0 && lower.compare(0, 8, "https://") != 0 &&
        lower.compare(0, 7, "mailto:") != 0)
        return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and count as
    // control characters.
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// The first match in PATH order wins. Empty and relative entries are skipped because their meaning
// depends on the current directory.
std::string FindXdgOpen()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return std::string();
    std::string all = path;
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t end = all.find(':', pos);
        if (end == std::string::npos)
            end = all.size();
        std::string folder = all.substr(pos, end - pos);
        if (!folder.empty() && folder[0] == '/') {
            std::string candidate = folder + "/xdg-open";
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        pos = end + 1;
    }
    return std::string();
}

std::string ReadUrlLine(const std::string& hostPath)
{
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file)
        return std::string();
    std::string content;
    char buffer[4096];
    size_t n;
    // Reading stops once 65536 bytes are held; a URL line further down is not found.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && content.size() < LONGEST_URL_FILE) {
        content.append(buffer, n);
    }
    std::fclose(file);
    size_t pos = 0;
    while (pos < content.size()) {
        // A CR LF pair yields an empty line between the two characters, which matches nothing and
        // does no harm.
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(pos, end - pos);
        size_t start = 0;
        while (start < line.size() && IsSpaceByte(static_cast<unsigned char>(line[start])))
            ++start;
        // The key matches in any letter case and in any section, and the first such line decides.
        if (Lower(line.substr(start, 4)) == "url=") {
            std::string url = line.substr(start + 4);
            while (!url.empty() && IsSpaceByte(static_cast<unsigned char>(url.back())))
                url.pop_back();
            return url;
        }
        pos = end + 1;
    }
    return std::string();
}

// The argument vector points into the local strings name and arg, so both must live until
// posix_spawn returns. The null entry ends the vector.
bool Spawn(const std::string& program, const std::string& argument)
{
    std::vector<char*> argv;
    std::string name = "xdg-open";
    std::string arg = argument;
    argv.push_back(&name[0]);
    argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads end-of-file from its standard input instead of sharing the caller's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    // Reaped in the background: the caller never waits for the opener.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated; a child that is not waited for would
        // remain as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

// A null verb means "open". The parameters, directory and show command are ignored.
HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    if (verb && Lower(verb) != "open")
        return Result(SE_ERR_NOASSOC);
    if (!file || !*file)
        return Result(ERROR_FILE_NOT_FOUND);
    std::string name = file;
    std::string target;
    if (IsSafeUrl(name)) {
        target = name;
    } else {
        std::string host = HostPathFor(name);
        struct stat st;
        if (host.empty() || stat(host.c_str(), &st) != 0)
            return Result(ERROR_FILE_NOT_FOUND);
        std::string lower = Lower(host);
        if (EndsWith(lower, ".url")) {
            target = ReadUrlLine(host);
            if (!IsSafeUrl(target))
                return Result(ERROR_ACCESS_DENIED);
        } else {
            // Directories normally carry execute bits as well, so the regular-file test lets
            // folders still be opened.
            bool executable = S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
            if (executable || EndsWith(lower, ".exe") || EndsWith(lower, ".desktop"))
                return Result(ERROR_ACCESS_DENIED);
            target = host;
            // An absolute path cannot begin with '-', so xdg-open does not take a file name for an
            // option.
            if (target[0] != '/') {
                char cwd[4096];
                if (!getcwd(cwd, sizeof(cwd)))
                    return Result(ERROR_FILE_NOT_FOUND);
                target = std::string(cwd) + "/" + target;
            }
        }
    }
    std::string opener = FindXdgOpen();
    if (opener.empty())
        return Result(SE_ERR_NOASSOC);
    return Spawn(opener, target) ? Result(HANDED_OVER) : Result(SE_ERR_NOASSOC);
}

} // namespace Platform
