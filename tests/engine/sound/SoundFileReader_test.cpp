// The WAV, Ogg Vorbis and silent readers, fed by the forge writers (so each
// writer gets its round trip through the reader that the game uses).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/core/Error.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/SoundFileReaderWAV.h"
#include "SoundTestSupport.h"

using namespace KestrelEngine;
using Forge::WavChunk;
using Forge::WavFormat;

namespace {

// Forged sound files go to a folder on disk and come back through the engine's readers, which must
// report the right format, stop at the right byte and refuse bad input with the right message.
// Open writes the bytes and builds the reader under test, turning a FileError into a null reader
// plus its text. ReadAll then drains a reader in pieces until it signals the end. The file manager
// is built from the log and the folder, so it is declared after them and is destroyed first.
struct Readers : ::testing::Test {
    SoundTest::DataFolder dir;
    MessageManager log{"T", false, false, "", ""};
    std::unique_ptr<FileManager> files;

    Readers() { files = std::make_unique<FileManager>(&log, dir.Win(), ""); }

    // The error text is written on failure alone and is never cleared here, so a test that opens
    // several files with one string has to clear it in between. Exceptions other than FileError
    // pass through and fail the test.
    template <class Reader>
    std::unique_ptr<SoundFileReader> Open(const std::string& name, const std::vector<uint8_t>& bytes,
                                          std::string* error)
    {
        // The file has to exist before the reader is built, because the constructor opens it and
        // parses the headers.
        dir.WriteSound(name, bytes);
        try {
            return std::make_unique<Reader>(&log, files.get(), name);
        } catch (const FileError& e) {
            *error = e.GetText();
            return nullptr;
        }
    }

    // Joins the pieces into one array, keeping just the bytes that Read says it delivered. endSeen
    // is set to true at the end but never to false, so the caller must start it at false.
    static std::vector<uint8_t> ReadAll(SoundFileReader& reader, uint32_t piece, bool* endSeen = nullptr)
    {
        std::vector<uint8_t> out;
        // The guard bounds the number of reads: a reader that never signals its end leaves the
        // loop after 100000 calls with endSeen untouched, and the test fails instead of looping
        // forever.
        for (int guard = 0; guard < 100000; ++guard) {
            std::vector<uint8_t> chunk(piece);
            uint32_t got = 0;
            bool end = false;
            reader.Read(chunk.data(), piece, &got, &end);
            out.insert(out.end(), chunk.begin(), chunk.begin() + got);
            if (end) {
                if (endSeen)
                    *endSeen = true;
                break;
            }
        }
        return out;
    }
};

// A pattern that shows misplaced reads: 3, 10, 17 and so on, modulo 256, so index 37 gives 262 -
// 256 = 6. As 7 is odd, no value repeats within 256 bytes.
std::vector<uint8_t> Pcm(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + 3);
    return v;
}

WavChunk Fmt(WavFormat f)
{
    return {"fmt ", Forge::WavFormatBody(f)};
}

