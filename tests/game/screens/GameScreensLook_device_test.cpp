// The logos screen and the in-game display drawn on Mesa from the generated
// data tree: both splash pictures appear in turn over black, and a level's
// display shows its souls and energy bars at their values, the level number
// and the score where the models put them, with a log free of complaints.
// KESTREL_KEEP_PICTURES=<folder> keeps the pictures as BMP files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/logic/GameData.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/GUIGameLogicProgress.h"
#include "game/screens/GUIGameLogicWindow.h"
#include "game/screens/GUILogosWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/screens/HudFixture.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
using namespace Vorlane;
using GameFramework::WindowAction;

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;

class GameScreensLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        const std::string install = Platform::GetExecutableFolder();
        ASSERT_TRUE(std::filesystem::exists(Platform::HostPathFor(install) + "/data/pack0.pak"));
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
    }
    void TearDown() override
    {
        update = nullptr;
        engine.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    // The game's font list, read as the game base reads it.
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
        if (update)
            update();
        engine->EndFrame(0);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Capture(const std::string& name, Image& picture)
    {
        engine->GetScreenCapture()->CaptureWindow(&picture);
        if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
            ImageFile::Save(picture, engine->GetFileManager(), Platform::ToWindowsPath(keep) + "\\" + name + ".bmp");
    }
    // Red + green + blue at a GUI point; the picture's rows run bottom up.
    static int Brightness(const Image& picture, float x, float y)
    {
        const uint8_t* p = picture.GetPixels() + (size_t(int(y)) * WIDTH + size_t(int(x))) * 3;
        return int(p[0]) + int(p[1]) + int(p[2]);
    }
    static int MeanBrightness(const Image& picture)
    {
        long total = 0;
        for (int y = 0; y < HEIGHT; y += 8)
            for (int x = 0; x < WIDTH; x += 8)
                total += Brightness(picture, float(x), float(y));
        return int(total / ((WIDTH / 8) * (HEIGHT / 8)));
    }
    // How many pixels of the rectangle differ clearly from its first row.
    static int Marks(const Image& picture, const MenuTest::Rect& r)
    {
        int count = 0;
        for (int y = int(r.y0) + 1; y < int(r.y1); ++y)
            for (int x = int(r.x0); x < int(r.x1); ++x)
                if (std::abs(Brightness(picture, float(x), float(y)) - Brightness(picture, float(x), r.y0)) > 120)
                    ++count;
        return count;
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
    std::unique_ptr<Engine> engine;
    std::function<void()> update;
};

TEST_F(GameScreensLook, TheLogosShowBothPicturesInTurnOverBlack)
{
    GUILogosWindow logos(engine.get());
    ASSERT_NE(logos.GetFirstSplash(), nullptr);
    ASSERT_NE(logos.GetSecondSplash(), nullptr);
    int done = 0;
    update = [&] {
        logos.Update();
        if (logos.action == WindowAction::Done)
            ++done;
    };
    logos.Show();
    Frame();
    Image black, publisher, between, studio;
    Capture("logos_start", black);
    Frames(100); // 2 s: the second picture held
    Capture("logos_publisher", publisher);
    Frames(100); // 4 s: between the two, black
    Capture("logos_between", between);
    Frames(150); // 7 s: the first picture held
    Capture("logos_studio", studio);
    EXPECT_LT(MeanBrightness(black), 10);
    EXPECT_LT(MeanBrightness(between), 10);
    EXPECT_GT(MeanBrightness(publisher), 60);
    EXPECT_GT(MeanBrightness(studio), 60);
    // The publisher's golden ring crosses the screen's middle column above
    // the centre; the studio's dark body lies on it.
    EXPECT_GT(Brightness(publisher, 400, 450), 400);
    EXPECT_LT(Brightness(studio, 400, 330), Brightness(studio, 400, 420));
    Frames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameScreensLook, TheDisplayShowsBarsLevelAndScoreWhereTheModelsPutThem)
{
    LoadFonts();
    for (const char* group : {"common", "game_logic", "statistics"})
        engine->GetGUIManager()->GetTextManager()->LoadTextFile(std::string("ui\\texts\\en\\") + group + ".ini");
    GameData data(engine.get(), "en");
    data.Load();
    HudTest::GameVariables variables(engine->GetConfig());
    ProfileManager profiles(engine->GetMessageManager(), engine->GetFileManager(), nullptr, user.Win("user"));
    profiles.SelectProfile(profiles.GetOrCreateProfile(u"Ann"), false);
    profiles.GetCurrentProfile()->SetScore(98765);
    GUIMenuWindowManager manager(nullptr);
    {
        GUIGameLogicWindow hud(engine.get(), &profiles, &data, &manager);
        HudTest::TestLevel level(engine.get(), &data, 1, 2, 40, 100, false);
        level.board->soulsCollected = 20;
        level.board->timeLeft = 30.0f;
        update = [&] { hud.Update(); };
        level.ShowOn(hud);
        Frames(600); // the bars settle at 0.5 and 0.3
        EXPECT_NEAR(hud.GetManaBar()->GetValue(), 0.5f, 0.001f);
        EXPECT_NEAR(hud.GetEnergyBar()->GetValue(), 0.3f, 0.001f);
        Image picture;
        Capture("game_logic", picture);

        // The fills: lit below their value's height, dark above it.
        const HudTest::Rect mana = HudTest::MANA_FILL, energy = HudTest::ENERGY_FILL;
        const float manaTop = mana.y0 + 0.5f * (mana.y1 - mana.y0);
        const float energyTop = energy.y0 + 0.3f * (energy.y1 - energy.y0);
        const float manaX = 0.5f * (mana.x0 + mana.x1), energyX = 0.5f * (energy.x0 + energy.x1);
        EXPECT_GT(Brightness(picture, manaX, manaTop - 20), Brightness(picture, manaX, manaTop + 20) + 60);
        EXPECT_GT(Brightness(picture, energyX, energyTop - 20), Brightness(picture, energyX, energyTop + 20) + 60);
        // The level number and the score are drawn in their text areas.
        EXPECT_GT(Marks(picture, HudTest::LEVEL_TEXT), 30);
        EXPECT_GT(Marks(picture, HudTest::SCORE_TEXT), 60);
        update = nullptr;
    }
    EXPECT_EQ(Complaints(), "");
}

} // namespace
