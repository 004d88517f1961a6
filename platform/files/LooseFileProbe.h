// Whether a plain file lies at a Windows path inside one folder tree, with
// HostPathFor's case rules, answered from listings of the tree's folders
// instead of a stat and a folder scan per part. A listing is kept while its
// folder's change stamps (device, inode, modification and change times) stay
// as they were when it was taken: adding, removing or renaming an entry
// changes them, so a file that appears, goes or changes case is seen by the
// next question, whoever made the change. A listing taken in the same clock
// tick as its folder's last change is used once and then taken again.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace Platform {

class LooseFileProbe {
public:
    // The tree's top folder, Windows form ("Z:\game").
    explicit LooseFileProbe(const std::string& windowsRoot);

    // For a name relative to the top folder ('\' or '/' separated), the same
    // answer as PathExists(top + "\" + name) && !IsDirectory(of that). Names
    // with "." or ".." parts, and a top folder that is missing or spelt in
    // another case, are asked of the file system directly.
    bool IsPlainFile(const std::string& relativeName);

    // Listings taken so far (for tests of the cache itself).
    unsigned GetScanCount() const { return scans; }

private:
    enum class Kind {
        File,
        Folder,
        Link,
        Other
    };
    struct Listing {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool settled = false; // stamps older than the scan: safe to keep
        std::map<std::string, Kind, std::less<>> entries;
        std::map<std::string, std::string, std::less<>> folded; // folded name -> first exact name by bytes
    };

    const Listing* ListingFor(const std::string& hostFolder);
    bool AskDirectly(const std::string& relativeName) const;

    std::string rootWindows;
    std::string rootHost;                    // empty when the top folder is no drive path
    std::string folding;                     // scratch for case-folded parts
    std::map<std::string, Listing> listings; // by host folder
    unsigned scans = 0;
};

} // namespace Platform
