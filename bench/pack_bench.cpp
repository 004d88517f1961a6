// Reading every entry of a large pack through the FileManager, against `cat`
// of the same pack to /dev/null in the same run (cat's reading alone, its
// process start-up taken off). The pack (over 8 MiB, so streamed) is made
// here by the forge writer; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/forge/PackWriter.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"
#include "bench/TimedCommand.h"

namespace {

constexpr int ENTRY_COUNT = 2048;

struct BenchPack {
    Platform::TemporaryFolder scratch{"pack-bench"};
    std::string root = scratch.Host(); // host folder holding Data/big.pak
    std::string packHost;
    std::vector<std::string> names;
    uint64_t bytes = 0;

    BenchPack()
    {
        std::filesystem::create_directories(root + "/Data");
        std::vector<Forge::PackEntry> entries;
        uint32_t seed = 12345;
        for (int i = 0; i < ENTRY_COUNT; ++i) {
            Forge::PackEntry entry;
            entry.name = "data\\bench\\file" + std::to_string(i) + ".bin";
            seed = seed * 1103515245u + 12345u;
            entry.data.resize(1024 + (seed >> 8) % (96 * 1024)); // 1 KiB .. 97 KiB, ~100 MiB in all
            for (size_t k = 0; k < entry.data.size(); k += 64)
                entry.data[k] = static_cast<uint8_t>(k + i);
            bytes += entry.data.size();
            names.push_back(entry.name);
            entries.push_back(std::move(entry));
        }
        packHost = root + "/Data/big.pak";
        Forge::WriteBytes(packHost, Forge::BuildPack(entries));
    }
};

BenchPack& Pack()
{
    static BenchPack pack;
    return pack;
}

void BM_FileManagerReadsEveryEntry(benchmark::State& state)
{
    BenchPack& pack = Pack();
    KestrelEngine::MessageManager log("bench", false, false, "", "");
    KestrelEngine::FileManager files(&log, Platform::ToWindowsPath(pack.root), "Data");
    if (files.GetPackCount() != 1) {
        state.SkipWithError("pack not opened");
        return;
    }
    std::vector<uint8_t> sink(128 * 1024);
    for (auto _ : state) {
        uint64_t total = 0;
        for (const std::string& name : pack.names) {
            std::unique_ptr<KestrelEngine::FileBinary> file(files.Open(name, false));
            file->Read(sink.data(), file->GetSize());
            total += file->GetSize();
        }
        benchmark::DoNotOptimize(total);
        log.ClearRecords();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.bytes));
}

void BM_CatPackToDevNull(benchmark::State& state)
{
    BenchPack& pack = Pack();
    // cat's reading alone: a cat of an empty file is the process start-up.
    for (auto _ : state) {
        const double seconds = BenchSupport::TimeCommandWork({"cat", pack.packHost}, {"cat", "/dev/null"});
        if (seconds < 0) {
            state.SkipWithError("cat failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.bytes));
}

BENCHMARK(BM_FileManagerReadsEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatPackToDevNull)->Unit(benchmark::kMillisecond)->UseManualTime();

// Keeps the real time per iteration of each benchmark for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Pack(); // made once, outside the timings
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engine = reporter.seconds.find("BM_FileManagerReadsEveryEntry/real_time");
    const auto cat = reporter.seconds.find("BM_CatPackToDevNull/manual_time");
    if (engine != reporter.seconds.end() && cat != reporter.seconds.end() && cat->second > 0)
        std::printf("pack read through FileManager / cat: %.2f (%.1f ms against %.1f ms, %d entries)\n",
                    engine->second / cat->second, engine->second * 1e3, cat->second * 1e3, ENTRY_COUNT);
    benchmark::Shutdown();
    return 0;
}
