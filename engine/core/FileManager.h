// The single door to the data tree: loose files first, then every pack of the
// pack folder in the order opened; writing always goes to disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TextEncoding.h"

namespace Platform {
class LooseFileProbe;
}

namespace KestrelEngine {

class FileBufferPool;
class FileBinary;
class FileTextual;
class MessageManager;
class PackFile;
struct PackFileEntry;

class FileManager {
public:
    FileManager(MessageManager* log, const std::string& basePath, const std::string& packFolder);
    virtual ~FileManager();

    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    const std::string& GetBasePath() const { return basePath; }

    // The caller owns the result; throws FileError.
    FileBinary* Open(const std::string& name, bool write, bool readWhole = false);
    FileTextual* OpenTextual(const std::string& name, bool write, TextEncoding encoding = TextEncoding::Ansi);
    bool Exists(const std::string& name);
    // Why a file on disk that is there cannot be opened for reading (the
    // system's text); empty when it opens, is missing or is a folder.
    std::string GetReadRefusal(const std::string& name) const;
    void FindFiles(const std::string& directory, const std::string& pattern, std::vector<std::string>& list);

    size_t GetPackCount() const { return packs.size(); }
    // Why each pack of the pack folder that could not be opened was dropped,
    // in the order found; each text names its pack.
    const std::vector<std::string>& GetPackFailures() const { return packFailures; }

private:
    bool FindInPacks(const std::string& name, uint32_t* size, void* data);
    // The first pack's entry for the name; reading raises a past-end entry's error.
    const PackFileEntry* LocateInPacks(const std::string& name, bool reading, PackFile*& pack);
    std::string FullPath(const std::string& name) const;
    bool IsLooseFile(const std::string& name, const std::string& full);

    MessageManager* log;
    std::string basePath;
    std::vector<std::unique_ptr<PackFile>> packs;
    std::vector<std::string> packFailures;
    std::unique_ptr<Platform::LooseFileProbe> looseFiles; // the tree under the base path
    std::shared_ptr<FileBufferPool> buffers;              // for pack entries
};

} // namespace KestrelEngine
