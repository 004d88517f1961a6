// The services the GUI stands on, for one test: a log, a data folder written
// through the forge writers, a manual clock, a shared 1024 x 768 window, the
// recording Direct3D fake under the render, camera, shader and model
// managers, scripted DirectInput under the controls, and the GUI manager in a
// GUI space of 800 x 600. Frames run in the engine's order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/FontWriter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TempFolder.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "content/forge/WavWriter.h"
#include "engine/input/Controls_DI7.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderManager.h"
#include "platform/ddraw/FakeDirectDraw.h"
#include "platform/dinput/FakeDirectInput.h"
#include "platform/win32/Clock.h"
#include "tests/engine/core/LogChecks.h"
#include "tests/engine/core/TestWindow.h"

namespace GuiTest {

using namespace KestrelEngine;

inline ::testing::AssertionResult Near(const Vector2& a, const Vector2& b, float tolerance = 1e-4f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tolerance = 0.01f)
{
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
        std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// A base, so that the clock is manual before any member timer starts.
struct ManualClock {
    ManualClock() { Platform::UseManualClock(1000000000ull); }
    ~ManualClock() { Platform::UseRealClock(); }
};

class GuiRig : public ::testing::Test, private ManualClock {
protected:
    void SetUp() override
    {
        window = SharedTestWindow(1024, 768);
        files = std::make_unique<FileManager>(&log, dir.Win(), "Data");
        config.GetEngineVariables().v_fullscreen = false;
        config.GetEngineVariables().v_mode = "1024x768x32";
        render = std::make_unique<RenderSystem_D3D7>(&log, &config, window, false, true);
        cameras = std::make_unique<CameraManager>(&log, window, render.get());
        lights = std::make_unique<LightManager>(&log, render.get());
        shaders = std::make_unique<ShaderManager>(&log, files.get(), &timers, &config, render.get());
        models = std::make_unique<ModelManager>(&log, files.get(), &timers, render.get(), cameras.get(),
                                                lights.get(), shaders.get());
        inputOverride = std::make_unique<Platform::ScopedDirectInputOverride>(&input);
        controls = std::make_unique<Controls_DI7>(&log, &timers, &config, window, true);
        sound = std::make_unique<SoundTest::Services>();
        sound->StartSystem();
        sounds = std::make_unique<SoundManager>(&log, sound->files.get(), sound->system.get());
        gui = std::make_unique<GUIManager>(&log, files.get(), window, &timers, cameras.get(), shaders.get(),
                                           models.get(), controls.get(), sounds.get());
        const auto pcm = Forge::PcmBytes(std::vector<int16_t>(4000, 100));
        for (int32_t id = 0; id <= 12; ++id) {
            sound->dir.WriteSound("s" + std::to_string(id) + ".wav", Forge::BuildWav({}, pcm));
            gui->GetSoundManager()->AddSound(id, "s" + std::to_string(id) + ".wav");
        }
        gui->SetScreenSize(800.0f, 600.0f);
        log.ClearRecords();
    }

    void TearDown() override
    {
        gui.reset();
        sounds.reset();
        sound.reset();
        controls.reset();
        inputOverride.reset();
        models.reset();
        shaders.reset();
        lights.reset();
        cameras.reset();
        render.reset();
    }

    // The clock advances, then the GUI's part of Engine::BeginFrame runs.
    void BeginFrame(double seconds = 0.02)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        timers.Update();
        controls->Update();
        gui->Update();
    }
    // The GUI's part of the render step and Engine::EndFrame.
    void EndFrame()
    {
        gui->Render();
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
        controls->SetCursorPosition(Vector2(std::round(x * 1.28f), std::round(767.0f - y * 1.28f)));
    }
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
            glyphs.push_back({c, u, 0.0f, 1.0f / 64.0f, 1.0f / 64.0f, aspect});
            u += 1.0f / 64.0f;
        }
        return glyphs;
    }

    // The GUI sound ids started since the last call (the frame's flush runs).
    std::vector<int32_t> Played()
    {
        sounds->Update(true);
        std::vector<int32_t> ids;
        for (int32_t id = 0; id <= 12; ++id) {
            Sound* voice = gui->GetSoundManager()->GetVoice(id, 0);
            if (voice && voice->GetState() == SoundState::Playing) {
                ids.push_back(id);
                voice->Stop();
            }
        }
        return ids;
    }

    unsigned ErrorCount() const { return LogErrorCount(log); }
    bool Logged(const std::string& fragment) const { return LogHolds(log, fragment); }

    Platform::FakeDirectDraw fake;
    Platform::FakeDirectInput input;
    TempFolder dir;
    MessageManager log{"GUI test", false, false, "", ""};
    Config config{&log, nullptr, "", "test", false, "1024x768x32", false, false};
    TimerManager timers;
    Window* window = nullptr;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<RenderSystem_D3D7> render;
    std::unique_ptr<CameraManager> cameras;
    std::unique_ptr<LightManager> lights;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<Platform::ScopedDirectInputOverride> inputOverride;
    std::unique_ptr<Controls_DI7> controls;
    std::unique_ptr<SoundTest::Services> sound;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<GUIManager> gui;
};

} // namespace GuiTest
