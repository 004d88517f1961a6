// Shared by the sound-reader fuzz targets: a bounded read of a reader over
// the input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/sound/SoundFileReader.h"

namespace SoundFuzz {

// Reads in stream-sized pieces, rewinds once and reads a little again; the
// bounds catch a reader that never reports its end.
inline void Exercise(KestrelEngine::SoundFileReader& reader)
{
    std::vector<uint8_t> piece(32768);
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t total = 0;
        for (int i = 0; i < 4096; ++i) {
            uint32_t got = 0;
            bool end = false;
            reader.Read(piece.data(), uint32_t(piece.size()), &got, &end);
            if (got > piece.size())
                std::abort();
            total += got;
            if (end || total > (uint64_t(64) << 20))
                break;
        }
        reader.Rewind();
    }
}

} // namespace SoundFuzz
