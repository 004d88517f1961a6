/*
 * Frames a binary file with a header: total length in bytes 0 to 3, magic in 4 to 8, version in 9
 * to 12. Open checks the header when reading and lays down a provisional one when writing; the
 * free functions at the end then move the content. Close completes the header and commits a
 * written file, while Abandon gives it up. A writer that must know whether saving worked has to
 * call Close itself, because the destructor swallows the error.
 */
#include "framework/players/HeadedFile.h"

#include <cstring>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace GameFramework {

using KestrelEngine::FileError;

namespace {

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutUInt32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetUInt32(const uint8_t* at)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit when shifted by 24.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

} // namespace

HeadedFile::HeadedFile(KestrelEngine::FileManager* fileManager, const std::string& magicText, int32_t version)
    : fileManager(fileManager), version(version)
{
    // A longer text is cut to five bytes, and no terminator is stored.
    std::memcpy(magic, magicText.data(), magicText.size() < 5 ? magicText.size() : 5);
}

HeadedFile::~HeadedFile()
{
    try {
        Close();
    } catch (...) {
        // Close has dropped the temporary file; the old file stays whole.
    }
}

void HeadedFile::Open(const std::string& name, int32_t openMode, bool anyVersion, uint32_t* storedVersion)
{
    try {
        Close();
    } catch (const FileError&) {
        // The previous file's failure belongs to its own writer; its old file is whole.
    }
    // Set only after Close, which still needs the previous file's mode to decide whether to finish
    // it.
    mode = openMode;
    file.reset(fileManager->Open(name, mode == MODE_WRITE, false));

    uint8_t bytes[HEADER_SIZE];
    if (mode == MODE_WRITE) {
        // Provisional: the length is filled in by Close.
        PutUInt32(bytes, file->GetPosition());
        std::memcpy(bytes + 4, magic, 5);
        PutUInt32(bytes + 9, static_cast<uint32_t>(version));
        file->Write(bytes, HEADER_SIZE);
        return;
    }

    file->Read(bytes, HEADER_SIZE);
    const uint32_t length = GetUInt32(bytes);
    const uint32_t stored = GetUInt32(bytes + 9);
    // The stored length includes the header, so a file that was cut short or had bytes appended is
    // refused.
    if (std::memcmp(bytes + 4, magic, 5) != 0 || length != file->GetSize())
        throw FileError("Incorrect + \"" + name + "\" file format");
    if (!anyVersion && stored != static_cast<uint32_t>(version))
        throw FileError("Incorrect \"" + name + "\" format version (" + KestrelEngine::UnsignedToString(stored) +
                        "), current is " + KestrelEngine::UnsignedToString(static_cast<uint32_t>(version)));
    if (anyVersion && storedVersion)
        *storedVersion = stored;
}

void HeadedFile::Close()
{
    if (!file)
        return;
    // Moved out first, so the object counts as closed even if a step below throws, and a second
    // Close does nothing.
    std::unique_ptr<KestrelEngine::FileBinary> closing(std::move(file));
    if (mode != MODE_WRITE || !closing->IsWrite())
        return; // deleting the file object closes it

    try {
        // All writes are sequential, so the position is the length written.
        uint8_t bytes[HEADER_SIZE];
        // Taken before the seek to the start, which would lose the position.
        PutUInt32(bytes, closing->GetPosition());
        std::memcpy(bytes + 4, magic, 5);
        PutUInt32(bytes + 9, static_cast<uint32_t>(version));
        closing->Seek(0, 0);
        closing->Write(bytes, HEADER_SIZE);
    } catch (const FileError&) {
        closing->Abandon();
        throw;
    }
    if (!closing->Commit())
        throw FileError("Failed to write \"" + closing->GetName() + "\" file");
}

void HeadedFile::Abandon()
{
    if (!file)
        return;
    if (file->IsWrite())
        file->Abandon();
    file.reset();
}

int32_t ReadInt32(KestrelEngine::FileBinary* file)
{
    return static_cast<int32_t>(ReadUInt32(file));
}

uint32_t ReadUInt32(KestrelEngine::FileBinary* file)
{
    uint32_t value = 0;
    file->ReadUInt32(value);
    return value;
}

float ReadFloat32(KestrelEngine::FileBinary* file)
{
    const uint32_t bits = ReadUInt32(file);
    float value = 0.0f;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not
    // 1065353216.0.
    std::memcpy(&value, &bits, 4);
    return value;
}

bool ReadFlag(KestrelEngine::FileBinary* file)
{
    uint8_t byte = 0;
    file->Read(&byte, 1);
    // Any non-zero byte reads as true, though WriteFlag stores only 0 or 1.
    return byte != 0;
}

void WriteInt32(KestrelEngine::FileBinary* file, int32_t value)
{
    // The cast keeps the bits, so -1 is stored as 0xFFFFFFFF and ReadInt32 returns -1 again.
    WriteUInt32(file, static_cast<uint32_t>(value));
}

void WriteUInt32(KestrelEngine::FileBinary* file, uint32_t value)
{
    uint8_t bytes[4];
    PutUInt32(bytes, value);
    file->Write(bytes, 4);
}

void WriteFloat32(KestrelEngine::FileBinary* file, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(file, bits);
}

void WriteFlag(KestrelEngine::FileBinary* file, bool value)
{
    file->WriteByte(value ? 1 : 0);
}

} // namespace GameFramework
