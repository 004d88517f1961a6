// The container of the game layer's own binary files: a 13-byte header (total
// length, five-character magic, version, little-endian) before a body that
// the owner writes and reads through the open FileBinary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace KestrelEngine {
class Engine;
class FileBinary;
class FileManager;
} // namespace KestrelEngine

namespace GameFramework {

// The on-disk header, 13 bytes packed.
struct HeadedFileHeader {
    uint32_t length = 0;
    char magic[5] = {};
    uint32_t version = 0;
};

class HeadedFile {
public:
    static constexpr uint32_t HEADER_SIZE = 13;
    static constexpr int32_t MODE_READ = 0;
    static constexpr int32_t MODE_WRITE = 1;

    // A template, so only a caller that passes an Engine needs the whole
    // engine linked; tests build these classes over the services alone.
    template <class EngineType>
    HeadedFile(EngineType* engine, const std::string& magic, int32_t version)
        : HeadedFile(engine->GetFileManager(), magic, version)
    { }
    HeadedFile(KestrelEngine::FileManager* fileManager, const std::string& magic, int32_t version);
    // Never throws: a file still being written is finished as Close does, and
    // a failure to do so is swallowed (the old file then stays as it was).
    ~HeadedFile();

    HeadedFile(const HeadedFile&) = delete;
    HeadedFile& operator=(const HeadedFile&) = delete;

    // mode 0 reads, 1 writes. Throws KestrelEngine::FileError. A written file
    // goes to a temporary beside the target and replaces it only on Close.
    void Open(const std::string& name, int32_t mode, bool anyVersion = false, uint32_t* version = nullptr);
    KestrelEngine::FileBinary* GetFile() const { return file.get(); }
    // Finishes and closes the open file. For a written file: stores the final
    // length, then flushes, syncs and renames it over the old file; throws
    // FileError when that fails (the old file is then left whole).
    void Close();
    // Drops a file being written without touching the old one; closes a read file.
    void Abandon();

    bool IsOpen() const { return file != nullptr; }
    int32_t GetMode() const { return mode; }
    int32_t GetVersion() const { return version; }
    const char* GetMagic() const { return magic; }

private:
    KestrelEngine::FileManager* fileManager;
    char magic[5] = {};
    int32_t version;
    std::unique_ptr<KestrelEngine::FileBinary> file;
    int32_t mode = MODE_READ;
};

// Body fields as every headed file stores them: 4-byte little-endian
// integers and IEEE floats, one-byte flags (any non-zero byte reads as set).
// Each throws the FileBinary's FileError on a short read or write.
int32_t ReadInt32(KestrelEngine::FileBinary* file);
uint32_t ReadUInt32(KestrelEngine::FileBinary* file);
float ReadFloat32(KestrelEngine::FileBinary* file);
bool ReadFlag(KestrelEngine::FileBinary* file);
void WriteInt32(KestrelEngine::FileBinary* file, int32_t value);
void WriteUInt32(KestrelEngine::FileBinary* file, uint32_t value);
void WriteFloat32(KestrelEngine::FileBinary* file, float value);
void WriteFlag(KestrelEngine::FileBinary* file, bool value);

} // namespace GameFramework
