// Shared by the player-file fuzz targets: a user folder of their own, in a
// fresh temporary folder removed when the program ends, with the file
// manager and a quiet log over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"

namespace FuzzPlayer {

struct Folder {
    Platform::TemporaryFolder scratch;
    std::string host;
    KestrelEngine::MessageManager log{"fuzz", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;

    explicit Folder(const std::string& tag) : scratch(tag), host(scratch.Host())
    {
        if (!scratch.IsMade())
            std::abort();
        files = std::make_unique<KestrelEngine::FileManager>(&log, Platform::ToWindowsPath(host), "");
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string Win() const { return Platform::ToWindowsPath(host); }

    // Every input starts from an empty folder and an empty log.
    void Clear()
    {
        log.ClearRecords();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(host, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    void Write(const std::string& relative, const uint8_t* data, size_t size) const
    {
        const std::filesystem::path path = host + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        Write(relative, bytes.data(), bytes.size());
    }
};

} // namespace FuzzPlayer
