// The game's screens drawn on Mesa over the generated data pack beside the
// test program: an Engine on the OpenGL backing, the manual clock, silent
// sound and scripted input, the game's fonts and texts, its data keeper and,
// for the menu screens, the level lists, the profiles, the menu background
// and its manager. Pictures of the window are read back through the shared
// BMP reader and asked about in the 800 by 600 GUI space the screens are laid
// out in (y up). KESTREL_KEEP_PICTURES=<folder> keeps each as <name>.bmp.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"
#include "support/FontList.h"
#include "support/Picture.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"

namespace LookTest {

using TestSupport::Pixel;

constexpr float GUI_WIDTH = 800.0f;
constexpr float GUI_HEIGHT = 600.0f;

// A rectangle of the GUI space, lower-left to upper-right (y up).
struct Region {
    float x0, y0, x1, y1;
};
// From any rectangle laid out the same way (the fixtures' Rect).
template <class Rect>
Region RegionOf(const Rect& r)
{
    return Region{r.x0, r.y0, r.x1, r.y1};
}

inline int Sum(const Pixel& p)
{
    return p.r + p.g + p.b;
}
// How far apart two colours lie, summed over the channels.
inline int Difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A picture of the window, asked about at GUI points.
class Shot : public TestSupport::Picture {
public:
    explicit Shot(const std::string& hostPath) : Picture(hostPath) { }

    // Black where the picture could not be read, so a failed capture fails
    // the checks rather than reading past the bytes.
    Pixel AtGui(float x, float y) const
    {
        if (!ok)
            return Pixel{};
        const int px = std::clamp(int(x * (float(width) / GUI_WIDTH)), 0, width - 1);
        const int py = std::clamp(int(y * (float(height) / GUI_HEIGHT)), 0, height - 1);
        return At(px, height - 1 - py);
    }
    int Brightness(float x, float y) const { return Sum(AtGui(x, y)); }
    // How far the point stands out from the backdrop point beside it.
    int Contrast(float x, float y, float backdropX, float backdropY) const
    {
        return Difference(AtGui(x, y), AtGui(backdropX, backdropY));
    }
    // Points of the region, step apart, that pass the test.
    template <typename F>
    int Count(const Region& r, F&& test, float step = 1.0f) const
    {
        int n = 0;
        for (float y = r.y0; y < r.y1; y += step)
            for (float x = r.x0; x < r.x1; x += step)
                n += test(AtGui(x, y)) ? 1 : 0;
        return n;
    }
    // Light text on a dark ground: points brighter than the threshold.
    int Light(const Region& r, int threshold, float step = 1.0f) const
    {
        return Count(
            r, [threshold](const Pixel& p) { return Sum(p) > threshold; }, step);
    }
    // Marks drawn over a plain area: points above the region's lowest row
    // whose brightness differs from that row's in their column by more than
    // the threshold.
    int Marks(const Region& r, int threshold) const
    {
        int n = 0;
        for (float y = float(int(r.y0) + 1); y < float(int(r.y1)); y += 1.0f)
            for (float x = float(int(r.x0)); x < float(int(r.x1)); x += 1.0f)
                n += std::abs(Brightness(x, y) - Brightness(x, float(int(r.y0)))) > threshold ? 1 : 0;
        return n;
    }
    // The brightness averaged over the whole space, sampled step apart.
    int MeanBrightness(float step = 8.0f) const
    {
        long total = 0, n = 0;
        for (float y = 0; y < GUI_HEIGHT; y += step)
            for (float x = 0; x < GUI_WIDTH; x += step, ++n)
                total += Brightness(x, y);
        return n ? int(total / n) : 0;
    }
};

// The window's last presented picture, written as <name>.bmp into the
// folder and read back (and kept where KESTREL_KEEP_PICTURES says).
inline Shot Capture(KestrelEngine::Engine* engine, const TempFolder& folder, const std::string& name)
{
    KestrelEngine::Image image;
    engine->GetScreenCapture()->CaptureWindow(&image);
    const std::string file = name + ".bmp";
    KestrelEngine::ImageFile::Save(image, engine->GetFileManager(), folder.Win(file));
    if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
        KestrelEngine::ImageFile::Save(image, engine->GetFileManager(), Platform::ToWindowsPath(keep) + "\\" + file);
    Shot shot(folder.Host(file));
    EXPECT_TRUE(shot.ok) << name << ": the window's picture could not be read";
    return shot;
}

// The lines an HTML log wrote in the warning or the error colour.
inline std::vector<std::string> LoggedComplaints(const std::string& html)
{
    std::vector<std::string> found;
    for (const std::string colour : {"#7F7F7F", "#FF0000"}) {
        const std::string open = "<FONT color=\"" + colour + "\">";
        for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
            const size_t start = at + open.size();
            found.push_back(html.substr(start, html.find("</FONT>", start) - start));
        }
    }
    return found;
}

