// The level-complete screen, the in-game menu, the game-over dialog, the
// options, the high scores and the continue question drawn on Mesa from the
// generated data tree. Each picture is saved as a PNG beside the test and
// must show light text inside its frame; the log stays free of complaints.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ShaderDescriptor.h"
#include "framework/HighScoresTable.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/GameData.h"
#include "game/logic/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/GUIBackgroundWindow.h"
#include "game/screens/GUIContinueGameLogicWindow.h"
#include "game/screens/GUIGameLogicMenuWindow.h"
#include "game/screens/GUIGameOverWindow.h"
#include "game/screens/GUIHighScoresWindow.h"
#include "game/screens/GUILevelCompleteWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/screens/GUIOptionsWindow.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
using namespace Vorlane;
namespace fs = std::filesystem;

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;

// An RGB picture in stored (uncompressed) deflate blocks.
class PngWriter {
public:
    static void Save(const ScreenCapture::Bitmap& bitmap, const fs::path& path)
    {
        std::vector<uint8_t> rows;
        for (uint32_t y = 0; y < bitmap.height; ++y) {
            rows.push_back(0);
            for (uint32_t x = 0; x < bitmap.width; ++x) {
                const uint8_t* p = bitmap.pixels.data() + (size_t(y) * bitmap.width + x) * 4;
                rows.insert(rows.end(), {p[2], p[1], p[0]});
            }
        }
        std::vector<uint8_t> deflate = {0x78, 0x01};
        for (size_t at = 0; at < rows.size();) {
            const size_t n = std::min<size_t>(0xFFFF, rows.size() - at);
            const bool last = at + n == rows.size();
            deflate.insert(deflate.end(),
                           {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
            deflate.insert(deflate.end(), rows.begin() + long(at), rows.begin() + long(at + n));
            at += n;
        }
        uint32_t s1 = 1, s2 = 0;
        for (uint8_t v : rows) {
            s1 = (s1 + v) % 65521;
            s2 = (s2 + s1) % 65521;
        }
        Put32(deflate, (s2 << 16) | s1);
        std::vector<uint8_t> header;
        Put32(header, bitmap.width);
        Put32(header, bitmap.height);
        header.insert(header.end(), {8, 2, 0, 0, 0});
        std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Chunk(file, "IHDR", header);
        Chunk(file, "IDAT", deflate);
        Chunk(file, "IEND", {});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    }

private:
    static void Put32(std::vector<uint8_t>& out, uint32_t v)
    {
        out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    static void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
    {
        Put32(out, uint32_t(body.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        uint32_t crc = 0xFFFFFFFFu;
        for (uint8_t v : typed) {
            crc ^= v;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        out.insert(out.end(), typed.begin(), typed.end());
        Put32(out, ~crc);
    }
};

class DialogScreensLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        install = Platform::GetExecutableFolder();
        ASSERT_TRUE(fs::exists(Platform::HostPathFor(install) + "/data/pack0.pak")) << "the build writes the data";
        EngineSettings settings;
        settings.title = "Vorlane";
        settings.version = 100;
        settings.installPath = install;
        settings.applicationName = "vorlane";
        settings.logFolder = user.Win();
        settings.logName = "vorlane";
        settings.configFolder = user.Win();
        settings.packFolder = "Data";
        settings.forceDefaultVideoMode = true;
        settings.defaultVideoMode = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x32";
        settings.forceDefaultFullscreen = true;
        settings.defaultFullscreen = false;
        engine = std::make_unique<Engine>(settings);
        engine->GetMessageManager()->ClearRecords();
        engine->GetGUIManager()->SetScreenSize(800.0f, 600.0f);
        LoadFonts();
        for (const char* group : {"common", "game_logic", "game_logic_menu", "game_logic_exit", "game_logic_pause",
                                  "level_complete", "game_over", "options", "high_scores", "continue_game_logic"})
            engine->GetGUIManager()->GetTextManager()->LoadTextFile(std::string("ui\\texts\\en\\") + group + ".ini");
        data = std::make_unique<GameData>(engine.get(), "en");
        data->Load();
        levels = std::make_unique<LevelManager>(engine.get());
        if (levels->GetStageCount() == 0)
            levels->Load();
        profiles = std::make_unique<ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(), nullptr,
                                                    user.Win("user"));
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Ann"), true);
        sounds = std::make_unique<GameFramework::SoundPlayer>(engine.get(), 0.8f, 0.6f);
        background = std::make_unique<GUIBackgroundWindow>(engine.get(), nullptr, levels.get(), profiles.get(), "en");
        manager = std::make_unique<GUIMenuWindowManager>(background.get());
        background->Start();
        ASSERT_TRUE(RunUntil([this] { return background->IsReadyForLoading(); }));
        background->SetGameData(data.get());
        ASSERT_TRUE(RunUntil([this] { return background->GetOpeningState() == GUIBackgroundWindow::PLATE_CLOSED; }));
        Frames(30);
    }
    void TearDown() override
    {
        update = nullptr;
        manager.reset();
        background.reset();
        sounds.reset();
        profiles.reset();
        levels.reset();
        data.reset();
        engine.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    void LoadFonts()
    {
        std::unique_ptr<FileTextual> list(engine->GetFileManager()->OpenTextual("data\\ui\\fonts\\en.ini", false));
        const int32_t count = list->ReadInt();
        list->ReadInt();
        for (int32_t id = 0; id < count; ++id) {
            std::string file, diffuse, opacity;
            list->ReadWord(file, false);
            list->ReadWord(diffuse, false);
            list->ReadWord(opacity, false);
            const float size = list->ReadFloat();
            const float space = list->ReadFloat();
            const float spacing = list->ReadFloat();
            const bool lowerCase = list->ReadBool();
            const bool fixed = list->ReadBool();
            ShaderDescriptor shader;
            MakeSpriteShaderDescriptor(shader, 1, 1, diffuse, opacity, true);
            GUIFont* font = engine->GetGUIManager()->GetFontManager()->LoadFont(id, &shader, file);
            ASSERT_NE(font, nullptr) << file;
            font->size = size;
            font->spaceWidthFactor = space;
            font->spacingFactor = spacing;
            font->monospace = fixed;
            if (lowerCase)
                font->AddLowerCaseAliases();
        }
    }
    void Frame()
    {
        Platform::AdvanceManualClockMs(20);
        engine->BeginFrame();
        background->Update();
        manager->Update();
        if (update)
            update();
        engine->EndFrame(0);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    bool RunUntil(const std::function<bool()>& condition, int limit = 3000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    // Saves the picture and counts light pixels in a GUI rectangle (y up).
    int Shoot(const std::string& name, float x0, float y0, float x1, float y1)
    {
        ScreenCapture::Bitmap bitmap;
        EXPECT_TRUE(engine->GetScreenCapture()->GrabWindow(bitmap));
        if (bitmap.width != uint32_t(WIDTH))
            return 0;
        PngWriter::Save(bitmap, fs::path(Platform::HostPathFor(install)) / (name + ".png"));
        int light = 0;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                const uint8_t* p = bitmap.pixels.data() + (size_t(HEIGHT - 1 - y) * WIDTH + size_t(x)) * 4;
                light += int(p[0]) + p[1] + p[2] > 600 ? 1 : 0;
            }
        return light;
    }
    template <class Screen>
    void ShowUntilSettled(Screen& screen)
    {
        ASSERT_TRUE(RunUntil([&] { return screen.GetFade() > 0.9999f; }));
        Frames(60);
    }
    std::string Complaints() const
    {
        std::string text;
        MessageManager* log = engine->GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            if (log->GetRecord(i).type >= MessageType::Warning)
                text += log->GetRecord(i).text + "\n";
        return text;
    }

    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput{&input};
    TempFolder user;
    std::string install;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameData> data;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<ProfileManager> profiles;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    std::unique_ptr<GUIBackgroundWindow> background;
    std::unique_ptr<GUIMenuWindowManager> manager;
    std::function<void()> update;
};

TEST_F(DialogScreensLook, InGameScreensAreReadable)
{
    background->HideForGame();
    ASSERT_TRUE(RunUntil([&] { return background->IsCaptionPlateClosed(); }));
    GUIWindow* parent = background->GetMenuParentWindow();

    GUILevelCompleteWindow complete(engine.get(), data.get(), sounds.get(), levels.get(), profiles.get(), manager.get(),
                                    parent);
    update = [&] {
        if (manager->energyCountStarted && manager->capturedEnergy < 0.0001f)
            manager->capturedEnergy = 0.5f;
        complete.Update();
    };
    complete.energyBonusMax = 400;
    complete.Show(GameFramework::LevelPosition(0, 1), 30.0f);
    ShowUntilSettled(complete);
    Frames(150);
    EXPECT_GT(Shoot("dialogs_level_complete", 150, 100, 650, 500), 200);
    // As the continue button does; the flow hides the screen once it has closed.
    complete.SetOpen(false);

    GUIGameLogicMenuWindow menu(engine.get(), sounds.get(), profiles.get(), data.get(), manager.get(), parent);
    update = [&] {
        complete.Update();
        menu.Update();
    };
    ASSERT_TRUE(RunUntil([&] { return !complete.GetFrameWindow()->IsVisible(); }));
    complete.Hide();
    // The next level hides the menu scene again.
    background->HideForGame();
    ASSERT_TRUE(RunUntil([&] { return background->IsCaptionPlateClosed(); }));
    menu.Show();
    ShowUntilSettled(menu);
    EXPECT_GT(Shoot("dialogs_game_menu", 150, 100, 650, 500), 200);
    menu.Hide();

    GUIGameOverWindow over(engine.get(), sounds.get(), data.get(), manager.get(), parent);
    update = [&] {
        menu.Update();
        over.Update();
    };
    ASSERT_TRUE(RunUntil([&] { return !menu.GetFrameWindow()->IsVisible(); }));
    // A later level is lost.
    background->HideForGame();
    ASSERT_TRUE(RunUntil([&] { return background->IsCaptionPlateClosed(); }));
    over.Show();
    ShowUntilSettled(over);
    EXPECT_GT(Shoot("dialogs_game_over", 200, 150, 600, 450), 100);
    EXPECT_EQ(Complaints(), "");
}

TEST_F(DialogScreensLook, MenuScreensAreReadable)
{
    GUIWindow* parent = background->GetMenuParentWindow();
    GUIOptionsWindow options(engine.get(), sounds.get(), profiles.get(), data.get(), manager.get(), parent,
                             background.get());
    update = [&] { options.Update(); };
    options.Show();
    ShowUntilSettled(options);
    EXPECT_GT(Shoot("dialogs_options", 150, 100, 650, 500), 200);
    options.Hide();

    GameFramework::HighScoresTable table(engine.get(), 10, user.Win("user"));
    for (int i = 0; i < 7; ++i)
        table.AddEntry(u"Player " + std::u16string(1, char16_t(u'A' + i)), 0, 1200 - 150 * i);
    GameFramework::HighScoreEntry* added = table.AddEntry(u"Ann", 0, 800);
    GUIHighScoresWindow scores(engine.get(), profiles.get(), sounds.get(), &table, data.get(), manager.get(), parent,
                               background.get());
    update = [&] {
        options.Update();
        scores.Update();
    };
    scores.Show(GUIHighScoresWindow::MODE_GAME_OVER, added);
    ShowUntilSettled(scores);
    EXPECT_GT(Shoot("dialogs_high_scores", 280, 160, 540, 380), 200);
    scores.Hide();

    profiles->GetCurrentProfile()->SetCurrentPosition({1, 2});
    profiles->GetCurrentProfile()->SetScore(4321);
    GUIContinueGameLogicWindow ask(engine.get(), sounds.get(), data.get(), profiles.get(), manager.get(), parent,
                                   background.get());
    update = [&] {
        scores.Update();
        ask.Update();
    };
    ask.Show();
    ShowUntilSettled(ask);
    EXPECT_GT(Shoot("dialogs_continue", 150, 100, 650, 500), 200);
    EXPECT_EQ(Complaints(), "");
}

} // namespace
