/*
 * Makes a uniquely named host folder on construction and removes its whole tree on destruction; a
 * failed creation leaves the path empty, which switches off the removal.
 */
#include "platform/files/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files/VirtualDrive.h"

namespace Platform {

TemporaryFolder::TemporaryFolder(const std::string& tag)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    const std::string pattern = (base / ("kestrel-" + tag + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
    // zero-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()))
        host = buffer.data();
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!host.empty())
        std::filesystem::remove_all(host, ignored);
}

std::string TemporaryFolder::Win() const
{
    return host.empty() ? std::string() : ToWindowsPath(host);
}

} // namespace Platform
