// Reads RIFF/WAVE files of 8- or 16-bit PCM, mono or stereo; anything else is
// refused with a FileError the buffer logs before it falls back to silence.
#pragma once

#include "engine/sound/SoundFileReader.h"

namespace KestrelEngine {

class SoundFileReaderWAV : public SoundFileReader {
public:
    SoundFileReaderWAV(MessageManager* log, FileManager* files, const std::string& name);

    void Rewind() override;
    void Read(void* destination, uint32_t count, uint32_t* delivered, bool* end) override;

private:
    // Walks the chunks from offset 12 to the first one called id whose size
    // is at least minimumSize; leaves the position on its body.
    bool FindChunk(const char* id, uint32_t minimumSize, uint32_t* size);
    [[noreturn]] void Fail(const char* reason);

    uint32_t dataOffset = 0;
    uint32_t remaining = 0;
};

} // namespace KestrelEngine
