// Writes RIFF/WAVE files as the engine's WAV reader expects them, plus the
// chunk-level pieces tests use to build damaged or unusual files, and the
// synthesised tones the sample data is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

struct WavFormat {
    uint16_t tag = 1; // 1 = PCM
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
};

struct WavChunk {
    std::string id; // four characters
    std::vector<uint8_t> body;
    // For damaged fixtures: store this size instead of the body's.
    bool overrideSize = false;
    uint32_t size = 0;
};

// The 16-byte "fmt " body of a format (byte rate and block alignment derived).
std::vector<uint8_t> WavFormatBody(const WavFormat& format);

// "RIFF", size, "WAVE", then the chunks in order, no padding. riffSize 0 with
// overrideRiffSize stores a zero size.
std::vector<uint8_t> BuildRiffWave(const std::vector<WavChunk>& chunks, bool overrideRiffSize = false,
                                   uint32_t riffSize = 0);

// A plain PCM file: "fmt " then "data".
std::vector<uint8_t> BuildWav(const WavFormat& format, const std::vector<uint8_t>& pcm);

// 16-bit little-endian bytes of interleaved samples.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

// A sine tone of the given frames, interleaved over the channels (the same
// on each), amplitude in 16-bit units; a fade of a few milliseconds at both
// ends keeps effects free of clicks when fade is set.
std::vector<int16_t> SineTone(uint32_t frames, int channels, uint32_t rate, double frequency, double amplitude,
                              bool fade = false);

} // namespace Forge
