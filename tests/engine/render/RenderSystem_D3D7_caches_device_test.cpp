// The render-state caches of both layers (the render system's and the OpenGL
// backing's) only leave out what would change nothing: the representative
// frame drawn with "r_use_state_caching" off is the same picture as with it on.
#include "engine/render/RenderSystem_D3D7.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/EngineVariables.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/win32/Clock.h"
#include "support/FrameScene.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"

using namespace KestrelEngine;

namespace {

struct Picture {
    std::vector<std::uint8_t> pixels;
    Platform::DWORD width = 0, height = 0;
};

Picture Grab()
{
    Picture p;
    EXPECT_TRUE(Platform::ReadBackBufferPixels(p.pixels, p.width, p.height));
    return p;
}

// Pixels whose colour differs in any channel.
std::size_t Differences(const Picture& a, const Picture& b)
{
    if (a.pixels.size() != b.pixels.size())
        return a.pixels.size() / 4 + 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
    return n;
}

struct ManualClock {
    ManualClock() { Platform::UseManualClock(1000ull * 1000000000ull); }
    ~ManualClock() { Platform::UseRealClock(); }
};

} // namespace

TEST(RenderStateCaches, TheRepresentativeFrameIsTheSamePictureWithTheCachesOnAndOff)
{
    ManualClock clock;
    TempFolder install;
    FrameScene::WriteData(install.Host());
    EngineSettings settings = TestSupport::TestEngineSettings(install, FrameScene::WIDTH, FrameScene::HEIGHT);
    settings.logToFile = false;
    settings.saveConfig = false;
    settings.allowOversizedWindow = true;
    Engine engine(settings);
    EngineVariables& variables = engine.GetConfig()->GetEngineVariables();
    variables.v_vsync = false;
    FrameScene::Scene scene = FrameScene::Build(engine, FrameScene::Size());
    // Moving frames fill the caches with a history; then time stands still,
    // so each later frame draws the same scene.
    for (int i = 0; i < 20; ++i) {
        Platform::AdvanceManualClock(50000000ull);
        scene.Frame();
    }
    ASSERT_GT(scene.Particles(), 0u);
    std::uint64_t calls = Platform::GlCallCount();
    scene.Frame();
    const std::uint64_t cachedCalls = Platform::GlCallCount() - calls;
    const Picture cached = Grab();
    ASSERT_EQ(cached.width, Platform::DWORD(FrameScene::WIDTH));

    variables.r_use_state_caching = false;
    calls = Platform::GlCallCount();
    scene.Frame();
    // Both layers send what they would have left out.
    EXPECT_GT(Platform::GlCallCount() - calls, cachedCalls + cachedCalls / 2);
    EXPECT_FALSE(Platform::BackingStateCaching());
    const Picture uncached = Grab();
    EXPECT_EQ(Differences(cached, uncached), 0u);

    // Back on, the caches start from what the uncached frame sent.
    variables.r_use_state_caching = true;
    scene.Frame();
    scene.Frame();
    EXPECT_TRUE(Platform::BackingStateCaching());
    EXPECT_EQ(Differences(cached, Grab()), 0u);
}
