/*
 * Assembles RIFF/WAVE files in memory from chunks and generates the 16-bit samples that can fill
 * them. A tone passes from samples to little-endian bytes and then into a data chunk behind its
 * format chunk. The outer size is written as zero first and filled in once the chunks are in
 * place.
 */
#include "content/forge/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Forge {

namespace {

// Only the low 16 bits are stored; higher bits of the argument are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Shorter names need their blanks, as in "fmt ", because a different length would shift every
// later field.
void PutId(std::vector<uint8_t>& out, const std::string& id)
{
    if (id.size() != 4)
        throw std::invalid_argument("chunk identifiers have four characters");
    out.insert(out.end(), id.begin(), id.end());
}

} // namespace

std::vector<uint8_t> WavFormatBody(const WavFormat& f)
{
    std::vector<uint8_t> body;
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, so a rate of 22050
    // stores 88200 bytes per second.
    const uint32_t align = uint32_t(f.channels) * f.bits / 8;
    Put16(body, f.tag);
    Put16(body, f.channels);
    Put32(body, f.rate);
    Put32(body, f.rate * align);
    Put16(body, align);
    Put16(body, f.bits);
    return body;
}

std::vector<uint8_t> BuildRiffWave(const std::vector<WavChunk>& chunks, bool overrideRiffSize, uint32_t riffSize)
{
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    Put32(out, 0);
    PutId(out, "WAVE");
    for (const WavChunk& chunk : chunks) {
        PutId(out, chunk.id);
        // An override changes only the stored number; the whole body still follows.
        Put32(out, chunk.overrideSize ? chunk.size : uint32_t(chunk.body.size()));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    // The RIFF size leaves out its own identifier and size field, 8 bytes together. BuildWav with
    // 100 bytes of samples stores 4 + 24 + 8 + 100 = 136.
    const uint32_t size = overrideRiffSize ? riffSize : uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(size >> (8 * i));
    return out;
}

std::vector<uint8_t> BuildWav(const WavFormat& format, const std::vector<uint8_t>& pcm)
{
    return BuildRiffWave({{"fmt ", WavFormatBody(format)}, {"data", pcm}});
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples)
        Put16(out, uint16_t(s));
    return out;
}

std::vector<int16_t> SineTone(uint32_t frames, int channels, uint32_t rate, double frequency, double amplitude,
                              bool fade)
{
    std::vector<int16_t> out;
    out.reserve(size_t(frames) * channels);
    const double pi = 3.14159265358979323846;
    // A ramp lasts 1/200 second, 110 frames at 22050, and is capped at half the tone so that the
    // two ramps cannot overlap.
    const uint32_t ramp = std::min<uint32_t>(frames / 2, rate / 200);
    for (uint32_t i = 0; i < frames; ++i) {
        double level = amplitude;
        if (fade && ramp > 0) {
            // Distance to the nearer end, so the first and last frames are silent and the level
            // rises linearly between them and the ramp's end.
            uint32_t edge = std::min(i, frames - 1 - i);
            if (edge < ramp)
                level *= double(edge) / ramp;
        }
        double v = std::sin(2.0 * pi * frequency * i / rate) * level;
        // Clamping comes before the narrowing, since a larger amplitude would not fit in 16 bits.
        int16_t s = int16_t(std::lround(std::max(-32768.0, std::min(32767.0, v))));
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    }
    return out;
}

} // namespace Forge