TEST_F(Readers, WavTable)
{
    // The writer's defaults are the accepted baseline: one channel, 16 bits, 22050 Hz. The refused
    // formats below change a single field of it, so a refusal can be traced to that field.
    const WavFormat mono16;
    WavFormat stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    WavFormat adpcm;
    adpcm.tag = 2;
    WavFormat bits24;
    bits24.bits = 24;
    WavFormat three;
    three.channels = 3;
    WavFormat silentChannels;
    silentChannels.channels = 0;
    WavFormat noRate;
    noRate.rate = 0;
    // A PCM format body takes 16 bytes. With 14 the chunk is passed over and not treated as an
    // error, so a complete one later in the file still counts.
    WavChunk shortFmt{"fmt ", std::vector<uint8_t>(14, 0)};
    WavChunk junk{"LIST", std::vector<uint8_t>(6, 'x')};
    WavChunk data{"data", Pcm(100)};
    // The declared size replaces the true one of 4. In 32-bit arithmetic adding 0xFFFFFFF0 is the
    // same as subtracting 16, so a careless walk would step backwards and could go round forever.
    // The walk must end here, before the valid format chunk behind it.
    WavChunk hugeJunk{"junk", std::vector<uint8_t>(4, 0), true, 0xFFFFFFF0u};
    // Read as a signed number this size is negative. Its row puts the format chunk first, so the
    // walk gets past that stage and the failure is the missing data chunk.
    WavChunk topBitJunk{"junk", std::vector<uint8_t>(4, 0), true, 0x80000010u};
    // Declares 1000 bytes but holds 100. The reader reports the declared 1000 as its data size,
    // while reading stops after the 100 that exist.
    WavChunk longData{"data", Pcm(100), true, 1000};

    // Two rows differ in one detail that matters: data followed by the format chunk is accepted
    // when another chunk comes after them, and refused as "no format chunk" when the format chunk
    // is the last thing in the file.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* failure; // null: accepted
        int channels = 0;
        int bits = 0;
        int rate = 0;
        uint32_t size = 0;
    } cases[] = {
        {"fmt then data", Forge::BuildRiffWave({Fmt(mono16), junk, data}), nullptr, 1, 16, 22050, 100},
        {"data before fmt", Forge::BuildRiffWave({data, Fmt(mono16), junk}), nullptr, 1, 16, 22050, 100},
        {"short fmt skipped", Forge::BuildRiffWave({shortFmt, Fmt(stereo8), data}), nullptr, 2, 8, 11025, 100},
        {"data longer than the file", Forge::BuildRiffWave({Fmt(mono16), longData}), nullptr, 1, 16, 22050, 1000},
        {"ADPCM", Forge::BuildRiffWave({Fmt(adpcm), data}), "no format chunk"},
        {"24-bit", Forge::BuildRiffWave({Fmt(bits24), data}), "no format chunk"},
        {"3 channels", Forge::BuildRiffWave({Fmt(three), data}), "no format chunk"},
        {"0 channels", Forge::BuildRiffWave({Fmt(silentChannels), data}), "no format chunk"},
        {"sample rate 0", Forge::BuildRiffWave({Fmt(noRate), data}), "no format chunk"},
        {"only a short fmt", Forge::BuildRiffWave({shortFmt, data}), "no format chunk"},
        {"fmt is the last chunk", Forge::BuildRiffWave({data, Fmt(mono16)}), "no format chunk"},
        {"size wrapping the walk", Forge::BuildRiffWave({hugeJunk, Fmt(mono16), data}), "no format chunk"},
        {"size with the top bit set", Forge::BuildRiffWave({Fmt(mono16), topBitJunk, data}), "no data chunk"},
        {"no data", Forge::BuildRiffWave({Fmt(mono16), junk}), "no data chunk"},
        {"not RIFF",
         [] {
             // Breaks the first letter of the RIFF tag and leaves the rest of a valid file as it
             // was.
             auto b = Forge::BuildWav({}, Pcm(8));
             b[0] = 'X';
             return b;
         }(),
         "no RIFF header"},
        {"RIFF size 0", Forge::BuildRiffWave({Fmt(mono16), data}, true, 0), "no RIFF header"},
        {"not WAVE",
         [] {
             // Offset 8 is the first letter of WAVE, after the 4-byte RIFF tag and the 4-byte
             // size.
             auto b = Forge::BuildWav({}, Pcm(8));
             b[8] = 'X';
             return b;
         }(),
         "no RIFF header"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "t" + std::to_string(n++) + ".wav";
        std::string error;
        auto reader = Open<SoundFileReaderWAV>(name, c.bytes, &error);
        if (c.failure) {
            EXPECT_EQ(reader, nullptr) << c.what;
            // The message names the file with its data folder in front, although the reader was
            // given the bare name.
            EXPECT_EQ(error, "Failed to load \"data\\" + name + "\" sound file - " + c.failure) << c.what;
            continue;
        }
        ASSERT_NE(reader, nullptr) << c.what << ": " << error;
        EXPECT_EQ(reader->GetChannels(), c.channels) << c.what;
        EXPECT_EQ(reader->GetBits(), c.bits) << c.what;
        EXPECT_EQ(reader->GetSampleRate(), c.rate) << c.what;
        EXPECT_EQ(reader->GetDataSize(), c.size) << c.what;
        bool end = false;
        // 33 does not divide 100, so the last read is a partial one: 33 + 33 + 33 + 1.
        EXPECT_EQ(ReadAll(*reader, 33, &end), Pcm(100)) << c.what << ": reads stop at the data's or the file's end";
        EXPECT_TRUE(end);
    }
}

