#include "engine/core/FileManager.h"

#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PackFile.h"
#include "engine/core/StringUtils.h"
#include "platform/files/FileSystem.h"

namespace KestrelEngine {

namespace {

bool IsAbsolute(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':';
}

// "." and ".." parts of a relative name are resolved the same way for loose
// files and pack keys; every other part and separator stays as written.
// False when the name would climb above the folder it is relative to.
bool ResolveDots(const std::string& name, std::string& resolved)
{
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

// A folder is never a loose file: it must not hide a packed file of its name.
bool IsLooseFile(const std::string& full)
{
    return PathExists(full) && !Platform::IsDirectory(full);
}

} // namespace

FileManager::FileManager(MessageManager* log, const std::string& basePathIn, const std::string& packFolder)
    : log(log), basePath(basePathIn)
{
    if (log)
        log->LogMessage("Initialization of File Manager...");
    if (basePath.empty())
        basePath = GetExecutableDirectory();

    const std::string packDirectory = packFolder.empty() ? basePath : basePath + "\\" + packFolder;
    std::vector<std::string> found;
    FindFilesRecursive(packDirectory, "*.pak", found);
    for (const std::string& path : found) {
        try {
            packs.push_back(std::make_unique<PackFile>(log, path));
        } catch (const Error&) {
            // The pack has logged why; the engine goes on without it.
        }
    }
}

FileManager::~FileManager()
{
    packs.clear();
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
    uint32_t size = 0;
    if (!IsLooseFile(full) && FindInPacks(name, &size, nullptr)) {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[size ? size : 1]);
        FindInPacks(name, nullptr, buffer.get()); // a FileError releases the buffer
        return new FileBinary(log, full, std::move(buffer), size);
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
    if (IsLooseFile(FullPath(name)))
        return true;
    return FindInPacks(name, nullptr, nullptr);
}

bool FileManager::FindInPacks(const std::string& name, uint32_t* size, void* data)
{
    std::string key = ToLowerAscii(name);
    ReplaceAll(key, "\\\\", "\\");
    for (const auto& pack : packs) {
        if (pack->IsPastEnd(key)) {
            // The name is dropped, and no later pack serves it in its place:
            // reading it gives this pack's read error before any buffer of
            // the stored size is made.
            if (size || data)
                pack->Read(key, data);
            return false;
        }
        if (!pack->Contains(key))
            continue;
        if (size)
            pack->GetSize(key, *size);
        if (data)
            pack->Read(key, data);
        return true;
    }
    return false;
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
