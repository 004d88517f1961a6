// Decodes Ogg Vorbis files to 16-bit PCM through vorbisfile, reading the
// bytes through the engine's own file over vorbisfile's callback interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sound/SoundFileReader.h"

struct OggVorbis_File;

namespace KestrelEngine {

class SoundFileReaderOGG : public SoundFileReader {
public:
    // More consecutive decoder errors than this end the stream, so a corrupt
    // file cannot keep a read looping.
    static constexpr int MAX_DECODE_ERRORS = 8;

    SoundFileReaderOGG(MessageManager* log, FileManager* files, const std::string& name);
    ~SoundFileReaderOGG() override;

    void Rewind() override;
    void Read(void* destination, uint32_t count, uint32_t* delivered, bool* end) override;

    static size_t ReadCallback(void* destination, size_t size, size_t count, void* source);
    static int SeekCallback(void* source, int64_t offset, int origin);
    static int CloseCallback(void* source);
    static long TellCallback(void* source);

private:
    void Close();

    OggVorbis_File* decoder = nullptr;
};

} // namespace KestrelEngine
