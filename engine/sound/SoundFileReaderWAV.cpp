#include "engine/sound/SoundFileReaderWAV.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"

namespace KestrelEngine {

namespace {

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Half(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

SoundFileReaderWAV::SoundFileReaderWAV(MessageManager* log, FileManager* files, const std::string& name)
    : SoundFileReader(log, files, name)
{
    // Word by word, in the throwing form: a short file raises the file
    // layer's own error.
    uint8_t header[12];
    for (int i = 0; i < 3; ++i)
        file->Read(header + 4 * i, 4);
    if (std::memcmp(header, "RIFF", 4) != 0 || Word(header + 4) == 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        Fail("no RIFF header");

    uint32_t size = 0;
    if (!FindChunk("fmt ", 16, &size))
        Fail("no format chunk");
    uint8_t format[16];
    file->Read(format, 16);
    const uint16_t tag = Half(format);
    channels = Half(format + 2);
    sampleRate = int32_t(Word(format + 4));
    bits = Half(format + 14);
    // The rest of the chunk must be skippable: a "fmt " chunk that ends the
    // file is refused, as the seek to the end reports failure.
    // No channels or no rate would only fail later, at the device.
    if (tag != 1 || channels == 0 || channels > 2 || sampleRate == 0 || (bits != 8 && bits != 16) ||
        size - 16 >= file->GetSize() - file->GetPosition() || !file->Seek(2, size - 16)) {
        Fail("no format chunk");
    }

    if (!FindChunk("data", 0, &size))
        Fail("no data chunk");
    dataOffset = file->GetPosition();
    dataSize = size;
    remaining = size;
}

void SoundFileReaderWAV::Fail(const char* reason)
{
    CloseFile();
    throw FileError("Failed to load \"" + fileName + "\" sound file - " + reason);
}

bool SoundFileReaderWAV::FindChunk(const char* id, uint32_t minimumSize, uint32_t* size)
{
    if (!file->Seek(0, 12))
        return false;
    for (;;) {
        uint8_t chunk[8];
        file->Read(chunk, 4); // running out here raises the file layer's error
        file->Read(chunk + 4, 4);
        *size = Word(chunk + 4);
        if (std::memcmp(chunk, id, 4) == 0 && *size >= minimumSize)
            return true;
        // A size that reaches or passes the end ends the walk; checked here
        // too because a relative seek by a huge size would wrap around.
        const uint32_t left = file->GetSize() - file->GetPosition();
        if (*size >= left || !file->Seek(2, *size))
            return false;
    }
}

void SoundFileReaderWAV::Rewind()
{
    remaining = dataSize;
    // A data chunk whose body would start at the end has nothing to give;
    // the clamped seek must not hand out the file's last byte.
    if (!file->Seek(0, dataOffset))
        remaining = 0;
}

void SoundFileReaderWAV::Read(void* destination, uint32_t count, uint32_t* delivered, bool* end)
{
    *delivered = 0;
    if (count > 0) {
        const uint32_t n = std::min(count, remaining);
        uint32_t got = 0;
        file->Read(destination, n, &got);
        remaining -= got;
        if (got < n)
            remaining = 0;
        *delivered = got;
    }
    *end = remaining == 0 || count == 0;
}

} // namespace KestrelEngine
