// The engine's byte file: held in memory (pack entries, files up to 8 MiB),
// streamed from disk, or written; with the one-byte-count string forms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/FileBufferPool.h"

namespace Platform {
class ReplacingFile;
}

namespace KestrelEngine {

class MessageManager;

class FileBinary {
public:
    static constexpr uint32_t HELD_LIMIT = 8388608;

    FileBinary(MessageManager* log, const std::string& name, bool write, bool readWhole, bool fromMemory = false,
               uint32_t memorySize = 0, const void* memoryBytes = nullptr);
    // A memory file that takes over bytes the caller allocated (a pack entry
    // read straight into them), saving a second copy.
    FileBinary(MessageManager* log, const std::string& name, FileBytes bytes, uint32_t size);
    virtual ~FileBinary();

    FileBinary(const FileBinary&) = delete;
    FileBinary& operator=(const FileBinary&) = delete;

    void Read(void* destination, uint32_t n, uint32_t* countRead = nullptr);
    void Write(const void* source, uint32_t n, uint32_t* countWritten = nullptr);
    // origin 0 from the start, 1 back from the end, 2 from the position.
    bool Seek(int origin, uint32_t offset);

    void ReadString(std::string& result);
    void ReadWString(std::u16string& result);
    void WriteWString(const std::u16string& text);
    void WriteByte(uint8_t b);
    void ReadUInt32(uint32_t& destination);

    // Write files only: Commit replaces the target now (flush, sync, rename)
    // and tells whether that worked; Abandon drops what was written and leaves
    // the old file as it was. Either ends writing; the destructor then does nothing.
    bool Commit();
    void Abandon();

    const std::string& GetName() const { return name; }
    uint32_t GetSize() const { return size; }
    uint32_t GetPosition() const { return position; }
    bool IsHeld() const { return memory != nullptr; }
    bool IsStreamed() const { return stream != nullptr && !writeFlag; }
    bool IsWrite() const { return writeFlag; }

private:
    static constexpr uint32_t DIRECT_READ = 4096;
    uint32_t ReadStream(void* destination, uint32_t k);

    MessageManager* log;
    std::string name;
    std::FILE* stream = nullptr;
    std::unique_ptr<Platform::ReplacingFile> replacing; // write files only
    bool writeFlag = false;
    uint32_t size = 0;
    uint32_t position = 0;
    uint32_t streamPosition = 0; // where a streamed file's stream stands
    FileBytes memory;
};

// The 13-byte header the engine's formats share; each reader compares it itself.
struct FileHeader {
    uint32_t length = 0;
    char magic[5] = {};
    uint32_t version = 0;
};
constexpr uint32_t FILE_HEADER_SIZE = 13;
void ReadFileHeader(FileBinary& file, FileHeader& header);
bool HeaderMagicIs(const FileHeader& header, const char* magic);

} // namespace KestrelEngine
