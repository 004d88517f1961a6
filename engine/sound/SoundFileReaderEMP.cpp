/*
 * Hands out a fixed run of silent samples, with position counting the bytes given since the last
 * Rewind.
 */
#include "engine/sound/SoundFileReaderEMP.h"

#include <algorithm>
#include <cstring>

namespace KestrelEngine {

SoundFileReaderEMP::SoundFileReaderEMP(MessageManager* log, FileManager* files, const std::string&)
    : SoundFileReader(log, files)
{
    dataSize = SIZE;
    channels = 1;
    bits = 8;
    sampleRate = 22050;
}

void SoundFileReaderEMP::Rewind()
{
    position = 0;
}

void SoundFileReaderEMP::Read(void* destination, uint32_t count, uint32_t* delivered, bool* end)
{
    // With position 6 and a request for 5, n is 2 and the end is reported.
    uint32_t n = std::min(count, SIZE - position);
    if (n)
        std::memset(destination, 0x80, n);
    position += n;
    *delivered = n;
    *end = count == 0 || position == SIZE;
}

} // namespace KestrelEngine
