/*
 * Lays out a pack in memory and writes byte vectors to disk. BuildPack puts the header, the entry
 * count and the names first, then a table of offsets and sizes, then the data. The table and the
 * total length are reserved early and filled in once the positions are known.
 */
#include "content/forge/PackWriter.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/FileBinary.h"
#include "engine/core/PackFile.h"

namespace Forge {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> BuildPack(const std::vector<PackEntry>& entries, const PackOptions& options)
{
    using KestrelEngine::FILE_HEADER_SIZE;
    std::vector<uint8_t> out;
    // Header: total length, magic, version.
    PutU32(out, 0);
    for (size_t i = 0; i < 5; ++i)
        out.push_back(i < options.magic.size() ? static_cast<uint8_t>(options.magic[i]) : 0);
    PutU32(out, options.version);
    static_assert(FILE_HEADER_SIZE == 13, "the shared header is 13 bytes");

    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const PackEntry& entry : entries) {
        // The length byte counts the closing zero too, so with zeroTerminateNames a name can have
        // at most 254 characters.
        const size_t stored = entry.name.size() + (options.zeroTerminateNames ? 1 : 0);
        if (stored > 255)
            throw std::invalid_argument("pack entry name too long: " + entry.name);
        out.push_back(static_cast<uint8_t>(stored));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        if (options.zeroTerminateNames)
            out.push_back(0);
    }
    const size_t tableAt = out.size();
    // Reserves 8 bytes per entry before any data goes in, so that the offsets taken below are
    // final.
    out.resize(out.size() + 8 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackEntry& entry = entries[i];
        // Offsets count from the start of the file. One entry "a" without a closing zero puts the
        // table at 13 + 4 + 2 = 19 and its data at 27.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        out.insert(out.end(), entry.data.begin(), entry.data.end());
        // An override changes the table only; the real data is still stored, and later entries
        // keep their true offsets.
        SetU32(out, tableAt + 8 * i, entry.overrideTable ? entry.offset : offset);
        SetU32(out, tableAt + 8 * i + 4, entry.overrideTable ? entry.size : static_cast<uint32_t>(entry.data.size()));
    }
    SetU32(out, 0, static_cast<uint32_t>(static_cast<int64_t>(out.size()) + options.lengthDelta));
    return out;
}

bool WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps line-end translation away from the bytes, and an existing file is
    // replaced.
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace Forge
