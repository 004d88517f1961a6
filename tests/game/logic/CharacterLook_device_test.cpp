// The host drawn on Mesa from the generated data: the in-game figure and a
// speech bubble of several typed lines, readable (light text on a dark
// bubble), with a log free of complaints. The picture is saved beside the
// executable as character_speech.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FileBinary.h"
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
#include "engine/scene/Model.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/logic/Character.h"
#include "game/logic/GameData.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// Starts an engine in an 800 by 600 window over the data installed beside the executable, and
// judges the character by counting pixels in a grab of that window. Start loads fonts, texts and
// game data before it creates the character, Frames moves the manual clock and draws, and Grab
// copies the window into the shared bitmap. At, Count and SavePng read that bitmap, so they need a
// Grab first, and they show the frame that was current then. The log is checked beside the picture
// through Complaints.
const int WIDTH = 800;
const int HEIGHT = 600;

// Channels run from 0 to 255, so Sum is a brightness from 0 for black to 765 for white. The test
// takes less than 200 as dark and more than 600 as light; a mid grey of 100, 100, 100 sums to 300
// and is neither.
struct Pixel {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

// Bitwise CRC-32 in the reflected form that PNG chunks require. The term 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t Crc(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t v : data) {
        crc ^= v;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

class CharacterLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes manual before the engine is built, and Frames then moves it by fixed
        // steps, so the typing does not depend on the speed of the machine. The value is 1000 s in
        // nanoseconds.
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        install = Platform::GetExecutableFolder();
        // A failed assertion here skips the test body, but TearDown still runs; resetting the
        // pointers that are still empty does nothing.
        ASSERT_TRUE(fs::exists(Platform::HostPathFor(install) + "/data/pack0.pak"));
        EngineSettings settings;
        settings.title = "Vorlane";
        settings.version = 100;
        settings.installPath = install;
        settings.applicationName = "vorlane";
        // Log and configuration go to the temporary folder, while the data is read from the
        // install folder.
        settings.logFolder = user.Win();
        settings.logName = "vorlane";
        settings.configFolder = user.Win();
        settings.packFolder = "Data";
        settings.forceDefaultVideoMode = true;
        settings.defaultVideoMode = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x32";
        settings.forceDefaultFullscreen = true;
        settings.defaultFullscreen = false;
        engine = std::make_unique<Engine>(settings);
        // Drops what the engine logged while starting, so Complaints covers the loading of fonts,
        // texts and data and the drawing that follow.
        engine->GetMessageManager()->ClearRecords();
        // Makes one GUI unit equal one pixel, which lets At and Count take GUI coordinates as
        // bitmap positions without scaling.
        engine->GetGUIManager()->SetScreenSize(800.0f, 600.0f);
    }
    void TearDown() override
    {
        // Reverse order of creation: the character holds pointers to the data and the engine, and
        // the data was given the engine. The sound output and the clock are process-wide, so they
        // are put back for the tests that run afterwards.
        character.reset();
        data.reset();
        engine.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    // The game's font list for a language, read as the game base reads it.
    void LoadFonts(const std::string& language)
    {
        std::unique_ptr<FileTextual> list(
            engine->GetFileManager()->OpenTextual("data\\ui\\fonts\\" + language + ".ini", false));
        const int32_t count = list->ReadInt();
        // The second number is read just to step past it; the entries start after it.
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
            // The position in the list becomes the font's id, so the order of the entries decides
            // which font a given number selects.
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
    void Start(const std::string& language)
    {
        LoadFonts(language);
        engine->GetGUIManager()->GetTextManager()->LoadTextFile("ui\\texts\\" + language + "\\character.ini");
        data = std::make_unique<Vorlane::GameData>(engine.get(), language);
        data->Load();
        // The null arguments are the levels, the profiles, the sound player and the menu
        // background: the character is drawn here without them.
        character = std::make_unique<Vorlane::Character>(engine.get(), nullptr, nullptr, nullptr, data.get(), nullptr);
    }
    // Each frame is 20 ms of manual time, so 200 frames make 4 s. The character is updated between
    // BeginFrame and EndFrame so that its changes are part of the frame being drawn.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Platform::AdvanceManualClockMs(20);
            engine->BeginFrame();
            character->Update();
            engine->EndFrame(0);
        }
    }
    void Grab()
    {
        ASSERT_TRUE(engine->GetScreenCapture()->GrabWindow(bitmap));
        ASSERT_EQ(bitmap.width, uint32_t(WIDTH));
    }
    // Of a GUI point (y upward).
    Pixel At(float x, float y) const
    {
        // Bitmap rows run downward, so y is flipped: y = 0 reads row 599 and y = 599 reads row 0.
        // There is no range check, so callers must keep x within 0 to 799 and y within 0 to 599.
        const int px = int(x), py = HEIGHT - 1 - int(y);
        const uint8_t* p = bitmap.pixels.data() + (size_t(py) * bitmap.width + size_t(px)) * 4;
        // The bytes of a pixel lie in the order blue, green, red, with a fourth that is not used.
        return {p[2], p[1], p[0]};
    }
    // Samples one point per unit and leaves out the upper edges: y from 29 to 43 covers 14 rows.
    template <typename F>
    int Count(float x0, float y0, float x1, float y1, F&& test) const
    {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f)
            for (float x = x0; x < x1; x += 1.0f)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // Writes the grab as a PNG without a compression library, by putting the pixels into stored
    // deflate blocks. The file is therefore about as large as the raw data: 600 rows of 1 + 2400
    // bytes, or 1440600 bytes.
    void SavePng(const std::string& name) const
    {
        std::vector<uint8_t> raw;
        for (int y = HEIGHT - 1; y >= 0; --y) {
            // Each PNG row starts with a filter byte; 0 means the samples follow unchanged.
            raw.push_back(0);
            for (int x = 0; x < WIDTH; ++x) {
                const Pixel p = At(float(x), float(y));
                raw.insert(raw.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
            }
        }
        std::vector<uint8_t> z = {0x78, 0x01};
        // Adler-32 over the uncompressed bytes, which closes the zlib stream. Reducing at each
        // step keeps both sums below 65521, so they fit the two 16-bit halves joined below.
        uint32_t a = 1, b = 0;
        for (uint8_t v : raw) {
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
        // A stored block holds at most 65535 bytes because its length field has 16 bits. The
        // 1440600 raw bytes take 22 blocks, the last with 64365.
        for (size_t at = 0; at < raw.size(); at += 65535) {
            const size_t n = std::min<size_t>(65535, raw.size() - at);
            // Block header: 1 in the last block and 0 before it, then the length and its
            // complement, both low byte first, unlike the big-endian numbers elsewhere in the
            // file.
            z.insert(z.end(), {uint8_t(at + n == raw.size() ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n),
                               uint8_t(~n >> 8)});
            z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        }
        const uint32_t adler = (b << 16) | a;
        z.insert(z.end(), {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)});
        std::ofstream out(fs::path(Platform::HostPathFor(install)) / name, std::ios::binary);
        out.write("\x89PNG\r\n\x1a\n", 8);
        auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
            std::vector<uint8_t> all(type, type + 4);
            all.insert(all.end(), body.begin(), body.end());
            // The checksum covers the chunk type and the body but not the length, which is why the
            // two are joined first.
            const uint32_t n = uint32_t(body.size()), crc = Crc(all);
            const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
            const uint8_t sum[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
            out.write(reinterpret_cast<const char*>(len), 4);
            out.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
            out.write(reinterpret_cast<const char*>(sum), 4);
        };
        const uint32_t w = WIDTH, h = HEIGHT;
        // After the size come 8 bits per sample and colour type 2, plain RGB, matching the three
        // bytes per pixel written above.
        chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                       uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 8, 2, 0, 0, 0});
        chunk("IDAT", z);
        chunk("IEND", {});
    }
    // Joins the records of warning level and above, one per line. The comparison relies on
    // MessageType being ordered by severity; an empty result means there were none.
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
    // Takes the address of input, so it must be declared after it. As a member it is in place
    // before SetUp creates the engine.
    Platform::ScopedDirectInputOverride useFakeInput{&input};
    TempFolder user;
    std::string install;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Vorlane::GameData> data;
    std::unique_ptr<Vorlane::Character> character;
    ScreenCapture::Bitmap bitmap;
};

