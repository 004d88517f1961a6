#include "engine/core/FileBinary.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplacingFile.h"
#include "platform/win32/LastError.h"

namespace KestrelEngine {

namespace {

std::string StreamPath(const std::string& name)
{
    if ((name.size() >= 2 && name[1] == ':') || name.compare(0, 2, "\\\\") == 0)
        return name;
    return GetExecutableDirectory() + "\\" + name;
}

// Unpooled bytes, at least one so a held empty file still has memory.
FileBytes NewBytes(uint32_t size)
{
    return FileBytes(new uint8_t[size ? size : 1]);
}

} // namespace

FileBinary::FileBinary(MessageManager* log, const std::string& name, bool write, bool readWhole, bool fromMemory,
                       uint32_t memorySize, const void* memoryBytes)
    : log(log), name(name), writeFlag(write)
{
    if (write) {
        // Written files (configuration, profiles, scores, captures) replace
        // the old file only once complete, so a crash never leaves half of one.
        replacing = std::make_unique<Platform::ReplacingFile>(StreamPath(name));
        stream = replacing->GetStream();
        if (!stream) {
            const int cause = errno;
            replacing.reset();
            Platform::SetLastErrorFromSystem(cause);
            throw FileError("Failed to open \"" + name + "\" file");
        }
        size = 0;
    } else if (fromMemory) {
        size = memorySize;
        memory = NewBytes(size);
        if (size && memoryBytes)
            std::memcpy(memory.get(), memoryBytes, size);
        else if (size)
            std::memset(memory.get(), 0, size);
    } else {
        stream = OpenFile(StreamPath(name), "rb");
        if (!stream)
            throw FileError("Failed to open \"" + name + "\" file");
        long length = -1;
        if (std::fseek(stream, 0, SEEK_END) == 0)
            length = std::ftell(stream);
        std::fseek(stream, 0, SEEK_SET);
        // A directory opens on Linux but has no length; treat it as unreadable.
        if (length < 0 || static_cast<unsigned long>(length) > std::numeric_limits<uint32_t>::max()) {
            std::fclose(stream);
            stream = nullptr;
            throw FileError("Failed to open \"" + name + "\" file");
        }
        size = static_cast<uint32_t>(length);
        if (readWhole || size <= HELD_LIMIT) {
            memory = NewBytes(size); // only what fread fills is ever read
            size_t got = size ? std::fread(memory.get(), 1, size, stream) : 0;
            size = static_cast<uint32_t>(got); // a file that shrank meanwhile
            std::fclose(stream);
            stream = nullptr;
        }
    }
    position = 0;
}

FileBinary::FileBinary(MessageManager* log, const std::string& name, FileBytes bytes, uint32_t size)
    : log(log), name(name), writeFlag(false), size(size), position(0), memory(std::move(bytes))
{
    if (!memory) {
        memory = NewBytes(0);
        this->size = 0;
    }
}

FileBinary::~FileBinary()
{
    if (replacing) {
        errno = 0;
        if (!replacing->Commit() && log) {
            Platform::SetLastErrorFromSystem(errno);
            log->LogError(WithPlatformCause("FileBinary: failed to write \"" + name + "\" file"));
        }
    } else if (stream) {
        std::fclose(stream);
    }
}

bool FileBinary::Commit()
{
    if (!replacing)
        return false;
    errno = 0;
    const bool ok = replacing->Commit();
    if (!ok)
        Platform::SetLastErrorFromSystem(errno);
    replacing.reset();
    stream = nullptr;
    return ok;
}

void FileBinary::Abandon()
{
    if (!replacing)
        return;
    replacing->Abandon();
    replacing.reset();
    stream = nullptr;
}

void FileBinary::Read(void* destination, uint32_t n, uint32_t* countRead)
{
    if (n == 0) {
        if (countRead)
            *countRead = 0;
        return;
    }
    uint32_t left = position < size ? size - position : 0;
    uint32_t k = n > left ? left : n;
    if (k) {
        if (memory) {
            std::memcpy(destination, memory.get() + position, k);
        } else if (stream && !writeFlag) {
            k = ReadStream(destination, k);
        } else {
            k = 0;
        }
    }
    position += k;
    if (countRead)
        *countRead = k;
    else if (k < n)
        throw FileError("Failed to read " + UnsignedToString(n) + " bytes from \"" + name + "\" file");
}

uint32_t FileBinary::ReadStream(void* destination, uint32_t k)
{
    // Large reads (a pack entry, a stretch of music) go straight to the
    // destination at the tracked position in one call; small ones (a pack's
    // directory, name by name) come from the stream's buffer, which is moved
    // only when the position left it.
    if (k >= DIRECT_READ)
        return static_cast<uint32_t>(Platform::ReadFileAt(stream, destination, k, position));
    if (streamPosition != position) {
        if (std::fseek(stream, static_cast<long>(position), SEEK_SET) != 0)
            return 0;
        streamPosition = position;
    }
    const uint32_t got = static_cast<uint32_t>(std::fread(destination, 1, k, stream));
    // After a short read the stream's place is not known: seek next time.
    streamPosition = got == k ? streamPosition + got : UINT32_MAX;
    return got;
}

void FileBinary::Write(const void* source, uint32_t n, uint32_t* countWritten)
{
    if (n == 0) {
        if (countWritten)
            *countWritten = 0;
        return;
    }
    uint32_t w = 0;
    if (stream && writeFlag)
        w = static_cast<uint32_t>(std::fwrite(source, 1, n, stream));
    position += w;
    if (position > size)
        size = position;
    if (countWritten)
        *countWritten = w;
    else if (w != n)
        throw FileError("Failed to write " + UnsignedToString(n) + " bytes from \"" + name + "\" file");
}

bool FileBinary::Seek(int origin, uint32_t offset)
{
    bool result = true;
    switch (origin) {
    case 0: position = offset; break;
    case 2: position += offset; break;
    case 1:
        if (static_cast<int32_t>(size) >= static_cast<int32_t>(offset)) {
            position = size - offset;
        } else {
            position = 0;
            result = false;
        }
        break;
    default: return true;
    }
    if (size == 0) {
        if (position != 0) {
            position = 0;
            result = false;
        }
    } else if (position > size - 1) {
        position = size - 1;
        result = false;
    }

    // A streamed file reads at the tracked position, so it reads exactly like
    // a held one and its stream moves when a read needs it; a written one's
    // stream moves now.
    if (stream && writeFlag) {
        switch (origin) {
        case 0: std::fseek(stream, static_cast<long>(offset), SEEK_SET); break;
        case 1: std::fseek(stream, -static_cast<long>(offset), SEEK_END); break;
        case 2: std::fseek(stream, static_cast<long>(static_cast<int32_t>(offset)), SEEK_CUR); break;
        default: break;
        }
    }
    return result;
}

void FileBinary::ReadString(std::string& result)
{
    uint8_t count = 0;
    Read(&count, 1);
    char buffer[256];
    Read(buffer, count);
    size_t length = 0;
    while (length < count && buffer[length] != 0)
        ++length;
    result.assign(buffer, length);
}

void FileBinary::ReadWString(std::u16string& result)
{
    uint8_t count = 0;
    Read(&count, 1);
    uint8_t buffer[512];
    Read(buffer, 2u * count);
    result.clear();
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = static_cast<char16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
        if (unit == 0)
            break;
        result += unit;
    }
}

