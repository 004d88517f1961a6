// The menu background over the generated sample data on Mesa: the opening
// runs through with the real game data loaded, and a small dialog with one
// button opens on it. The picture (saved as menu_background.png beside the
// test) shows the frame round the screen, the title, the dialog's frame, its
// button and the typed title on the caption plate where the models put them;
// the log holds no warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "support/TempFolder.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/logic/GameData.h"
#include "game/screens/GUIBackgroundWindow.h"
#include "game/screens/GUIControl.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "tools/GUITextPrinter.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;

struct Pixel {
    int r = 0, g = 0, b = 0;
};

// The window's picture, x from the left and y from the top.
struct Picture {
    ScreenCapture::Bitmap bitmap;
    Pixel At(int x, int y) const
    {
        const uint8_t* p = bitmap.pixels.data() + (size_t(y) * bitmap.width + size_t(x)) * 4;
        return {p[2], p[1], p[0]};
    }
    // Of a GUI point (y upward).
    Pixel AtGui(float x, float y) const
    {
        return At(int(x * float(bitmap.width) / 800.0f),
                  int(bitmap.height) - 1 - int(y * float(bitmap.height) / 600.0f));
    }
    // How many pixels of a GUI rectangle pass the test.
    template <typename F>
    int Count(float x0, float y0, float x1, float y1, F&& test) const
    {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f)
            for (float x = x0; x < x1; x += 1.0f)
                n += test(AtGui(x, y)) ? 1 : 0;
        return n;
    }
};

uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// An uncompressed PNG (stored deflate blocks), for a person to look at.
void SavePng(const Picture& picture, const fs::path& path)
{
    const uint32_t w = picture.bitmap.width, h = picture.bitmap.height;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < w; ++x) {
            const Pixel p = picture.At(int(x), int(y));
            raw.push_back(uint8_t(p.r));
            raw.push_back(uint8_t(p.g));
            raw.push_back(uint8_t(p.b));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    }
    const uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8)
        z.push_back(uint8_t(adler >> s));
    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> all(type, type + 4);
        all.insert(all.end(), body.begin(), body.end());
        const uint32_t n = uint32_t(body.size()), crc = Crc(all.data(), all.size()) ^ 0xFFFFFFFFu;
        const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        const uint8_t sum[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        out.write(reinterpret_cast<const char*>(len), 4);
        out.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
        out.write(reinterpret_cast<const char*>(sum), 4);
    };
    std::vector<uint8_t> header = {uint8_t(w >> 24),
                                   uint8_t(w >> 16),
                                   uint8_t(w >> 8),
                                   uint8_t(w),
                                   uint8_t(h >> 24),
                                   uint8_t(h >> 16),
                                   uint8_t(h >> 8),
                                   uint8_t(h),
                                   8,
                                   2,
                                   0,
                                   0,
                                   0};
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
}

std::vector<std::string> WarningsAndErrors(const std::string& html)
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

// The game's reading of a language's font list.
void LoadFonts(FileManager* files, GUIFontManager* fonts, const std::string& code)
{
    std::unique_ptr<FileTextual> file(files->OpenTextual("data\\ui\\fonts\\" + code + ".ini", false));
    const int count = file->ReadInt();
    file->ReadInt(); // the console's font
    for (int id = 0; id < count; ++id) {
        std::string fontFile, diffuse, opacity;
        file->ReadWord(fontFile, false);
        file->ReadWord(diffuse, false);
        file->ReadWord(opacity, false);
        ShaderDescriptor shader(0);
        MakeSpriteShaderDescriptor(shader, 1, 1, diffuse, opacity, true);
        GUIFont* font = fonts->LoadFont(id, &shader, fontFile);
        ASSERT_NE(font, nullptr);
        font->size = file->ReadFloat();
        font->spaceWidthFactor = file->ReadFloat();
        font->spacingFactor = file->ReadFloat();
        const bool aliases = file->ReadBool();
        font->monospace = file->ReadBool();
        if (aliases)
            font->AddLowerCaseAliases();
    }
}

