// One read-only "KEPAK" pack: a directory of lower-cased names over the
// pack's bytes, held in memory or read from disk on demand.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KestrelEngine {

class FileBinary;
class MessageManager;

struct PackFileEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
};

class PackFile {
public:
    static constexpr uint32_t VERSION = 100;
    static constexpr const char* MAGIC = "KEPAK";

    // Throws a plain Error with empty text (after logging why) when the pack
    // cannot be used; why is also stored through failure when that is given.
    PackFile(MessageManager* log, const std::string& path, std::string* failure = nullptr);
    virtual ~PackFile();

    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    void Close();
    bool Contains(const std::string& name) const;
    // True when the first entry of that name lies past the end of the pack:
    // the pack still answers for the name, and Read raises its read error.
    bool IsPastEnd(const std::string& name) const;
    bool GetSize(const std::string& name, uint32_t& size) const;
    bool Read(const std::string& name, void* destination);

    // One lookup for a key already lower-cased: the entry or null, and
    // whether the name lies past the end (then null, and Read raises).
    const PackFileEntry* FindEntry(const std::string& key, bool& isPastEnd) const;
    // Reads an entry FindEntry gave, as Read does.
    void ReadEntry(const PackFileEntry& entry, void* destination);
    void FindFiles(const std::string& directory, const std::string& pattern, std::vector<std::string>& list) const;

    const std::string& GetPath() const { return path; }
    size_t GetEntryCount() const { return directory.size(); }
    // Every key in key order (lower case, as stored).
    std::vector<std::string> GetEntryNames() const;

private:
    std::unique_ptr<FileBinary> file;
    std::map<std::string, PackFileEntry> directory;
    std::map<std::string, PackFileEntry> pastEnd;
    std::string path;
};

} // namespace KestrelEngine
