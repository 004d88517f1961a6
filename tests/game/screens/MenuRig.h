// A whole Engine for the menu tests: over the recording Direct3D and input
// fakes, on the manual clock, silent, in a temporary install folder whose data the test writes
// first. Also writes the small GUI models the menus are built on: flat quads
// placed where they are seen, key-framed to grow from half size to full.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/FontWriter.h"
#include "content/forge/ModelWriter.h"
#include "content/forge/ShaderWriter.h"
#include "engine/Engine.h"
#include "engine/core/FileManager.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/input/Controls.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileTGA.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/win32/Clock.h"

namespace MenuTest {

using KestrelEngine::Vector3;

struct Rect {
    float x0, y0, x1, y1;
};

// A flat quad at z 0 over the rectangle; frames > 1 key-frames it from half
// size (frame 0) to full size (the last frame) about its centre.
inline Forge::ModelSpec QuadModel(const Rect& r, uint32_t frames = 1, float framesPerSecond = 25.0f)
{
    Forge::ModelSpec spec;
    spec.frameCount = frames;
    spec.framesPerSecond = framesPerSecond;
    spec.flags = (frames > 1 ? 0x2u : 0x1u) | 0x40008u;
    const float cx = 0.5f * (r.x0 + r.x1), cy = 0.5f * (r.y0 + r.y1);
    for (uint32_t f = 0; f < frames; ++f) {
        const float s = frames > 1 ? 0.5f + 0.5f * float(f) / float(frames - 1) : 1.0f;
        const float x0 = cx + (r.x0 - cx) * s, x1 = cx + (r.x1 - cx) * s;
        const float y0 = cy + (r.y0 - cy) * s, y1 = cy + (r.y1 - cy) * s;
        const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (const auto& c : corners) {
            Forge::ModelVertex v;
            v.position = Vector3(c[0], c[1], 0.0f);
            v.normal = Vector3(0, 0, 1);
            v.u = c[2];
            v.v = c[3];
            spec.vertices.push_back(v);
        }
        spec.boxes.push_back({Vector3(x0, y0, -0.5f), Vector3(x1, y1, 0.5f)});
    }
    spec.indices = {0, 1, 2, 0, 2, 3};
    return spec;
}

class MenuRig {
public:
    MenuRig()
    {
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        fakeDraw = std::make_unique<Platform::FakeDirectDraw>();
        inputOverride = std::make_unique<Platform::ScopedDirectInputOverride>(&input);
    }
    ~MenuRig()
    {
        onUpdate = nullptr;
        engine.reset();
        inputOverride.reset();
        fakeDraw.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    MenuRig(const MenuRig&) = delete;
    MenuRig& operator=(const MenuRig&) = delete;

    // ---- the data, before Start ----
    // Paths as the game names them, without "data\".
    void Write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        folder.WriteFile("data/" + Host(path), bytes);
    }
    void WriteText(const std::string& path, const std::string& text) { folder.WriteFile("data/" + Host(path), text); }
    void WriteModel(const std::string& path, const Forge::ModelSpec& spec, const std::string& texture = "")
    {
        Write(path, Forge::BuildModelFile(spec));
        if (!texture.empty()) {
            std::string shader = path.substr(0, path.size() - 3) + "srf";
            Write(shader, Forge::BuildShaderFile(Forge::SimpleShader(texture)));
        }
    }
    void WriteQuad(const std::string& path, const Rect& r, uint32_t frames = 1, const std::string& texture = "")
    {
        WriteModel(path, QuadModel(r, frames), texture);
    }
    // A solid 8 by 8 texture (after Start: it goes through the engine's writer).
    void WriteColorTexture(const std::string& path, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
    {
        KestrelEngine::Image image;
        image.Create(engine->GetMessageManager(), 8, 8, 32);
        for (uint32_t i = 0; i < 64; ++i) {
            uint8_t* p = image.GetData() + i * 4;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            p[3] = alpha;
        }
        ASSERT_TRUE(KestrelEngine::ImageFileTGA::Save(image, engine->GetFileManager(), "data\\" + path));
    }

    // ---- the engine ----
    void Start(int width = 640, int height = 480)
    {
        TestSupport::SettingsFiles files = TestSupport::SettingsFiles::InInstallFolder("MenuTest", "menutest");
        files.logName = "log";
        KestrelEngine::EngineSettings settings = TestSupport::TestEngineSettings(folder, width, height, files);
        settings.reopenLogPerMessage = true; // every line reaches the file at once
        settings.forceDefaultVideoMode = true;
        settings.forceDefaultFullscreen = true;
        engine = std::make_unique<KestrelEngine::Engine>(settings);
        gui = engine->GetGUIManager();
        gui->SetScreenSize(800.0f, 600.0f);
        texts = gui->GetTextManager();
        fonts = gui->GetFontManager();
        models = engine->GetModelManager();
    }
    // Fonts of the given ids, 0.5 of their size wide per character.
    void LoadPlainFonts(const std::vector<int32_t>& ids, float size = 20.0f)
    {
        std::vector<Forge::FontGlyph> glyphs;
        for (char16_t c = 32; c < 127; ++c)
            glyphs.push_back({c, 0.0f, 0.0f, 1.0f / 16, 1.0f / 16, 0.5f});
        glyphs.push_back({u'\u00A9', 0.0f, 0.0f, 1.0f / 16, 1.0f / 16, 0.5f});
        Write("ui\\fonts\\plain.fnt", Forge::BuildFontFile(glyphs));
        for (int32_t id : ids) {
            KestrelEngine::ShaderDescriptor shader(0);
            KestrelEngine::GUIFont* font = fonts->LoadFont(id, &shader, "data\\ui\\fonts\\plain.fnt");
            ASSERT_NE(font, nullptr);
            font->size = size;
        }
    }

    // One frame of the given length: the engine's begin, the test's update,
    // the engine's drawing.
    void Frame(float seconds = 0.02f)
    {
        Platform::AdvanceManualClock(uint64_t(double(seconds) * 1e9 + 0.5));
        engine->BeginFrame();
        if (onUpdate)
            onUpdate();
        engine->EndFrame(0);
    }
    void Frames(int count, float seconds = 0.02f)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
    // Runs frames until the condition holds; false after the limit.
    bool RunUntil(const std::function<bool()>& condition, int limit = 2000, float seconds = 0.02f)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frame(seconds);
        }
        return condition();
    }

    // The HTML log so far, and the lines it wrote in the warning or error colour.
    std::string Log() const { return folder.ReadFile("log.html"); }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> found;
        const std::string html = Log();
        for (const std::string colour : {"#7F7F7F", "#FF0000"}) {
            const std::string open = "<FONT color=\"" + colour + "\">";
            for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
                const size_t start = at + open.size();
                found.push_back(html.substr(start, html.find("</FONT>", start) - start));
            }
        }
        return found;
    }

    static std::string Host(std::string path)
    {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }

    TempFolder folder;
    std::unique_ptr<Platform::FakeDirectDraw> fakeDraw;
    Platform::FakeDirectInput input;
    std::unique_ptr<Platform::ScopedDirectInputOverride> inputOverride;
    std::unique_ptr<KestrelEngine::Engine> engine;
    KestrelEngine::GUIManager* gui = nullptr;
    KestrelEngine::GUITextManager* texts = nullptr;
    KestrelEngine::GUIFontManager* fonts = nullptr;
    KestrelEngine::ModelManager* models = nullptr;
    std::function<void()> onUpdate;
};

} // namespace MenuTest
