// Loading a 1024 x 1024 JPEG into a texture through the texture manager
// (read, decode, format search, surface fill) against Debian's djpeg decoding
// the same file in the same run (its decoding alone: djpeg's process start-up
// is taken off). ratio = ours / djpeg. The JPEG is written here by the
// engine's own writer from a procedural picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileJPEG.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureManager.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/files/VirtualDrive.h"
#include "bench/TimedCommand.h"

using namespace KestrelEngine;

namespace {

// Gradients and a ripple: something a texture might hold, not flat colour.
void MakePicture(Image& image, MessageManager* log)
{
    const uint32_t size = 1024;
    image.Create(log, size, size, 24);
    uint8_t* p = image.GetData();
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x, p += 3) {
            const float ripple = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(x + 2 * y));
            p[0] = static_cast<uint8_t>(x / 4);
            p[1] = static_cast<uint8_t>(y / 4);
            p[2] = static_cast<uint8_t>(255.0f * ripple);
        }
    }
}

void BM_TextureLoadJpeg1024(benchmark::State& state)
{
    if (std::getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const Platform::TemporaryFolder scratch("bench");
    const std::string host = scratch.Host();

    MessageManager log("bench", false, false, "", "");
    FileManager files(&log, Platform::ToWindowsPath(host), "");
    {
        Image picture;
        MakePicture(picture, &log);
        if (!ImageFileJPEG::Save(picture, &files, "wall.jpg", 85)) {
            state.SkipWithError("could not write the JPEG");
            return;
        }
    }
    Config config(&log, nullptr, "", "bench", false, "640x480x32", false, false);
    config.GetEngineVariables().r_use_mip_mapping = state.range(0) != 0;
    const int position[2] = {0, 0};
    Window window(&log, &config, "bench", 0, 0, false, 640, 480, false, false, position);
    RenderSystem_D3D7 renderSystem(&log, &config, &window, false, true);
    TextureManager textures(&log, &files, &config, nullptr, &renderSystem);

    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Texture2D* texture = textures.Load(state.range(0) != 0, "wall.jpg", "");
        benchmark::DoNotOptimize(texture);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        textures.Release(texture);
        theirs += BenchSupport::TimeCommandWork({"djpeg", "-outfile", "/dev/null", host + "/wall.jpg"},
                                                {"djpeg", "-version"});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["djpeg_ms"] = 1000.0 * theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : -1.0;
}

// 0: one level; 1: the full mip chain as shaders usually ask.
BENCHMARK(BM_TextureLoadJpeg1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