void FileBinary::WriteWString(const std::u16string& text)
{
    // The count byte includes the terminator, so 254 characters is the most it holds.
    const size_t length = text.size() > 254 ? 254 : text.size();
    const uint8_t count = static_cast<uint8_t>(length + 1);
    uint8_t buffer[1 + 2 * 255];
    buffer[0] = count;
    for (size_t i = 0; i < length; ++i) {
        buffer[1 + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        buffer[2 + 2 * i] = static_cast<uint8_t>(text[i] >> 8);
    }
    buffer[1 + 2 * length] = 0;
    buffer[2 + 2 * length] = 0;
    Write(buffer, 1u + 2u * count);
}

void FileBinary::WriteByte(uint8_t b)
{
    Write(&b, 1);
}

void FileBinary::ReadUInt32(uint32_t& destination)
{
    uint8_t bytes[4];
    Read(bytes, 4);
    destination = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                  (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void ReadFileHeader(FileBinary& file, FileHeader& header)
{
    uint8_t bytes[FILE_HEADER_SIZE];
    file.Read(bytes, FILE_HEADER_SIZE);
    auto u32 = [&](int at) {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    header.length = u32(0);
    std::memcpy(header.magic, bytes + 4, 5);
    header.version = u32(9);
}

bool HeaderMagicIs(const FileHeader& header, const char* magic)
{
    return std::memcmp(header.magic, magic, 5) == 0;
}

} // namespace KestrelEngine