TEST_F(CharacterLook, TheFigureAndATypedBubbleAreDrawnReadably)
{
    Start("en");
    character->SetAnimation(Vorlane::CharacterAnimation::GameIdle, 0.0f);
    character->ShowSpeech("CHARACTER_UPGRADE_0", 30.0f);
    Frames(200); // 4 s: typed, unrolled and held
    ASSERT_FALSE(character->IsSpeechHidden());
    Grab();
    // Saved before the checks on the picture, so that it is there to look at when one of them
    // fails.
    SavePng("character_speech.png");
    EXPECT_EQ(Complaints(), "");

    // Two lines were typed, neither of them the placeholder.
    ASSERT_EQ(character->GetBubbleWindow(1)->IsVisible(), true);
    for (int line = 1; line <= 2; ++line) {
        EXPECT_FALSE(character->GetPrinter(line)->GetTarget().empty());
        EXPECT_EQ(character->GetPrinter(line)->GetTarget().find(u"UNKNOWN"), std::u16string::npos);
    }
    // Inside the bubble (its border left out) the body is dark and the
    // lines are light: white text needs the contrast.
    const BoundingBox& box = character->GetBubbleWindow(1)->GetModel()->box;
    const float x0 = box.worldMin.x + 8, y0 = box.worldMin.y + 6, x1 = box.worldMax.x - 8, y1 = box.worldMax.y - 6;
    const int area = int((x1 - x0) * (y1 - y0));
    const int dark = Count(x0, y0, x1, y1, [](const Pixel& p) { return p.Sum() < 200; });
    const int light = Count(x0, y0, x1, y1, [](const Pixel& p) { return p.Sum() > 600; });
    EXPECT_GT(dark, area * 6 / 10);
    EXPECT_GT(light, 300);
    // Text on both lines, near their heights.
    EXPECT_GT(Count(160, 56, x1, 70, [](const Pixel& p) { return p.Sum() > 600; }), 60);
    // The two bands are 14 units high and centred on 63 and 36, the upper and lower line; counting
    // them apart shows that neither line is missing.
    EXPECT_GT(Count(160, 29, x1, 43, [](const Pixel& p) { return p.Sum() > 600; }), 60);
    // The figure's orange head shows inside its model, above the bubble.
    const BoundingBox& figure = character->GetFigureWindow(0)->GetModel()->box;
    // Orange needs strong red, some green and little blue: 230, 120, 30 counts, while white fails
    // on its blue.
    const int orange = Count(figure.worldMin.x, figure.worldMin.y, figure.worldMax.x, figure.worldMax.y,
                             [](const Pixel& p) { return p.r > 180 && p.g > 60 && p.b < 90; });
    EXPECT_GT(orange, 1000);

    // KESTREL_KEEP_PICTURES=<folder> also keeps the three sprite sheets.
    if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES")) {
        for (int set = 1; set <= 3; ++set) {
            const std::string name = "jacko_set" + std::to_string(set) + ".jpg";
            std::unique_ptr<FileBinary> file(
                engine->GetFileManager()->Open("data\\ui\\menus\\textures\\" + name, false, true));
            std::vector<char> bytes(file->GetSize());
            file->Read(bytes.data(), uint32_t(bytes.size()));
            // The stream is a temporary, so the file is closed at the end of the statement. The
            // folder must already exist, as opening a stream does not create it.
            std::ofstream(fs::path(keep) / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
}

} // namespace
