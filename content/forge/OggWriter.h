// Encodes 16-bit PCM as Ogg Vorbis through libvorbisenc, deterministically
// (same samples and serial, same bytes): the music of the sample data and
// the streaming fixtures of the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace Forge {

struct OggOptions {
    int channels = 2;
    long rate = 22050;
    float quality = 0.2f;    // libvorbisenc's VBR quality, -0.1..1
    int serial = 0x4B534E44; // the logical stream's serial number
};

// Interleaved samples, left first. Throws std::runtime_error when the
// encoder refuses the format.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, const OggOptions& options = {});

} // namespace Forge