TEST_F(Readers, WavShortFilesRaiseTheFileLayersError)
{
    std::string error;
    // The tag uses four of the six bytes, which leaves two for the four-byte size. The complaint
    // comes from the file layer and not from the format checks.
    EXPECT_EQ(Open<SoundFileReaderWAV>("tiny.wav", {'R', 'I', 'F', 'F', 1, 0}, &error), nullptr);
    EXPECT_NE(error.find("Failed to read 4 bytes"), std::string::npos) << error;

    // The walk runs out of file in the middle of a chunk header.
    auto cut = Forge::BuildRiffWave({{"fmt ", Forge::WavFormatBody({})}, {"LIST", {1, 2}}});
    cut.insert(cut.end(), {'d', 'a'});
    // Without this the message left by the first file would satisfy the search below.
    error.clear();
    EXPECT_EQ(Open<SoundFileReaderWAV>("cut.wav", cut, &error), nullptr);
    EXPECT_NE(error.find("Failed to read 4 bytes"), std::string::npos) << error;

    error.clear();
    // Built directly, because Open would swallow the exception whose type is checked here.
    EXPECT_THROW(SoundFileReaderWAV(&log, files.get(), "missing.wav"), FileError);
}

TEST_F(Readers, WavReadAndRewind)
{
    std::string error;
    auto reader = Open<SoundFileReaderWAV>("r.wav", Forge::BuildWav({}, Pcm(10)), &error);
    ASSERT_NE(reader, nullptr);
    uint8_t out[16];
    // Starts at a value no read here can deliver, so the 0 below proves that Read wrote it.
    uint32_t got = 99;
    bool end = false;
    reader->Read(out, 0, &got, &end);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(end) << "a request of nothing reports the end";
    // The empty request moved nothing: 6 and then 4 bytes still add up to 10. It also shows that
    // Read sets the end flag back to false when more data follows.
    reader->Read(out, 6, &got, &end);
    EXPECT_EQ(got, 6u);
    EXPECT_FALSE(end);
    reader->Read(out, 6, &got, &end);
    EXPECT_EQ(got, 4u);
    EXPECT_TRUE(end);
    reader->Rewind();
    reader->Read(out, 16, &got, &end);
    ASSERT_EQ(got, 10u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), Pcm(10));
}

