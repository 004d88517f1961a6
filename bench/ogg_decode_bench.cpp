// Decoding 60 seconds of Ogg Vorbis through the engine's reader (32 KB
// reads over the engine's file, as a stream is refilled) against Debian's
// oggdec on the same file in the same run (its decoding alone: oggdec's
// process start-up is taken off). ratio = ours / oggdec.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/forge/OggWriter.h"
#include "content/forge/WavWriter.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"
#include "bench/TimedCommand.h"

using namespace KestrelEngine;

namespace {

// A generated stereo tone is encoded once into a scratch folder, and then both decoders work
// through that same file in every pass. Their times are added up separately and turned into
// averages and a ratio after the loop.
void BM_OggDecode60Seconds(benchmark::State& state)
{
    const Platform::TemporaryFolder scratch("bench");
    const std::string host = scratch.Host();
    std::filesystem::create_directories(host + "/data");
    const std::string path = host + "/data/music.ogg";
    {
        Forge::OggOptions options;
        options.rate = 44100;
        options.quality = 0.3f;
        // 44100 * 60 = 2,646,000 samples per channel, which is 60 seconds at this rate.
        std::vector<uint8_t> bytes = Forge::EncodeOgg(Forge::SineTone(44100 * 60, 2, 44100, 220.0, 8000.0), options);
        // The stream closes at the end of this block, so the whole file is written before either
        // decoder opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    MessageManager log("bench", false, false, "", "");
    FileManager files(&log, Platform::ToWindowsPath(host), "");
    std::vector<uint8_t> piece(32768);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        // Started before the reader is built, so opening the file counts towards our time.
        auto start = std::chrono::steady_clock::now();
        SoundFileReaderOGG reader(&log, &files, "music.ogg");
        uint64_t total = 0;
        bool end = false;
        // The reader's end flag stops the loop, not a short read.
        while (!end) {
            uint32_t got = 0;
            reader.Read(piece.data(), uint32_t(piece.size()), &got, &end);
            total += got;
        }
        benchmark::DoNotOptimize(total);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        theirs +=
            BenchSupport::TimeCommandWork({"oggdec", "-Q", "-R", "-o", "/dev/null", path}, {"oggdec", "--version"});
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["oggdec_s"] = theirs / n;
    // With 0.9 s against 0.6 s the ratio is 1.5, so above 1 means slower than oggdec. -1 marks a
    // run without a usable oggdec time.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : -1.0;
}

// The time column spans the whole loop body, so only the counters tell the two decoders apart.
BENCHMARK(BM_OggDecode60Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
