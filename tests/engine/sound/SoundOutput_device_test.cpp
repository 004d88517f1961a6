// The sound code over SDL's real audio output: SDL's disk driver captures
// what a played WAV sounds like, and under the dummy driver a streamed Ogg
// plays to its end in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/core/Error.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"
#include "SoundTestSupport.h"

using namespace KestrelEngine;

namespace {

// Sounds run through SDL's audio output in real time, with the driver picked by environment
// variables. ScopedEnv sets such a variable for one test and puts the old value back, and it must
// be in place before StartSystem opens the device. Pump then stands in for the game's frame loop
// until a voice stops or a time limit passes. The tests check the captured samples, the time a
// stream takes to play, and the log line after a failed start.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change.
        if (had)
            saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Keeps the pointer and not a copy, so the name must outlive the object; the string literals
    // used here do.
    const char* name;
    // Tells a variable that was unset from one that was set but empty, so the destructor can
    // remove the first and restore the second.
    bool had = false;
    std::string saved;
};

// Returns at once if the voice is already stopped, so it must have been started before. Reaching
// the limit is not reported either: callers check the state afterwards.
void Pump(SoundTest::Services& s, SoundManager& manager, Sound* voice, double limitSeconds)
{
    auto start = std::chrono::steady_clock::now();
    while (voice->GetState() != SoundState::Stopped &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < limitSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        s.timers->Update();
        s.system->Refresh();
        // Without the update a finished voice would go on reading as playing, and the loop would
        // run to its limit.
        manager.Update(true);
    }
}

TEST(SoundOutput, DiskDriverCapturesThePlayedMix)
{
    SoundTest::Services s;
    const std::string capture = s.dir.Host() + "/capture.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture);
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
    try {
        s.StartSystem();
    } catch (const Error&) {
        GTEST_SKIP() << "this SDL has no disk audio driver";
    }

    // Half a second of a 16-bit mono tone, played at volume 0.5 (-693).
    const uint32_t frames = 11025;
    std::vector<int16_t> tone = Forge::SineTone(frames, 1, 22050, 441.0, 20000.0);
    s.dir.WriteSound("tone.wav", Forge::BuildWav({}, Forge::PcmBytes(tone)));
    {
        SoundManager manager(&s.log, s.files.get(), s.system.get());
        Sound* voice = manager.CreateSound("tone.wav");
        voice->SetVolume(0.5f);
        manager.Play(voice, false);
        // Flushes the queued start. Until then the voice still reads stopped, and Pump would
        // return without playing anything.
        manager.Update(true);
        Pump(s, manager, voice, 10.0);
        EXPECT_EQ(voice->GetState(), SoundState::Stopped);
        // Gives the driver time to write out the tail, which the last loop of the test needs.
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // some silence after it
    }
    s.system.reset(); // closes the device and so the capture file

    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The capture is 16-bit stereo with the channels interleaved: frame i sits at 2 * i and 2 * i
    // + 1.
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    ASSERT_GT(out.size(), size_t(frames) * 2);

    size_t first = 0;
    // Skips the silence the driver wrote before the voice started. The limit is in frames, half
    // the number of samples.
    while (first < out.size() / 2 && out[2 * first] == 0)
        ++first;
    ASSERT_LT(first, out.size() / 2) << "nothing was heard";
    // The tone starts at 0, so the first sound is its second frame.
    const size_t start = first - 1;
    // Hundredths of a decibel to a factor: 10 to the power of -0.3465 is about 0.45, so a sample
    // of 20000 is expected near 9006.
    const double gain = std::pow(10.0, -693.0 / 2000.0);
    // Must hold before the loop below indexes that far.
    ASSERT_GE(out.size() / 2, start + frames);
    int worst = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const int expected = int(std::lround(tone[i] * gain));
        worst = std::max(worst, std::abs(out[2 * (start + i)] - expected));
        ASSERT_EQ(out[2 * (start + i)], out[2 * (start + i) + 1]) << "both channels, frame " << i;
    }
    // Two steps of tolerance cover rounding in the mixer and in the expected value.
    EXPECT_LE(worst, 2) << "level";
    for (size_t i = start + frames; i < out.size() / 2; ++i)
        ASSERT_EQ(out[2 * i], 0) << "silence after the half second, frame " << i - start;
}

TEST(SoundOutput, StreamedOggPlaysToItsEndUnderTheDummyDriver)
{
    SoundTest::Services s;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
    s.StartSystem();

    // A little over 1 MB of decoded 44100 Hz stereo: about 6.2 seconds.
    const uint32_t frames = 275000;
    Forge::OggOptions options;
    options.rate = 44100;
    s.dir.WriteSound("music.ogg", Forge::EncodeOgg(Forge::SineTone(frames, 2, 44100, 220.0, 8000.0), options));
    SoundManager manager(&s.log, s.files.get(), s.system.get());
    Sound* music = manager.CreateSound("music.ogg");
    ASSERT_TRUE(music->GetBuffer()->IsStreaming());
    unsigned from = s.log.GetRecordCount();

    // Read before Play, so the measured time covers the whole playback and can be compared with
    // the length of the data.
    auto start = std::chrono::steady_clock::now();
    manager.Play(music, true);
    // The limit is about three times the length of the sound: a stream that hangs is still playing
    // when it passes and fails the state check.
    Pump(s, manager, music, 20.0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(music->GetState(), SoundState::Stopped);
    EXPECT_GE(elapsed, double(frames) / 44100.0) << "it cannot end before its data has played";
    // A stream that ran to its end must not have logged anything on the way.
    EXPECT_TRUE(SoundTest::Lines(s.log, from).empty());
}

TEST(SoundOutput, AnAudioDriverThatCannotOpenSaysWhy)
{
    // The engine's line about the failed device carries SDL's own reason.
    SoundTest::Services s;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
    EXPECT_THROW(s.StartSystem(), Error);
    // Both texts have to stand in the same record; found in two separate lines they would not
    // count.
    bool told = false;
    for (unsigned i = 0; i < s.log.GetRecordCount(); ++i) {
        const std::string text = s.log.GetRecord(i).text;
        told |= text.find("Failed to create a device (") != std::string::npos &&
                text.find("no-such-driver") != std::string::npos;
    }
    EXPECT_TRUE(told) << "no error line names the driver SDL refused";
}

} // namespace
