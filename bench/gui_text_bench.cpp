// GUI frame cost: 40 windows each queueing two texts of 24 characters and
// printing them through the fonts' per-depth copies, measured through the
// GUI's update and render on the recording Direct3D fake (the GUI's own work,
// without the device). Also counts heap allocations per steady-state frame
// through a replaced operator new, and times measuring a text.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/forge/FontWriter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderManager.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "support/ServiceRig.h"

#include "bench/AllocationCounter.h"

using BenchSupport::allocations;

using namespace KestrelEngine;

namespace {

// Both benchmarks build a Gui, whose service rig is set up from these options and whose
// constructor loads one font and lays out the windows. The frame benchmark then repeats Frame()
// and reads the shared allocation counter around each call, while the measuring benchmark only
// asks the loaded font for a text's size.
TestSupport::RigOptions GuiOptions()
{
    TestSupport::RigOptions options;
    options.width = 800;
    options.height = 600;
    options.manualClock = false;
    return options;
}

struct Gui {
    Gui()
    {
        std::vector<Forge::FontGlyph> glyphs;
        // The glyphs lie on a grid of 16 columns and 8 rows, placed by character code: 'A' (0x41)
        // is column 1, row 4, so its corner is (0.0625, 0.5). The space is left out.
        for (char16_t c = u'!'; c < 0x7F; ++c)
            glyphs.push_back({c, float(c % 16) / 16.0f, float(c / 16) / 8.0f, 1.0f / 16.0f, 1.0f / 8.0f, 0.6f});
        rig.WriteData("bench.fnt", Forge::BuildFontFile(glyphs));
        gui->SetScreenSize(800, 600);
        gui->GetFontManager()->LoadFont(0, nullptr, "bench.fnt")->size = 16.0f;
        // Four columns by ten rows: window 39 sits at (600, 540) and ends at (790, 590), still
        // inside the 800x600 screen. Depths cycle through 1, 2 and 3.
        for (int i = 0; i < 40; ++i) {
            GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, Vector2(float(i % 4) * 200, float(i / 4) * 60),
                                                         Vector2(190, 50), nullptr, nullptr);
            w->SetDepth(1 + i % 3);
            windows.push_back(w);
        }
    }

    void Frame()
    {
        for (GUIWindow* w : windows) {
            w->AddText(0x1 | 0x2, 0, Vector2(), Color(1, 1, 1, 1), text);
            w->AddText(0x4 | 0x10, 0, Vector2(), Color(1, 0.5f, 0, 1), text, 0.0f, 12.0f);
        }
        gui->Update();
        gui->Render();
    }

    // Must stay declared before gui, which is a reference into it; members are initialised in
    // declaration order, and the rig keeps ownership.
    TestSupport::ServiceRig rig{GuiOptions()};
    std::unique_ptr<GUIManager>& gui = rig.gui;
    std::vector<GUIWindow*> windows;
    const std::u16string text = u"Level 12 - Score 004520!";
};

void BM_GuiTextFrame(benchmark::State& state)
{
    Gui g;
    // Two untimed frames first, so that first-use allocations stay out of the count.
    g.Frame();
    g.Frame();
    uint64_t counted = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        // Read right around the frame, so allocations made by the benchmark loop itself are not
        // counted.
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        g.Frame();
        counted += allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = frames ? double(counted) / double(frames) : 0.0;
    // Worked out, not measured: the text has 20 characters besides its 4 spaces, so 40 windows
    // with 2 texts each give 1600.
    size_t drawn = 0;
    for (char16_t c : g.text)
        drawn += c != u' ' ? 1 : 0;
    state.counters["glyphs_per_frame"] = double(g.windows.size() * 2 * drawn);
}
BENCHMARK(BM_GuiTextFrame)->Unit(benchmark::kMicrosecond);

void BM_MeasureText(benchmark::State& state)
{
    Gui g;
    GUIFont* font = g.gui->GetFontManager()->GetFont(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->MeasureText(g.text, 0.3f, -1.0f));
}
BENCHMARK(BM_MeasureText);

} // namespace

BENCHMARK_MAIN();
