#include "platform/files/LooseFileProbe.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/files/FileSystem.h"
#include "platform/files/VirtualDrive.h"

namespace Platform {

namespace {

void FoldInPlace(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change stamped before the scan began shows in any later change's stamp.
// File systems that keep whole seconds (FAT keeps two) cannot tell changes
// within one stamp apart, so there the stamp must lie a full step back.
bool SettledBefore(const timespec& stamp, const timespec& scanStart)
{
    if (stamp.tv_nsec == 0)
        return stamp.tv_sec + 2 < scanStart.tv_sec;
    return Before(stamp, scanStart);
}

std::string Child(const std::string& folder, const std::string& name)
{
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

LooseFileProbe::LooseFileProbe(const std::string& windowsRoot)
    : rootWindows(windowsRoot), rootHost(ConvertToHostForm(windowsRoot))
{
    // Only a drive path names one folder for good; a relative one would move
    // with the current folder.
    if (windowsRoot.size() < 2 || windowsRoot[1] != ':' || rootHost.empty() || rootHost[0] != '/')
        rootHost.clear();
}

bool LooseFileProbe::AskDirectly(const std::string& name) const
{
    const std::string path = rootWindows + "\\" + name;
    return PathExists(path) && !IsDirectory(path);
}

const LooseFileProbe::Listing* LooseFileProbe::ListingFor(const std::string& hostFolder)
{
    struct stat st;
    if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    auto known = listings.find(hostFolder);
    if (known != listings.end()) {
        const Listing& old = known->second;
        if (old.settled && old.device == st.st_dev && old.inode == st.st_ino && Same(old.modified, st.st_mtim) &&
            Same(old.changed, st.st_ctim))
            return &old;
    }

    timespec scanStart{};
    clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);
    // A folder that can be listed but not entered hides its files from the
    // existence test; leave such folders to it.
    DIR* dir = access(hostFolder.c_str(), X_OK) == 0 ? opendir(hostFolder.c_str()) : nullptr;
    if (!dir) {
        if (known != listings.end())
            listings.erase(known);
        return nullptr;
    }
    ++scans;
    Listing listing;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    listing.changed = st.st_ctim;
    listing.settled = SettledBefore(st.st_mtim, scanStart) && SettledBefore(st.st_ctim, scanStart);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat entryStat;
            if (lstat(Child(hostFolder, name).c_str(), &entryStat) != 0)
                continue; // gone while we looked
            type = S_ISREG(entryStat.st_mode)   ? DT_REG
                   : S_ISDIR(entryStat.st_mode) ? DT_DIR
                   : S_ISLNK(entryStat.st_mode) ? DT_LNK
                                                : DT_FIFO;
        }
        const Kind kind = type == DT_REG   ? Kind::File
                          : type == DT_DIR ? Kind::Folder
                          : type == DT_LNK ? Kind::Link
                                           : Kind::Other;
        listing.entries.emplace(name, kind);
    }
    closedir(dir);
    // Entries come in byte order, so the first spelling kept per folded name
    // is the first by name, as the case-blind match picks it.
    for (const auto& entry : listing.entries) {
        std::string folded = entry.first;
        FoldInPlace(folded);
        listing.folded.emplace(std::move(folded), entry.first);
    }
    Listing& stored = listings[hostFolder];
    stored = std::move(listing);
    return &stored;
}

bool LooseFileProbe::IsPlainFile(const std::string& name)
{
    if (rootHost.empty())
        return AskDirectly(name);
    // The parts of the name, separators collapsed as the path conversion does.
    std::string_view parts[64];
    size_t count = 0;
    for (size_t at = 0; at < name.size();) {
        const size_t end = std::min(name.find_first_of("\\/", at), name.size());
        if (end > at) {
            const std::string_view part(name.data() + at, end - at);
            if (part == "." || part == ".." || count == std::size(parts))
                return AskDirectly(name);
            parts[count++] = part;
        }
        at = end + 1;
    }
    if (count == 0)
        return AskDirectly(name);

    std::string current = rootHost;
    for (size_t i = 0; i < count; ++i) {
        const Listing* listing = ListingFor(current);
        if (!listing)
            return AskDirectly(name); // the top folder went, or a folder cannot be listed

        // The exact name first, else the first spelling that differs only in case.
        auto entry = listing->entries.find(parts[i]);
        if (entry == listing->entries.end()) {
            folding.assign(parts[i]);
            FoldInPlace(folding);
            auto folded = listing->folded.find(folding);
            if (folded == listing->folded.end())
                return false; // nothing of that name: neither it nor anything below exists
            entry = listing->entries.find(folded->second);
        }
        if (current.back() != '/')
            current += '/';
        current += entry->first;
        Kind kind = entry->second;
        if (kind == Kind::Link) {
            // A link's target can change without its folder changing: look now.
            struct stat target;
            if (stat(current.c_str(), &target) != 0)
                return false;
            kind = S_ISDIR(target.st_mode) ? Kind::Folder : Kind::Other;
        }
        if (i + 1 == count)
            return kind != Kind::Folder;
        if (kind != Kind::Folder)
            return false;
    }
    return false;
}

} // namespace Platform
