#include "engine/core/FileManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileBufferPool.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PackFile.h"
#include "engine/core/StringUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/LooseFileProbe.h"

namespace KestrelEngine {

namespace {

bool IsAbsolute(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':';
}

bool HasDotPart(const std::string& name)
{
    for (size_t start = 0; start <= name.size();) {
        const size_t cut = std::min(name.find_first_of("\\/", start), name.size());
        const size_t length = cut - start;
        if ((length == 1 || length == 2) && name[start] == '.' && (length == 1 || name[start + 1] == '.'))
            return true;
        start = cut + 1;
    }
    return false;
}

// "." and ".." parts of a relative name are resolved the same way for loose
// files and pack keys; every other part and separator stays as written.
// False when the name would climb above the folder it is relative to.
bool ResolveDots(const std::string& name, std::string& resolved)
{
    if (!HasDotPart(name)) {
        resolved = name; // the common case: every part stays as written
        return true;
    }
    struct Part {
        std::string text;
        std::string separator; // what followed it: '\', '/' or nothing
    };
    std::vector<Part> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = name.find_first_of("\\/", start);
        Part part{name.substr(start, cut == std::string::npos ? std::string::npos : cut - start),
                  cut == std::string::npos ? std::string() : name.substr(cut, 1)};
        if (part.text == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (part.text != ".") {
            parts.push_back(part);
        }
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    resolved.clear();
    for (const Part& part : parts)
        resolved += part.text + part.separator;
    return true;
}

} // namespace

FileManager::FileManager(MessageManager* log, const std::string& basePathIn, const std::string& packFolder)
    : log(log), basePath(basePathIn)
{
    if (log)
        log->LogMessage("Initialization of File Manager...");
    if (basePath.empty())
        basePath = GetExecutableDirectory();
    looseFiles = std::make_unique<Platform::LooseFileProbe>(basePath);
    buffers = FileBufferPool::Create();

    const std::string packDirectory = packFolder.empty() ? basePath : basePath + "\\" + packFolder;
    std::vector<std::string> found;
    FindFilesRecursive(packDirectory, "*.pak", found);
    for (const std::string& path : found) {
        std::string failure;
        try {
            packs.push_back(std::make_unique<PackFile>(log, path, &failure));
        } catch (const Error&) {
            // The pack has logged why; the engine goes on without it.
            packFailures.push_back(failure);
        }
    }
}

FileManager::~FileManager()
{
    packs.clear();
}

// A folder is never a loose file: it must not hide a packed file of its name.
bool FileManager::IsLooseFile(const std::string& name, const std::string& full)
{
    // The probe knows the tree under a drive-form base path; anything else
    // is asked of the file system as it stands.
    if (!IsAbsolute(name) && IsAbsolute(basePath))
        return looseFiles->IsPlainFile(name);
    return PathExists(full) && !Platform::IsDirectory(full);
}

std::string FileManager::FullPath(const std::string& name) const
{
    if (name.size() >= 2 && name[1] == ':')
        return name;
    return basePath + "\\" + name;
}

FileBinary* FileManager::Open(const std::string& given, bool write, bool readWhole)
{
    std::string name = given;
    if (!IsAbsolute(given) && !ResolveDots(given, name))
        throw FileError("Failed to open \"" + FullPath(given) + "\" file");
    const std::string full = FullPath(name);
    if (write) {
        CreateDirectories(full);
        return new FileBinary(log, full, true, false);
    }
    if (!IsLooseFile(name, full)) {
        // One lookup serves the size and the read.
        PackFile* pack = nullptr;
        if (const PackFileEntry* entry = LocateInPacks(name, true, pack)) {
            FileBytes buffer = buffers->Take(entry->size);
            pack->ReadEntry(*entry, buffer.get()); // a FileError gives the buffer back
            return new FileBinary(log, full, std::move(buffer), entry->size);
        }
    }
    return new FileBinary(log, full, false, readWhole);
}

FileTextual* FileManager::OpenTextual(const std::string& name, bool write, TextEncoding encoding)
{
    // FileTextual takes the file over first thing, so nothing leaks if it throws.
    return new FileTextual(log, Open(name, write, false), write, encoding);
}

bool FileManager::Exists(const std::string& given)
{
    std::string name = given;
    if (!IsAbsolute(given) && !ResolveDots(given, name))
        return false;
    if (IsLooseFile(name, FullPath(name)))
        return true;
    return FindInPacks(name, nullptr, nullptr);
}

std::string FileManager::GetReadRefusal(const std::string& name) const
{
    return Platform::ReadRefusal(FullPath(name));
}

bool FileManager::FindInPacks(const std::string& name, uint32_t* size, void* data)
{
    PackFile* pack = nullptr;
    const PackFileEntry* entry = LocateInPacks(name, size || data, pack);
    if (!entry)
        return false;
    if (size)
        *size = entry->size;
    if (data)
        pack->ReadEntry(*entry, data);
    return true;
}

const PackFileEntry* FileManager::LocateInPacks(const std::string& name, bool reading, PackFile*& pack)
{
    std::string key = ToLowerAscii(name);
    if (key.find("\\\\") != std::string::npos)
        ReplaceAll(key, "\\\\", "\\");
    for (const auto& candidate : packs) {
        bool isPastEnd = false;
        const PackFileEntry* entry = candidate->FindEntry(key, isPastEnd);
        if (isPastEnd) {
            // The name is dropped, and no later pack serves it in its place:
            // reading it gives this pack's read error before any buffer of
            // the stored size is made.
            if (reading)
                candidate->Read(key, nullptr);
            return nullptr;
        }
        if (entry) {
            pack = candidate.get();
            return entry;
        }
    }
    return nullptr;
}

void FileManager::FindFiles(const std::string& directory, const std::string& pattern, std::vector<std::string>& list)
{
    const std::string full = directory.find(':') != std::string::npos ? directory : basePath + "\\" + directory;
    FindFilesRecursive(full, pattern, list);
    for (const auto& pack : packs)
        pack->FindFiles(directory, pattern, list);

    std::vector<std::string> folded(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        folded[i] = ToLowerAscii(list[i]);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].empty())
            continue;
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (!list[j].empty() && folded[j] == folded[i])
                list[j].clear();
        }
    }
    std::vector<std::string> kept;
    kept.reserve(list.size());
    for (std::string& entry : list)
        if (!entry.empty())
            kept.push_back(std::move(entry));
    list.swap(kept);
}

} // namespace KestrelEngine
