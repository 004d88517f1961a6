// The GUI tests' fixture: the shared service rig up to the GUI manager on a
// 1024 x 768 window, in a GUI space of 800 x 600, with thirteen GUI sounds
// and a manual clock. Frames run in the engine's order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/FontWriter.h"
#include "content/forge/ModelWriter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/ServiceRig.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "content/forge/WavWriter.h"
#include "engine/input/Controls_DI7.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderManager.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/win32/Clock.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"

namespace GuiTest {

using namespace KestrelEngine;

// Comparisons with a tolerance, and a fixture that runs the GUI on fake devices and a clock moved
// by hand. SetUp loads the sounds and sets the GUI space; a test then places the cursor or a
// button and runs frames. A frame moves the clock, then updates timers, controls and GUI in that
// order, and finally renders and clears the pressed keys. Input set between frames is therefore
// seen at the next BeginFrame. The fixture's members are mostly references into one ServiceRig, so
// they share its state and lifetime.
inline ::testing::AssertionResult Near(const Vector2& a, const Vector2& b, float tolerance = 1e-4f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// The default tolerance is wider than one step of an 8-bit channel, 1 / 255 = 0.0039, so a colour
// rounded to bytes still compares equal.
inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tolerance = 0.01f)
{
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
        std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

inline TestSupport::RigOptions GuiRigOptions()
{
    // With the GUI space of 800 by 600 this size gives the same scale on both axes: 1024 / 800 =
    // 768 / 600 = 1.28.
    TestSupport::RigOptions options;
    options.width = 1024;
    options.height = 768;
    return options;
}

class GuiRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto pcm = Forge::PcmBytes(std::vector<int16_t>(4000, 100));
        for (int32_t id = 0; id <= 12; ++id) {
            // The file is written before AddSound names it, so the sound can be found whenever it
            // is loaded.
            rig.WriteData("s" + std::to_string(id) + ".wav", Forge::BuildWav({}, pcm));
            gui->GetSoundManager()->AddSound(id, "s" + std::to_string(id) + ".wav");
        }
        gui->SetScreenSize(800.0f, 600.0f);
        // Records from the set-up are dropped, so ErrorCount and Logged speak of the test alone.
        log.ClearRecords();
    }

    // The clock advances, then the GUI's part of Engine::BeginFrame runs.
    void BeginFrame(double seconds = 0.02)
    {
        // Seconds become whole nanoseconds, 0.02 giving 20,000,000. The cast cuts off the
        // fraction, so 0.5 is added first to round to the nearest.
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        timers.Update();
        // Controls come before the GUI, so the GUI works with this frame's cursor and buttons and
        // not the previous ones.
        controls->Update();
        gui->Update();
    }
    // The GUI's part of the render step and Engine::EndFrame.
    void EndFrame()
    {
        gui->Render();
        // Done after the render, so a key counts as newly pressed for one whole frame and no
        // longer.
        controls->ClearPressedKeys();
    }
    void Frame(double seconds = 0.02)
    {
        BeginFrame(seconds);
        EndFrame();
    }

    // The cursor on the client pixel nearest a GUI point (1.28 pixels a unit).
    void MoveTo(float x, float y)
    {
        // Pixel rows run downwards and GUI units upwards, hence the subtraction: the GUI point
        // (400, 300) becomes pixel (512, 383). A y of 600 would give row -1, above the client
        // area.
        controls->SetCursorPosition(Vector2(std::round(x * 1.28f), std::round(767.0f - y * 1.28f)));
    }
    // The button keeps this state until it is set again, so a click needs a call with true, a
    // frame, and a call with false.
    void Mouse(bool down) { input.mouse.SetButton(0, down); }

    // A font file in data\ with the given glyphs; returns its name.
    std::string WriteFont(const std::string& name, const std::vector<Forge::FontGlyph>& glyphs,
                          const Forge::FontFileOptions& options = Forge::FontFileOptions())
    {
        dir.WriteFile("data/" + name, Forge::BuildFontFile(glyphs, options));
        return name;
    }

    // Every glyph a square of aspect 1 unless stated.
    static std::vector<Forge::FontGlyph> Glyphs(const std::u16string& characters, float aspect = 1.0f)
    {
        std::vector<Forge::FontGlyph> glyphs;
        float u = 0.0f;
        for (char16_t c : characters) {
            // Glyphs sit side by side in cells of 1/64 of the texture, so the third one starts at
            // u = 2/64 = 0.03125. More than 64 characters would run past the right edge.
            glyphs.push_back({c, u, 0.0f, 1.0f / 64.0f, 1.0f / 64.0f, aspect});
            u += 1.0f / 64.0f;
        }
        return glyphs;
    }

    // The GUI sound ids started since the last call (the frame's flush runs).
    std::vector<int32_t> Played()
    {
        // The flush must come first, since the voices' states are read right after it.
        sounds->Update(true);
        std::vector<int32_t> ids;
        for (int32_t id = 0; id <= 12; ++id) {
            Sound* voice = gui->GetSoundManager()->GetVoice(id, 0);
            if (voice && voice->GetState() == SoundState::Playing) {
                ids.push_back(id);
                // Stopped so that the next call reports new starts only. The ids come back in
                // rising order, not in the order they were started.
                voice->Stop();
            }
        }
        return ids;
    }

    unsigned ErrorCount() const { return LogErrorCount(log); }
    bool Logged(const std::string& fragment) const { return LogHolds(log, fragment); }

    // Must stay the first member. The references below are bound in order of declaration and need
    // the rig to be built already.
    TestSupport::ServiceRig rig{GuiRigOptions()};
    Platform::FakeDirectDraw& fake = *rig.fake;
    Platform::FakeDirectInput& input = rig.input;
    TempFolder& dir = rig.dir;
    MessageManager& log = rig.log;
    Config& config = rig.config;
    TimerManager& timers = rig.timers;
    Window* window = rig.window;
    // A reference to the rig's own pointer, as are those below, so resetting one here also resets
    // it in the rig.
    std::unique_ptr<FileManager>& files = rig.files;
    std::unique_ptr<RenderSystem_D3D7>& render = rig.render;
    std::unique_ptr<CameraManager>& cameras = rig.cameras;
    std::unique_ptr<LightManager>& lights = rig.lights;
    std::unique_ptr<ShaderManager>& shaders = rig.shaders;
    std::unique_ptr<ModelManager>& models = rig.models;
    std::unique_ptr<Controls_DI7>& controls = rig.controls;
    std::unique_ptr<SoundManager>& sounds = rig.sounds;
    std::unique_ptr<GUIManager>& gui = rig.gui;
};

} // namespace GuiTest
