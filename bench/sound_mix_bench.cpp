// Mixing 32 voices (static and streamed, 22050 and 44100 Hz) for 60 seconds
// of audio through the whole sound path on the null output: the frame's
// flush, the stream refills and the mixer. Reports CPU time per second of
// audio (realtime_ratio below 1 means faster than real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS7.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;

namespace {

// Binary mode writes the bytes unchanged, and an existing file is replaced.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_Mix32Voices60Seconds(benchmark::State& state)
{
    // Declared outside the inner block, so the folder outlives the managers that read from it.
    const Platform::TemporaryFolder scratch("bench");
    const std::string host = scratch.Host();
    std::filesystem::create_directories(host + "/data");

    // Left at the format's defaults, which have to agree with the one-channel 22050 Hz tone
    // written with it.
    Forge::WavFormat mono22;
    Forge::WavFormat stereo44;
    stereo44.channels = 2;
    stereo44.rate = 44100;
    WriteFile(host + "/data/hit22.wav",
              Forge::BuildWav(mono22, Forge::PcmBytes(Forge::SineTone(11025, 1, 22050, 440, 6000))));
    WriteFile(host + "/data/hit44.wav",
              Forge::BuildWav(stereo44, Forge::PcmBytes(Forge::SineTone(22050, 2, 44100, 660, 6000))));
    WriteFile(host + "/data/long44.wav",
              Forge::BuildWav(stereo44, Forge::PcmBytes(Forge::SineTone(300000, 2, 44100, 110, 3000))));
    Forge::OggOptions ogg;
    ogg.rate = 22050;
    WriteFile(host + "/data/long22.ogg", Forge::EncodeOgg(Forge::SineTone(22050 * 14, 2, 22050, 220, 3000), ogg));

    // The null output and the manual clock are chosen before the sound system and the timers are
    // built. They are put back only after the inner block has destroyed those objects.
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
    Platform::UseManualClock(1000000000ull);
    {
        MessageManager log("bench", false, false, "", "");
        FileManager files(&log, Platform::ToWindowsPath(host), "");
        TimerManager timers;
        SoundSystem_DS7 system(&log, &files, &timers, nullptr, nullptr, false);
        SoundManager manager(&log, &files, &system);
        // Voices 0 to 23 alternate between the two hits, 12 each. Voices 24 to 31 alternate
        // between the two long files, 4 each: voice 24 takes long44.wav and voice 25 long22.ogg.
        const char* names[] = {"hit22.wav", "hit44.wav", "long44.wav", "long22.ogg"};
        for (int i = 0; i < 32; ++i) {
            // 24 static voices, 8 streams, both rates.
            Sound* voice = manager.CreateSound(names[i < 24 ? i % 2 : 2 + i % 2]);
            // The sounds are shorter than the measured minute. Looping keeps the voices playing to
            // its end and through the following iterations, which reuse them.
            voice->SetLoop(true);
            voice->SetVolume(0.3f);
            voice->Play();
        }
        double audioSeconds = 0;
        double cpuSeconds = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            // 60 s in 16 ms frames: 352.8 frames of output per frame.
            double owed = 0;
            // 3750 frames of 16 ms make 60000 ms.
            for (int frame = 0; frame < 3750; ++frame) {
                Platform::AdvanceManualClockMs(16);
                // Carries the fraction of a sample frame over to the next step. The first step
                // owes 352.8 and outputs 352, the second owes 0.8 + 352.8 = 353.6 and outputs 353.
                // Plain truncation would lose 0.8 every time.
                owed += 22050 * 0.016;
                const uint32_t frames = uint32_t(owed);
                owed -= frames;
                // Output advances first, so the refresh and the update that follow see the buffers
                // as this step's playback left them.
                benchmark::DoNotOptimize(Platform::AdvanceSoundOutput(system.GetDevice(), frames));
                system.Refresh();
                manager.Update(true);
            }
            // Covers the whole simulated minute but neither the file writing nor the voice
            // creation.
            cpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            audioSeconds += 60.0;
        }
        // Total over the iterations: 1.8 s of work for three minutes of audio gives 1.8 / 180 =
        // 0.01.
        state.counters["realtime_ratio"] = cpuSeconds / audioSeconds;
    }
    Platform::UseRealClock();
    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
}

// A fixed count keeps the library from repeating the function to find one, so the files are
// encoded once.
BENCHMARK(BM_Mix32Voices60Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
