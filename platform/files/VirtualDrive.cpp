/*
 * Translates between Windows paths and host paths. Split does the parsing for both directions: it
 * checks the drive, cuts the text at separators and resolves "." and "..", and Join puts the parts
 * together again with the separator of the wanted form. HostPathFor alone goes on to read the
 * disk, to find entries whose case differs. An invalid split comes out as an empty string, or as
 * false from IsInsideFolder.
 */
#include "platform/files/VirtualDrive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace Platform {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only A to Z change, whatever the locale; bytes of non-ASCII characters have to match exactly.
unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// valid tells a path without a host form from one that has no parts, such as the root.
struct SplitPath {
    bool valid = false;
    bool absolute = false;
    std::vector<std::string> parts;
};

// Splits a Windows path into its normalised parts.
SplitPath Split(const std::string& path)
{
    SplitPath result;
    size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') {
        unsigned char letter = static_cast<unsigned char>(path[0]);
        if (FoldAscii(letter) != FoldAscii(static_cast<unsigned char>(VIRTUAL_DRIVE_LETTER)))
            return result;
        pos = 2;
        // "Z:" and "Z:name" both count from the drive's root: the drive has
        // no current folder of its own here.
        result.absolute = true;
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return result; // a network path has no host form
    } else if (!path.empty() && IsSeparator(path[0])) {
        result.absolute = true;
    }
    // The loop also runs once with pos at the very end; the empty part this gives after a trailing
    // separator is dropped below.
    while (pos <= path.size()) {
        size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::string part = path.substr(pos, end - pos);
        if (part.empty() || part == ".") {
            // collapsed
        } else if (part == "..") {
            // "Z:\a\..\..\b" pushes a, pops it, ignores the second ".." at the root and ends as b
            // alone. A relative "..\..\a" keeps both ".." parts, since nothing before them can be
            // removed.
            if (!result.parts.empty() && result.parts.back() != "..") {
                result.parts.pop_back();
            } else if (!result.absolute) {
                result.parts.push_back(part);
            }
        } else {
            result.parts.push_back(part);
        }
        pos = end + 1;
    }
    result.valid = true;
    return result;
}

std::string Join(const SplitPath& split, char separator)
{
    std::string out;
    for (size_t i = 0; i < split.parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += split.parts[i];
    }
    return out;
}

bool ExistsOnHost(const std::string& hostPath)
{
    // lstat looks at the entry itself, so a symbolic link counts as existing even when its target
    // is gone.
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

// The entry of a folder that equals the name without regard to ASCII case,
// the first by name when several do; empty when none does.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    // An empty folder is the start of a relative path, so the current directory is listed.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (EqualsNoCase(entryName, name))
            matches.push_back(entryName);
    }
    closedir(dir);
    if (matches.empty())
        return std::string();
    // readdir gives entries in no fixed order; sorting makes the choice between "A.txt" and
    // "a.txt" repeatable.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

} // namespace

std::string ConvertToHostForm(const std::string& windowsPath)
{
    if (windowsPath.empty())
        return std::string();
    SplitPath split = Split(windowsPath);
    if (!split.valid)
        return std::string();
    std::string joined = Join(split, '/');
    if (split.absolute)
        return "/" + joined;
    // A relative path that cancels out, such as "a\..", becomes "." because an empty result means
    // no host form.
    return joined.empty() ? std::string(".") : joined;
}

std::string NormalizeWindowsPath(const std::string& windowsPath)
{
    SplitPath split = Split(windowsPath);
    if (!split.valid)
        return std::string();
    std::string joined = Join(split, '\\');
    if (split.absolute)
        return std::string(1, VIRTUAL_DRIVE_LETTER) + ":\\" + joined;
    return joined;
}

std::string HostPathFor(const std::string& windowsPath)
{
    std::string direct = ConvertToHostForm(windowsPath);
    if (direct.empty() || ExistsOnHost(direct))
        return direct;

    // With only /tmp/a.txt on disk, "Z:\Tmp\A.TXT" fails the exact test above; the walk then
    // matches Tmp to tmp and A.TXT to a.txt, each in the folder resolved so far.
    SplitPath split = Split(windowsPath);
    std::string current = split.absolute ? "/" : "";
    bool searching = true;
    for (const std::string& part : split.parts) {
        std::string candidate = current;
        if (!candidate.empty() && candidate.back() != '/')
            candidate += '/';
        // A ".." still present here leads a relative path and is taken as it stands.
        if (searching && part != ".." && !ExistsOnHost(candidate + part)) {
            std::string found = FindNoCase(current, part);
            if (found.empty()) {
                searching = false; // the rest does not exist: keep names as given
                candidate += part;
            } else {
                candidate += found;
            }
        } else {
            candidate += part;
        }
        current = candidate;
    }
    if (current.empty())
        current = ".";
    return current;
}

std::string ToWindowsPath(const std::string& hostPath)
{
    std::string absolute = hostPath;
    if (absolute.empty() || absolute[0] != '/') {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer))) {
            absolute = std::string(buffer) + "/" + hostPath;
        } else {
            absolute = "/" + hostPath;
        }
    }
    // The absolute path starts with a separator, so normalising it supplies the drive letter.
    return NormalizeWindowsPath(absolute);
}

bool IsInsideFolder(const std::string& windowsPath, const std::string& windowsFolder)
{
    SplitPath path = Split(windowsPath);
    SplitPath folder = Split(windowsFolder);
    if (!path.valid || !folder.valid || !path.absolute || !folder.absolute)
        return false;
    if (path.parts.size() <= folder.parts.size())
        return false;
    // Whole parts are compared after ".." is resolved: "Z:\ab\c" is not inside "Z:\a", and neither
    // is "Z:\a\..\b".
    for (size_t i = 0; i < folder.parts.size(); ++i) {
        if (!EqualsNoCase(path.parts[i], folder.parts[i]))
            return false;
    }
    return true;
}

} // namespace Platform
