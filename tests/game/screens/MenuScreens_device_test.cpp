// The campaign map, the main menu and the profile list drawn on Mesa from the
// generated data tree, as the player sees them: every reached node and the
// preview wave are on screen, the labels are drawn, and nothing of the data
// makes the log complain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/logic/GameData.h"
#include "game/logic/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/GUIBackgroundWindow.h"
#include "engine/gui/GUIEditBox.h"
#include "game/screens/GUIDeleteProfileWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUIMapElement.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/screens/GUIProfileNameConflictWindow.h"
#include "game/screens/GUIProfilesWindow.h"
#include "game/screens/GUIRelaxWindow.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
using namespace Vorlane;

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;

class MenuScreensLook : public ::testing::Test {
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
        LoadFonts();
        for (const char* group : {"common", "start_game", "main_menu", "profiles", "welcome", "new_profile",
                                  "delete_profile", "profile_name_conflict", "introduction", "relax"})
            engine->GetGUIManager()->GetTextManager()->LoadTextFile(std::string("ui\\texts\\en\\") + group + ".ini");

        data = std::make_unique<GameData>(engine.get(), "en");
        data->Load();
        levels = std::make_unique<LevelManager>(engine.get());
        if (levels->GetStageCount() == 0)
            levels->Load();
        profiles = std::make_unique<ProfileManager>(engine->GetMessageManager(), engine->GetFileManager(), nullptr,
                                                    user.Win("user"));
        for (const char16_t* name : {u"Bob", u"Cid", u"Ann"})
            profiles->SelectProfile(profiles->GetOrCreateProfile(name), true);
        profiles->GetCurrentProfile()->SetFurthestPosition({1, 1});
        profiles->GetCurrentProfile()->SetCurrentPosition({0, 2});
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
        profiles.reset();
        levels.reset();
        data.reset();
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
    void Capture(const std::string& name, Image& picture)
    {
        engine->GetScreenCapture()->CaptureWindow(&picture);
        if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES"))
            ImageFile::Save(picture, engine->GetFileManager(), Platform::ToWindowsPath(keep) + "\\" + name + ".bmp");
    }
    // The picture's colour at a GUI point; both keep their rows bottom up.
    static const uint8_t* At(const Image& picture, float x, float y)
    {
        const int px = int(x * WIDTH / 800.0f);
        const int py = int(y * HEIGHT / 600.0f);
        return picture.GetPixels() + (size_t(py) * WIDTH + size_t(px)) * 3;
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
    std::unique_ptr<GameData> data;
    std::unique_ptr<LevelManager> levels;
    std::unique_ptr<ProfileManager> profiles;
    std::unique_ptr<GUIBackgroundWindow> background;
    std::unique_ptr<GUIMenuWindowManager> manager;
    std::function<void()> update;
};

TEST_F(MenuScreensLook, TheMapShowsTheReachedNodesAndTheWayAhead)
{
    GUIStartGameLogicWindow map(engine.get(), nullptr, data.get(), manager.get(), levels.get(), profiles.get(),
                                background->GetMenuParentWindow(), background.get());
    ASSERT_EQ(map.GetNodes().size(), size_t(levels->GetTotalLevelCount()));
    EXPECT_TRUE(map.IsPreviewAllowed());
    update = [&] { map.Update(); };
    map.Show(GUIStartGameLogicWindow::MODE_INTERACTIVE);
    ASSERT_TRUE(RunUntil([&] { return map.GetFade() > 0.9999f; }));
    Frames(12);
    Image picture;
    Capture("map", picture);

    // Reached nodes (and the first previewed ones) stand out from the window
    // behind them; nodes past the next stage's first are not drawn.
    const std::vector<GUIMapElement*>& nodes = map.GetNodes();
    auto contrast = [&](const GUIMapElement* node) {
        const Matrix4& m = node->GetPlacement();
        const uint8_t* centre = At(picture, m[3], m[7]);
        const uint8_t* beside = At(picture, m[3], m[7] + 40.0f);
        return std::abs(int(centre[0]) - beside[0]) + std::abs(int(centre[1]) - beside[1]) +
               std::abs(int(centre[2]) - beside[2]);
    };
    for (size_t i = 0; i <= 5; ++i)
        EXPECT_GT(contrast(nodes[i]), 60) << "node " << i << " is not drawn";
    EXPECT_LT(contrast(nodes[10]), 20) << "a node of the last stage shows";
    EXPECT_EQ(Complaints(), "");
}

TEST_F(MenuScreensLook, TheMainMenuAndTheProfileListAreDrawn)
{
    GUIMainMenuWindow menu(engine.get(), nullptr, data.get(), profiles.get(), manager.get(),
                           background->GetMenuParentWindow(), background.get());
    update = [&] { menu.Update(); };
    menu.Show();
    ASSERT_TRUE(RunUntil([&] { return menu.GetFade() > 0.9999f && menu.GetLabelAlpha() > 0.9999f; }));
    Frames(60);
    Image menuPicture;
    Capture("main_menu", menuPicture);

    GUIProfilesWindow list(engine.get(), nullptr, profiles.get(), data.get(), manager.get(),
                           background->GetMenuParentWindow(), background.get());
    update = [&] {
        menu.Update();
        list.Update();
    };
    menu.Hide();
    list.Show();
    ASSERT_TRUE(RunUntil([&] { return list.GetFade() > 0.9999f; }));
    Frames(60);
    Image picture;
    Capture("profiles", picture);
    // Three rows of names: light text on the list area's dark panel.
    int bright = 0;
    for (float y = 365; y < 400; y += 1.0f)
        for (float x = 260; x < 460; x += 1.0f) {
            const uint8_t* p = At(picture, x, y);
            bright += int(p[0]) + p[1] + p[2] > 400;
        }
    EXPECT_GT(bright, 20) << "the current profile's row shows no name";
    EXPECT_EQ(Complaints(), "");
}

// The dialogs one after another: each shows its texts inside its frame.
TEST_F(MenuScreensLook, TheDialogsShowTheirTexts)
{
    GUIWelcomeWindow welcome(engine.get(), nullptr, profiles.get(), data.get(), manager.get(),
                             background->GetMenuParentWindow());
    GUIDeleteProfileWindow remove(engine.get(), nullptr, profiles.get(), data.get(), manager.get(),
                                  background->GetMenuParentWindow(), background.get());
    GUIProfileNameConflictWindow conflict(engine.get(), nullptr, data.get(), manager.get(),
                                          background->GetMenuParentWindow(), background.get());
    GUIIntroductionWindow intro(engine.get(), nullptr, data.get(), manager.get(), background->GetMenuParentWindow());
    GUIRelaxWindow relax(engine.get(), profiles.get(), nullptr, data.get(), manager.get(),
                         background->GetMenuParentWindow());
    update = [&] {
        welcome.Update();
        remove.Update();
        conflict.Update();
        intro.Update();
        relax.Update();
    };
    struct Step {
        const char* name;
        GUIMenuWindow* window;
        std::function<void()> show, hide;
    } steps[] = {
        {"welcome", &welcome,
         [&] {
             welcome.Show();
             welcome.GetNameEntry()->SetText(u"Ann Lee");
         },
         [&] { welcome.Hide(); }},
        {"delete", &remove, [&] { remove.Show(u"Ann"); }, [&] { remove.Hide(); }},
        {"conflict", &conflict, [&] { conflict.Show(3); }, [&] { conflict.Hide(); }},
        {"introduction", &intro, [&] { intro.Show(); }, [&] { intro.Hide(); }},
        {"relax", &relax, [&] { relax.Show(); }, [&] { relax.Hide(); }},
    };
    for (Step& step : steps) {
        step.show();
        ASSERT_TRUE(RunUntil([&] { return step.window->GetFade() > 0.9999f; })) << step.name;
        Frames(40);
        Image picture;
        Capture(step.name, picture);
        // Light text on the dark window in the band of the body lines.
        int bright = 0;
        for (float y = 260; y < 400; y += 2.0f)
            for (float x = 250; x < 550; x += 2.0f) {
                const uint8_t* p = At(picture, x, y);
                bright += int(p[0]) + p[1] + p[2] > 500;
            }
        EXPECT_GT(bright, 10) << step.name << " shows no text";
        step.hide();
        ASSERT_TRUE(RunUntil([&] { return !step.window->GetFrameWindow()->IsVisible(); })) << step.name;
    }
    EXPECT_EQ(Complaints(), "");
}

} // namespace
