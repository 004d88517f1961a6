// The WAV and Ogg Vorbis writers' own promises: the header fields, the
// damaged-size options, deterministic Ogg bytes and clean tone edges. Their
// round trips through the engine's readers are in the sound reader tests.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"

namespace {

// Checks the sound writers on their output bytes, with Word putting little-endian fields together
// byte by byte, whatever the host's order. The WAV test goes through the RIFF layout twice, first
// with true sizes and then with sizes that contradict the data. The Ogg test encodes one tone
// repeatedly, so equal options must give equal bytes and a changed serial must not.
uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(SoundWriters, WavLayoutAndDamagedSizes)
{
    Forge::WavFormat f;
    f.channels = 2;
    f.rate = 11025;
    f.bits = 8;
    std::vector<uint8_t> wav = Forge::BuildWav(f, std::vector<uint8_t>(6, 0x80));
    // RIFF header 12, chunk header 8, format body 16, chunk header 8, samples 6: 50 bytes, of
    // which the RIFF size states 42.
    ASSERT_EQ(wav.size(), 12u + 8 + 16 + 8 + 6);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(Word(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Word(wav, 16), 16u);
    EXPECT_EQ(Word(wav, 24), 11025u);
    // 11025 frames of two one-byte channels make 22050 bytes a second.
    EXPECT_EQ(Word(wav, 28), 22050u) << "byte rate";
    EXPECT_EQ(wav[32], 2) << "block alignment";
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(Word(wav, 40), 6u);

    // Both stated sizes are given by hand, 0 for the file and 0x80000000 for the chunk, while the
    // body stays three bytes.
    std::vector<uint8_t> odd = Forge::BuildRiffWave({{"data", {1, 2, 3}, true, 0x80000000u}}, true, 0);
    EXPECT_EQ(Word(odd, 4), 0u);
    EXPECT_EQ(Word(odd, 16), 0x80000000u);
    EXPECT_EQ(odd.size(), 12u + 8 + 3) << "no padding byte for an odd body";
    // A chunk id must have four characters.
    EXPECT_THROW(Forge::BuildRiffWave({{"dat", {}}}), std::invalid_argument);
}

TEST(SoundWriters, OggIsDeterministicAndTonesStartSilent)
{
    std::vector<int16_t> tone = Forge::SineTone(4000, 2, 22050, 300.0, 10000.0, true);
    EXPECT_EQ(tone[0], 0);
    // The last sample is the second channel's.
    EXPECT_EQ(tone[tone.size() - 1], 0) << "faded at the end too";
    std::vector<uint8_t> a = Forge::EncodeOgg(tone);
    std::vector<uint8_t> b = Forge::EncodeOgg(tone);
    EXPECT_EQ(a, b);
    ASSERT_GT(a.size(), 28u);
    EXPECT_EQ(std::memcmp(a.data(), "OggS", 4), 0);
    Forge::OggOptions other;
    other.serial = 99;
    EXPECT_NE(Forge::EncodeOgg(tone, other), a);
    // The serial stays 99 here; the channel count is what gets refused.
    other.channels = 3;
    EXPECT_THROW(Forge::EncodeOgg(tone, other), std::runtime_error);
}

} // namespace