// A dialog with one button, as the game's small dialogs build theirs.
class Dialog : public Vorlane::GUIMenuWindow {
public:
    Dialog(Engine* engine, Vorlane::GameData* data, Vorlane::GUIMenuWindowManager* manager,
           Vorlane::GUIBackgroundWindow* background)
        : GUIMenuWindow(engine, nullptr, data, manager, FRAME_SMALL, background->GetMenuParentWindow(), background)
    {
        const Vorlane::GameData::ButtonTemplate& big = data->bigButtonTemplate;
        button =
            new Vorlane::GUIControl(engine, data, Vorlane::GUIControl::KIND_BUTTON, data->smallWindowButtonModels[0],
                                    big.button, big.selectionArea, big.textArea, frameWindow);
        controls.push_back(button);
    }
    ~Dialog() override { delete button; }
    void Update() override
    {
        GUIMenuWindow::Update();
        button->GetMainWindow()->AddText(3, 1, Vector2(0, 0), controlColor, u"OK");
    }
    Vorlane::GUIControl* button;
};

struct ManualClock {
    ManualClock() { Platform::UseManualClock(1000ull * 1000000000ull); }
    ~ManualClock() { Platform::UseRealClock(); }
};

struct NullSound {
    NullSound() { Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null); }
    ~NullSound() { Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl); }
};

