/*
 * Turns host paths from the kernel and the environment into Windows form, with an empty string
 * standing for failure between the functions. The two system-style functions at the end call the
 * same getters and translate that empty string into a zero length or an error code. Nothing is
 * cached, so a changed variable shows in the next call.
 */
#include "platform/files/KnownFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

std::string ReadExecutableHostPath()
{
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size() - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminator, so its count alone gives the length.
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

// $variable when it is an absolute path, else $HOME + fallback.
std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // An empty or relative value counts as unset and leads to HOME: "/home/me" with "/.config"
    // gives "/home/me/.config".
    if (value && value[0] == '/')
        return ToWindowsPath(value);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return ToWindowsPath(std::string(home) + fallback);
}

// Makes each missing level from the top down: "/home/me/x" tries "/home", "/home/me", then
// "/home/me/x". EEXIST is also what mkdir reports for a plain file, so the closing stat decides
// whether a folder really stands there.
bool CreateHostFolders(const std::string& hostPath)
{
    std::string prefix;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = hostPath.find('/', pos + 1);
        prefix = hostPath.substr(0, next);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        pos = next;
    }
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string GetExecutablePath()
{
    std::string host = ReadExecutableHostPath();
    return host.empty() ? std::string() : ToWindowsPath(host);
}

std::string GetExecutableFolder()
{
    std::string path = GetExecutablePath();
    size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos)
        return std::string();
    return path.substr(0, cut);
}

std::string GetApplicationDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string GetUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

DWORD GetModuleFileNameA(HMODULE, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path = GetExecutablePath();
    // With size 10, a path of 9 characters fits and returns 9; one of 10 is cut to 9 plus the zero
    // and returns 10.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path)
{
    if (!path)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string result;
    // The low byte picks the folder; CSIDL_FLAG_CREATE lies above it and is tested separately.
    switch (folder & 0xFF) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: result = GetApplicationDataFolder(); break;
    default: return E_INVALIDARG;
    }
    if (result.empty() || result.size() >= MAX_PATH)
        return E_FAIL;
    if (folder & CSIDL_FLAG_CREATE) {
        if (!CreateHostFolders(HostPathFor(result)))
            return E_FAIL;
    }
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

} // namespace Platform