TEST_F(Readers, OggLengthRewindAndEnd)
{
    const uint32_t frames = 30000;
    std::vector<int16_t> tone = Forge::SineTone(frames, 2, 22050, 440.0, 12000.0);
    std::string error;
    auto reader = Open<SoundFileReaderOGG>("m.ogg", Forge::EncodeOgg(tone), &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->GetChannels(), 2);
    EXPECT_EQ(reader->GetSampleRate(), 22050);
    EXPECT_EQ(reader->GetBits(), 16);
    // The size is that of the decoded sound and not of the file: 30000 frames of two 16-bit
    // channels are 120000 bytes.
    EXPECT_EQ(reader->GetDataSize(), frames * 4);

    // Filled exactly: the end shows only on the next read.
    std::vector<uint8_t> all(frames * 4);
    uint32_t got = 0;
    bool end = true;
    reader->Read(all.data(), frames * 4, &got, &end);
    EXPECT_EQ(got, frames * 4);
    EXPECT_FALSE(end);
    uint8_t more[64];
    reader->Read(more, 64, &got, &end);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(end);

    // The decoded level matches the encoded tone (writer round trip).
    double sumIn = 0, sumOut = 0;
    for (uint32_t i = 0; i < frames * 2; ++i) {
        // The decoder delivers the low byte first. The cast restores the sign: 0x18 and 0xFC join
        // to 0xFC18, which is -1000.
        int16_t s = int16_t(all[2 * i] | all[2 * i + 1] << 8);
        sumOut += double(s) * s;
        sumIn += double(tone[i]) * tone[i];
    }
    // Vorbis is lossy, so single samples can't be compared. The root of the energy ratio compares
    // the overall level, within 10 percent.
    EXPECT_NEAR(std::sqrt(sumOut / sumIn), 1.0, 0.1);

    reader->Rewind();
    std::vector<uint8_t> again(4096);
    reader->Read(again.data(), 4096, &got, &end);
    EXPECT_EQ(got, 4096u);
    // Decoding again from the start must give identical bytes, so nothing of the earlier position
    // may leak into the output after a rewind.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin()));
}

TEST_F(Readers, OggDamagedFiles)
{
    std::vector<uint8_t> ogg = Forge::EncodeOgg(Forge::SineTone(20000, 1, 22050, 300.0, 9000.0), {1, 22050});
    std::string error;
    // A valid WAV under an .ogg name: the content decides, not the extension.
    EXPECT_EQ(Open<SoundFileReaderOGG>("noise.ogg", Forge::BuildWav({}, Pcm(200)), &error), nullptr);
    EXPECT_EQ(error, "Failed to load \"data\\noise.ogg\" sound file - incorrect format");

    // Cut in half, and scribbled over in the middle: reading ends, never hangs.
    for (int variant = 0; variant < 2; ++variant) {
        std::vector<uint8_t> bad = ogg;
        if (variant == 0) {
            bad.resize(bad.size() / 2);
        } else {
            for (size_t i = bad.size() / 3; i < bad.size() / 2; ++i)
                bad[i] = uint8_t(i * 31);
        }
        error.clear();
        auto reader = Open<SoundFileReaderOGG>("bad" + std::to_string(variant) + ".ogg", bad, &error);
        if (!reader)
            continue; // refused outright is fine too
        bool end = false;
        std::vector<uint8_t> out = ReadAll(*reader, 32768, &end);
        EXPECT_TRUE(end) << variant;
        // The intact tone decodes to 20000 mono frames of 2 bytes, 40000 in all. Damage may
        // shorten that, and the bound leaves 4096 bytes of slack above it.
        EXPECT_LE(out.size(), 20000u * 2 + 4096) << variant;
    }
}

TEST_F(Readers, SilentReader)
{
    // No file of this name was written: the silent reader is built without one.
    SoundFileReaderEMP reader(&log, files.get(), "whatever");
    EXPECT_EQ(reader.GetDataSize(), 8u);
    EXPECT_EQ(reader.GetChannels(), 1);
    EXPECT_EQ(reader.GetBits(), 8);
    EXPECT_EQ(reader.GetSampleRate(), 22050);
    uint8_t out[8] = {};
    uint32_t got = 0;
    bool end = false;
    reader.Read(out, 5, &got, &end);
    EXPECT_EQ(got, 5u);
    EXPECT_FALSE(end);
    reader.Read(out, 5, &got, &end);
    EXPECT_EQ(got, 3u);
    EXPECT_TRUE(end);
    // Samples of 8 bits are unsigned in WAV data, so silence is the midpoint 0x80 and not 0.
    EXPECT_EQ(out[0], 0x80);
    reader.Rewind();
    reader.Read(out, 8, &got, &end);
    EXPECT_EQ(got, 8u);
}

} // namespace
