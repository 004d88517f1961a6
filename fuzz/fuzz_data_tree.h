// Shared by the fuzz targets that read through the file manager: a data tree
// in a fresh temporary folder, removed when the program ends, that each input
// is written into as a data file.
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

namespace FuzzData {

struct Tree {
    Platform::TemporaryFolder scratch;
    std::string host;
    KestrelEngine::MessageManager log{"fuzz", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;

    explicit Tree(const std::string& tag) : scratch(tag), host(scratch.Host())
    {
        // Without a folder of our own there is nothing safe to write or remove.
        if (!scratch.IsMade())
            std::abort();
        std::filesystem::create_directories(host + "/data");
        files = std::make_unique<KestrelEngine::FileManager>(&log, Platform::ToWindowsPath(host), "");
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    void Write(const std::string& name, const uint8_t* data, size_t size) const
    {
        std::ofstream out(host + "/data/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
};

} // namespace FuzzData
