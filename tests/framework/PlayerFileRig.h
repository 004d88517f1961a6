// A user folder of its own for the player-file tests: a temporary host
// folder seen through its Windows form, a quiet log and a file manager over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "platform/files/ShellFileOperation.h"

struct PlayerFileRig {
    PlayerFileRig() : log("T", false, false, "", ""), files(&log, temp.Win(), "")
    {
        Platform::AddDeletableFolder(temp.Win());
    }
    ~PlayerFileRig() { Platform::RemoveDeletableFolder(temp.Win()); }

    std::vector<uint8_t> Bytes(const std::string& relative) const
    {
        const std::string text = temp.ReadFile(relative);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    bool HostExists(const std::string& relative) const;

    TempFolder temp;
    KestrelEngine::MessageManager log;
    KestrelEngine::FileManager files;
};

inline bool PlayerFileRig::HostExists(const std::string& relative) const
{
    std::error_code ignored;
    return std::filesystem::exists(temp.Host(relative), ignored);
}

// The little-endian uint32 at an offset.
inline uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