class LookRig {
public:
    LookRig() = default;
    ~LookRig() { Stop(); }
    LookRig(const LookRig&) = delete;
    LookRig& operator=(const LookRig&) = delete;

    // The engine over the data pack beside the program, in a window of the
    // size; the GUI space is 800 by 600 whatever the window, as in the game.
    void Start(std::uint32_t width = 800, std::uint32_t height = 600)
    {
        const std::string install = Platform::GetExecutableFolder();
        ASSERT_TRUE(std::filesystem::exists(Platform::HostPathFor(install) + "/data/pack0.pak"))
            << "the build writes the data";
        KestrelEngine::EngineSettings settings = TestSupport::TestEngineSettings(user, width, height);
        settings.title = "Vorlane";
        settings.version = 100;
        settings.installPath = install;
        settings.packFolder = "Data";
        // Tests register variables on their own stack; nothing reads them at the end.
        settings.saveConfig = false;
        settings.reopenLogPerMessage = true; // the log file is whole when read
        settings.forceDefaultVideoMode = true;
        settings.forceDefaultFullscreen = true;
        engine = std::make_unique<KestrelEngine::Engine>(settings);
        engine->GetMessageManager()->ClearRecords();
        engine->GetGUIManager()->SetScreenSize(GUI_WIDTH, GUI_HEIGHT);
    }
    // Everything built, in reverse; the log file stays to be read.
    void Stop()
    {
        update = nullptr;
        manager.reset();
        background.reset();
        profiles.reset();
        levels.reset();
        data.reset();
        engine.reset();
    }