TEST(MenuBackgroundDevice, TheOpeningAndADialogOverTheGeneratedData)
{
    ManualClock clock;
    NullSound silence;
    TempFolder user;
    const std::string install = Platform::GetExecutableFolder();
    ASSERT_TRUE(fs::exists(Platform::HostPathFor(install) + "/data/pack0.pak")) << "the build writes the data";

    EngineSettings settings;
    settings.title = "Vorlane";
    settings.version = 100;
    settings.installPath = install;
    settings.applicationName = "vorlane";
    settings.logToFile = true;
    settings.reopenLogPerMessage = true;
    settings.logFolder = user.Win();
    settings.logName = "log";
    settings.configFolder = user.Win();
    settings.packFolder = "Data";
    settings.forceDefaultVideoMode = true;
    settings.defaultVideoMode = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x32";
    settings.forceDefaultFullscreen = true;
    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput(&input);
    Picture picture;
    {
        Engine engine(settings);
        GUIManager* gui = engine.GetGUIManager();
        gui->SetScreenSize(800, 600);
        LoadFonts(engine.GetFileManager(), gui->GetFontManager(), "en");
        for (const char* group : {"common", "game_logic_pause"})
            gui->GetTextManager()->LoadTextFile(std::string("ui\\texts\\en\\") + group + ".ini");

        auto data = std::make_unique<Vorlane::GameData>(&engine, "en");
        auto background = std::make_unique<Vorlane::GUIBackgroundWindow>(&engine, nullptr, nullptr, nullptr, "en");
        std::unique_ptr<Vorlane::GUIMenuWindowManager> manager;
        std::unique_ptr<Dialog> dialog;
        auto frame = [&] {
            Platform::AdvanceManualClock(20000000ull);
            engine.BeginFrame();
            background->Update();
            if (manager)
                manager->Update();
            if (dialog)
                dialog->Update();
            engine.EndFrame(0);
        };
        background->Start();
        for (int i = 0; i < 2000 && !background->IsReadyForLoading(); ++i)
            frame();
        ASSERT_TRUE(background->IsReadyForLoading());
        // The opening as the player sees it while the data loads: "Loading..." on the plate.
        Picture opening;
        ASSERT_TRUE(engine.GetScreenCapture()->GrabWindow(opening.bitmap));
        SavePng(opening, fs::path(Platform::HostPathFor(install)) / "menu_opening.png");
        {
            const Vector2 at(background->GetTextAreaWindow()->position), size(background->GetTextAreaWindow()->size);
            EXPECT_GT(opening.Count(at.x, at.y, at.x + size.x, at.y + size.y,
                                    [](const Pixel& p) { return p.r + p.g + p.b > 600; }),
                      30)
                << "the typed caption";
        }
        data->Load();
        background->SetGameData(data.get());
        manager = std::make_unique<Vorlane::GUIMenuWindowManager>(background.get());
        for (int i = 0; i < 200 && background->GetOpeningState() != Vorlane::GUIBackgroundWindow::PLATE_CLOSED; ++i)
            frame();
        ASSERT_EQ(background->GetOpeningState(), Vorlane::GUIBackgroundWindow::PLATE_CLOSED);

        dialog = std::make_unique<Dialog>(&engine, data.get(), manager.get(), background.get());
        dialog->SetTitleKey("GAME_LOGIC_PAUSED_TITLE");
        dialog->SetOpen(true);
        for (int i = 0; i < 300 && dialog->GetFade() < 1.0f; ++i)
            frame();
        ASSERT_EQ(dialog->GetFade(), 1.0f);
        for (int i = 0; i < 50; ++i)
            frame();
        EXPECT_TRUE(background->IsCaptionDone());
        EXPECT_EQ(background->GetCaptionPrinter() ? background->GetCaptionPrinter()->GetTarget() : u"", u"Pause");
        ASSERT_TRUE(engine.GetScreenCapture()->GrabWindow(picture.bitmap));

        // Where the models put things, read back from the game data.
        const Vector2 frameAt = Vorlane::GUIControl::GetModelPosition(dialog->GetFrameWindow()->GetModel());
        const Vector2 frameSize = Vorlane::GUIControl::GetModelSize(dialog->GetFrameWindow()->GetModel());

        const Vector2 buttonAt = dialog->button->GetMainWindow()->GetAbsolutePosition() +
                                 Vorlane::GUIControl::GetModelPosition(data->bigButtonTemplate.button);
        const Vector2 buttonSize = Vorlane::GUIControl::GetModelSize(data->bigButtonTemplate.button);
        ASSERT_FALSE(background->GetTitleWindows().empty());
        const Vector2 titleAt = Vorlane::GUIControl::GetModelPosition(background->GetTitleWindows()[0]->GetModel());
        const Vector2 titleSize = Vorlane::GUIControl::GetModelSize(background->GetTitleWindows()[0]->GetModel());
        const Vector2 captionAt = Vorlane::GUIControl::GetModelPosition(data->backgroundTextAreaModel);
        const Vector2 captionSize = Vorlane::GUIControl::GetModelSize(data->backgroundTextAreaModel);
        dialog.reset();
        manager.reset();
        background.reset();
        data.reset();

        ASSERT_EQ(picture.bitmap.width, uint32_t(WIDTH));
        SavePng(picture, fs::path(Platform::HostPathFor(install)) / "menu_background.png");

        auto bright = [](const Pixel& p) { return p.r + p.g + p.b > 600; };
        auto frameColour = [](const Pixel& p) {
            return std::abs(p.r - 120) < 40 && std::abs(p.g - 80) < 40 && std::abs(p.b - 160) < 40;
        };
        EXPECT_GT(picture.Count(0, 100, 12, 500, frameColour), 1500) << "the frame's left bar";
        EXPECT_GT(
            picture.Count(captionAt.x, captionAt.y, captionAt.x + captionSize.x, captionAt.y + captionSize.y, bright),
            30)
            << "the typed title on the caption plate";
        EXPECT_GT(picture.Count(titleAt.x, titleAt.y, titleAt.x + titleSize.x, titleAt.y + titleSize.y,
                                [](const Pixel& p) { return p.r > 200 && p.g > 180 && p.b < 180; }),
                  300)
            << "the title's letters";
        // The dialog's frame differs from what lies around it, and the button from the frame.
        const Pixel inside = picture.AtGui(frameAt.x + 30, frameAt.y + frameSize.y * 0.5f);
        const Pixel outside = picture.AtGui(frameAt.x - 30, frameAt.y + frameSize.y * 0.5f);
        EXPECT_GT(std::abs(inside.r - outside.r) + std::abs(inside.g - outside.g) + std::abs(inside.b - outside.b), 30)
            << "the dialog's frame is drawn";
        const Pixel onButton = picture.AtGui(buttonAt.x + 8, buttonAt.y + buttonSize.y * 0.5f);
        EXPECT_GT(std::abs(onButton.r - inside.r) + std::abs(onButton.g - inside.g) + std::abs(onButton.b - inside.b),
                  30)
            << "the button on the frame";
    }
    EXPECT_EQ(WarningsAndErrors(user.ReadFile("log.html")), std::vector<std::string>());
}

} // namespace
