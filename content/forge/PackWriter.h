// Writes "KEPAK" packs, field for field as the engine's pack reader expects.
// Tests also use it to build damaged packs (wrong length, version, offsets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/PackFile.h"

namespace Forge {

struct PackEntry {
    std::string name; // stored as given (the reader folds case)
    std::vector<uint8_t> data;
    // For damaged fixtures: store this offset and size instead of the real ones.
    bool overrideTable = false;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct PackOptions {
    std::string magic = KestrelEngine::PackFile::MAGIC;
    uint32_t version = KestrelEngine::PackFile::VERSION;
    int64_t lengthDelta = 0; // added to the stored total length
    bool zeroTerminateNames = false;
};

// The pack's bytes; entries keep the given order, data follows the table.
// Throws std::invalid_argument for a name longer than 255 bytes.
std::vector<uint8_t> BuildPack(const std::vector<PackEntry>& entries, const PackOptions& options = {});

// Writes the bytes to a host path; false when the file cannot be written.
bool WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes);

} // namespace Forge