    // The language's font list, read as the game base reads it.
    void LoadFonts(const std::string& language = "en")
    {
        using namespace KestrelEngine;
        std::vector<FontListEntry> entries;
        ASSERT_TRUE(ReadFontList(*engine->GetFileManager(), language, entries)) << language;
        for (size_t id = 0; id < entries.size(); ++id) {
            const FontListEntry& entry = entries[id];
            ShaderDescriptor shader;
            MakeFontShader(shader, entry);
            GUIFont* font =
                engine->GetGUIManager()->GetFontManager()->LoadFont(static_cast<int32_t>(id), &shader, entry.file);
            ASSERT_NE(font, nullptr) << entry.file;
            font->monospace = entry.fixed;
            ApplyFontEntry(*font, entry);
        }
    }
    // ui\texts\<language>\<group>.ini for each group.
    void LoadTexts(const std::vector<std::string>& groups, const std::string& language = "en")
    {
        for (const std::string& group : groups)
            engine->GetGUIManager()->GetTextManager()->LoadTextFile("ui\\texts\\" + language + "\\" + group + ".ini");
    }
    // The game data keeper; load false leaves the loading to the test.
    Vorlane::GameData* MakeGameData(const std::string& language = "en", bool load = true)
    {
        data = std::make_unique<Vorlane::GameData>(engine.get(), language);
        if (load)
            data->Load();
        return data.get();
    }
    Vorlane::LevelManager* LoadLevels()
    {
        levels = std::make_unique<Vorlane::LevelManager>(engine.get());
        if (levels->GetStageCount() == 0)
            levels->Load();
        return levels.get();
    }
    // Profiles in the user folder, each made and selected in turn: the last
    // one is current.
    Vorlane::ProfileManager* MakeProfiles(const std::vector<std::u16string>& names)
    {
        profiles = std::make_unique<Vorlane::ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(),
                                                             nullptr, user.Win("profiles"));
        for (const std::u16string& name : names)
            profiles->SelectProfile(profiles->GetOrCreateProfile(name), true);
        return profiles.get();
    }

    // The menu background (over the level lists and profiles made so far)
    // and its manager, run until the background is ready for loading.
    void BeginOpening(int limit = 3000)
    {
        background =
            std::make_unique<Vorlane::GUIBackgroundWindow>(engine.get(), nullptr, levels.get(), profiles.get(), "en");
        manager = std::make_unique<Vorlane::GUIMenuWindowManager>(background.get());
        background->Start();
        ASSERT_TRUE(RunUntil([this] { return background->IsReadyForLoading(); }, limit));
    }
    // The loaded data handed over; runs until the caption plate has closed.
    void EndOpening(int limit = 3000)
    {
        background->SetGameData(data.get());
        ASSERT_TRUE(RunUntil(
            [this] { return background->GetOpeningState() == Vorlane::GUIBackgroundWindow::PLATE_CLOSED; }, limit));
    }
    // The whole opening, and the menus settled after it.
    void OpenMenus()
    {
        ASSERT_NO_FATAL_FAILURE(BeginOpening());
        ASSERT_NO_FATAL_FAILURE(EndOpening());
        Frames(30);
    }

    // One frame of the given length: the engine's begin, the menus (when
    // open) and the test's update, the engine's drawing.
    void Frame(std::uint64_t milliseconds = 20)
    {
        Platform::AdvanceManualClockMs(milliseconds);
        engine->BeginFrame();
        if (background)
            background->Update();
        if (manager)
            manager->Update();
        if (update)
            update();
        engine->EndFrame(0);
    }
    void Frames(int count, std::uint64_t milliseconds = 20)
    {
        for (int i = 0; i < count; ++i)
            Frame(milliseconds);
    }
    // Frames until the condition holds; false after the limit.
    bool RunUntil(const std::function<bool()>& condition, int limit = 3000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }

    Shot Capture(const std::string& name) const { return LookTest::Capture(engine.get(), user, name); }
    // Records of at least warning level since the start, one a line.
    std::string Complaints() const
    {
        std::string text;
        const KestrelEngine::MessageManager* log = engine->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).type >= KestrelEngine::MessageType::Warning)
                text += log->GetRecord(i).text + "\n";
        return text;
    }
    // The log file's warnings and errors, the engine's start and end
    // included (after Stop).
    std::vector<std::string> LogFileComplaints() const { return LoggedComplaints(user.ReadFile("user/vorlane.html")); }

private:
    // Set first and restored last, around everything else.
    struct Quiet {
        Quiet()
        {
            Platform::UseManualClock(1000ull * 1000000000ull);
            Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        }
        ~Quiet()
        {
            Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
            Platform::UseRealClock();
        }
    } quiet;
    Platform::FakeDirectInput fakeInput;
    Platform::ScopedDirectInputOverride useFakeInput{&fakeInput};

public:
    TempFolder user;
    std::unique_ptr<KestrelEngine::Engine> engine;
    std::unique_ptr<Vorlane::GameData> data;
    std::unique_ptr<Vorlane::LevelManager> levels;
    std::unique_ptr<Vorlane::ProfileManager> profiles;
    std::unique_ptr<Vorlane::GUIBackgroundWindow> background;
    std::unique_ptr<Vorlane::GUIMenuWindowManager> manager;
    // Runs every frame after the menus.
    std::function<void()> update;
};

} // namespace LookTest
