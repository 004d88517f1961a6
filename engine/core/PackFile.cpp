/*
 * Opens a pack, checks its header and builds a directory from lower-cased name to offset and size,
 * without reading entry contents. The constructor does all the parsing, and either leaves a usable
 * pack or reports the reason and throws. Entries go into one of two maps: those that fit in the
 * pack and those whose range runs past its end. Lookups lower-case the name to match the stored
 * keys, and reads seek in the one open file, so they share its position.
 */
#include "engine/core/PackFile.h"

#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace KestrelEngine {

namespace {

// Builds the value from little-endian bytes one at a time, so host byte order and alignment play
// no part: 10 27 00 00 gives 0x2710, which is 10000.
uint32_t LoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Smallest bytes one entry takes: a one-byte name and its table pair.
constexpr uint32_t MIN_ENTRY_BYTES = 1 + 8;

} // namespace

PackFile::PackFile(MessageManager* log, const std::string& path, std::string* failure) : path(path)
{
    if (log)
        log->LogMessage("...Pack file " + path + " found...");
    try {
        file = std::make_unique<FileBinary>(log, path, false, false);

        // Each text names the pack and what is wrong with it: the log line
        // and a start-up that cannot go on without it tell the player.
        const std::string where = " of \"" + path + "\"";
        FileHeader header;
        ReadFileHeader(*file, header);
        if (!HeaderMagicIs(header, MAGIC))
            throw FileError("Incorrect pack file format" + where + " (not a pack)");
        // A pack cut short or with bytes appended fails here, before anything behind the header is
        // read.
        if (header.length != file->GetSize())
            throw FileError("Incorrect pack file format" + where + " (" + UnsignedToString(file->GetSize()) +
                            " bytes, its header says " + UnsignedToString(header.length) + ")");
        if (header.version != VERSION)
            throw FileError("Incorrect pack file version" + where + " (" + UnsignedToString(header.version) +
                            "), current is " + UnsignedToString(VERSION));

        uint32_t count = 0;
        file->ReadUInt32(count);
        if (log)
            log->LogMessage("......It contains " + UnsignedToString(count) + " files...");
        // Refuse a count the file cannot hold before allocating for it.
        const uint32_t left = file->GetSize() - file->GetPosition();
        // With 90 bytes left, at most 10 entries pass. The bound also keeps count * 8 below within
        // 32 bits, since count is at most left / 9.
        if (count > left / MIN_ENTRY_BYTES)
            throw FileError("Incorrect pack file format" + where + " (" + UnsignedToString(count) +
                            " files cannot fit in it)");

        std::vector<std::string> names(count);
        for (uint32_t i = 0; i < count; ++i) {
            // All names come first and the offset and size pairs follow, so name i belongs to the
            // 8 table bytes at i * 8.
            file->ReadString(names[i]);
            MakeLowerAscii(names[i]);
        }
        std::vector<uint8_t> table(static_cast<size_t>(count) * 8);
        if (count)
            file->Read(table.data(), count * 8);

        const uint64_t packLength = file->GetSize();
        for (uint32_t i = 0; i < count; ++i) {
            PackFileEntry entry{LoadU32(&table[i * 8]), LoadU32(&table[i * 8 + 4])};
            // The first of two equal names stays, even when it cannot be read:
            // a later entry is never served in its place.
            if (directory.count(names[i]) != 0 || pastEnd.count(names[i]) != 0)
                continue;
            // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in
            // 32 bits and pass for an entry that fits.
            if (static_cast<uint64_t>(entry.offset) + entry.size > packLength) {
                if (log)
                    log->LogError("Pack file entry \"" + names[i] + "\" in \"" + path +
                                  "\" lies past the end of the pack and is ignored");
                pastEnd.emplace(names[i], entry);
                continue;
            }
            directory.emplace(names[i], entry);
        }
    } catch (const Error& error) {
        directory.clear();
        pastEnd.clear();
        if (failure)
            *failure = error.GetText();
        if (log) {
            log->SetNewlineMode(false);
            log->LogMessage("......");
            log->LogError(error.GetText());
            log->SetNewlineMode(true);
        }
        Close();
        throw Error("");
    }
}

PackFile::~PackFile()
{
    Close();
}

// After this every lookup misses and Read returns false. Pointers obtained from FindEntry dangle,
// since they point into the cleared map.
void PackFile::Close()
{
    file.reset();
    directory.clear();
    pastEnd.clear();
}

bool PackFile::Contains(const std::string& name) const
{
    return directory.count(ToLowerAscii(name)) != 0;
}

bool PackFile::IsPastEnd(const std::string& name) const
{
    return pastEnd.count(ToLowerAscii(name)) != 0;
}

bool PackFile::GetSize(const std::string& name, uint32_t& size) const
{
    auto it = directory.find(ToLowerAscii(name));
    if (it == directory.end())
        return false;
    size = it->second.size;
    return true;
}

// The destination must hold the size GetSize reports. False means a name the pack does not have,
// or a closed pack; an entry of size 0 returns true and writes nothing.
bool PackFile::Read(const std::string& name, void* destination)
{
    bool isPastEnd = false;
    const PackFileEntry* entry = FindEntry(ToLowerAscii(name), isPastEnd);
    if (isPastEnd)
        throw FileError("Failed to read " + UnsignedToString(pastEnd.find(ToLowerAscii(name))->second.size) +
                        " bytes from \"" + path + "\" file");
    if (!entry || !file)
        return false;
    ReadEntry(*entry, destination);
    return true;
}

const PackFileEntry* PackFile::FindEntry(const std::string& key, bool& isPastEnd) const
{
    isPastEnd = false;
    auto it = directory.find(key);
    if (it != directory.end())
        return &it->second;
    isPastEnd = !pastEnd.empty() && pastEnd.count(key) != 0;
    return nullptr;
}

void PackFile::ReadEntry(const PackFileEntry& entry, void* destination)
{
    if (entry.size == 0 || !file)
        return;
    // The position is checked after the seek so that bytes from another offset are not handed out
    // as this entry.
    if (!file->Seek(0, entry.offset) || file->GetPosition() != entry.offset)
        throw FileError("Failed to read " + UnsignedToString(entry.size) + " bytes from \"" + path + "\" file");
    file->Read(destination, entry.size);
}

std::vector<std::string> PackFile::GetEntryNames() const
{
    std::vector<std::string> names;
    names.reserve(directory.size());
    for (const auto& entry : directory)
        names.push_back(entry.first);
    return names;
}

// Appends matches to list without clearing it. The pattern loses its first star and the rest is
// looked for anywhere after the prefix: directory "data" and pattern "*.map" give prefix "data\"
// and text ".map", which match "data\maps\one.map". A lone "*" leaves an empty text, which every
// name under the prefix contains.
void PackFile::FindFiles(const std::string& directoryName, const std::string& pattern,
                         std::vector<std::string>& list) const
{
    std::string prefix = directoryName;
    if (prefix.empty() || prefix.back() != '\\')
        prefix += '\\';
    MakeLowerAscii(prefix);
    std::string reduced = ToLowerAscii(pattern);
    const size_t star = reduced.find('*');
    if (star != std::string::npos)
        reduced.erase(star, 1);
    for (const auto& entry : directory) {
        const std::string& key = entry.first;
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (key.find(reduced, prefix.size()) != std::string::npos)
            list.push_back(key);
    }
}

} // namespace KestrelEngine
