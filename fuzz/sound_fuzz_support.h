// Shared by the sound-reader fuzz targets: a data tree in a temporary
// folder that each input is written into, and a bounded read of a reader.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/sound/SoundFileReader.h"
#include "platform/files/VirtualDrive.h"

namespace SoundFuzz {

struct Tree {
    std::string host;
    KestrelEngine::MessageManager log{"fuzz", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;

    Tree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-fuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        host = mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string("/tmp");
        std::filesystem::create_directories(host + "/data");
        files = std::make_unique<KestrelEngine::FileManager>(&log, Platform::ToWindowsPath(host), "");
    }
    ~Tree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }

    void Write(const std::string& name, const uint8_t* data, size_t size)
    {
        std::ofstream out(host + "/data/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
};

// Reads in stream-sized pieces, rewinds once and reads a little again; the
// bounds catch a reader that never reports its end.
inline void Exercise(KestrelEngine::SoundFileReader& reader)
{
    std::vector<uint8_t> piece(32768);
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t total = 0;
        for (int i = 0; i < 4096; ++i) {
            uint32_t got = 0;
            bool end = false;
            reader.Read(piece.data(), uint32_t(piece.size()), &got, &end);
            if (got > piece.size())
                std::abort();
            total += got;
            if (end || total > (uint64_t(64) << 20))
                break;
        }
        reader.Rewind();
    }
}

} // namespace SoundFuzz
