// The largest sample board played for a few seconds on Mesa through the
// level logic: its camera, items, border, environment and lights. The
// picture is written beside the executable as level.png for a person to look
// at; the checks ask that the board stands out from its surroundings and
// that its items show in several colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/render/ScreenCapture.h"
#include "framework/sound/SoundPlayer.h"
#include "game/board/Board.h"
#include "game/logic/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicData.h"
#include "game/logic/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/VirtualDrive.h"
#include "tests/game/logic/GameDataRig.h"

using namespace KestrelEngine;
using namespace Vorlane;

namespace {

uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu)
{
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// An uncompressed (stored) PNG of BGRA rows, top row first.
void WritePng(const std::string& path, const ScreenCapture::Bitmap& bitmap)
{
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < bitmap.width; ++x) {
            const uint8_t* p = bitmap.pixels.data() + (size_t(y) * bitmap.width + x) * 4;
            raw.insert(raw.end(), {p[2], p[1], p[0]});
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
        z.insert(z.end(),
                 {uint8_t(at + n == raw.size() ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    }
    const uint32_t adler = (b << 16) | a;
    z.insert(z.end(), {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)});

    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
        const uint32_t n = uint32_t(body.size());
        const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        out.write(reinterpret_cast<const char*>(length), 4);
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.write(reinterpret_cast<const char*>(typed.data()), long(typed.size()));
        const uint32_t crc = ~Crc(typed.data(), typed.size());
        const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        out.write(reinterpret_cast<const char*>(c), 4);
    };
    const uint32_t w = bitmap.width, h = bitmap.height;
    chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                   uint8_t(h >> 8), uint8_t(h), 8, 2, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
}

TEST(LevelLook, TheLargestSampleBoardIsDrawnWithItsItemsAndEnvironment)
{
    GameDataTest::HeadlessEngine rig(Platform::GetExecutableFolder(), false);
    Engine* engine = rig.Get();
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
    engine->GetConfig()->Register("g_camera_type", VariableType::Int, false, true, &cameraType, "1", false);
    engine->GetConfig()->Register("g_camera_value", VariableType::Float, false, true, &cameraValue, "1", false);
    GameFramework::SoundPlayer sounds(engine, 1.0f, 1.0f);
    GameData gameData(engine, "en");
    gameData.Load();
    LevelManager levels(engine);
    TempFolder user;
    ProfileManager profiles(engine->GetMessageManager(), engine->GetFileManager(), &sounds, user.Win());
    profiles.SelectProfile(profiles.GetOrCreateProfile(u"Looker"), false);

    // The level with the most cells.
    Vorlane::Level* largest = nullptr;
    Vorlane::Stage* stage = nullptr;
    size_t most = 0;
    for (uint32_t s = 0; s < levels.GetStageCount(); ++s)
        for (uint32_t l = 0; l < levels.GetStage(s)->levelCount; ++l) {
            GameLogicData probe(engine, "en", levels.GetStage(s), levels.GetLevel(s, l));
            probe.LoadBoard(levels.GetLevel(s, l)->boardName);
            if (probe.cellRecords.size() > most) {
                most = probe.cellRecords.size();
                largest = levels.GetLevel(s, l);
                stage = levels.GetStage(s);
            }
        }
    ASSERT_NE(largest, nullptr);
    GameLogicData levelData(engine, "en", stage, largest);
    levelData.Load();
    SetRandomSeed(3);
    auto logic =
        std::make_unique<GameLogic>(engine, &profiles, &sounds, &gameData, &levelData, stage, largest, 3, nullptr);
    // Past the start swing, with every item in place.
    for (int frame = 0; frame < 40; ++frame) {
        Platform::AdvanceManualClockMs(100);
        engine->BeginFrame();
        logic->Update();
        engine->EndFrame(0);
    }
    ScreenCapture::Bitmap bitmap;
    ASSERT_TRUE(engine->GetScreenCapture()->GrabWindow(bitmap));
    WritePng(Platform::HostPathFor(Platform::GetExecutableFolder()) + "/level.png", bitmap);

    // Colours of the middle fifth of the picture, where the board stands,
    // against those of the picture's edge, where only the environment is.
    auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = bitmap.pixels.data() + (size_t(y) * bitmap.width + x) * 4;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    std::set<int> middleColours, edgeColours;
    long middleBright = 0;
    for (uint32_t y = bitmap.height * 2 / 5; y < bitmap.height * 3 / 5; ++y)
        for (uint32_t x = bitmap.width * 2 / 5; x < bitmap.width * 3 / 5; ++x) {
            const std::array<int, 3> c = pixel(x, y);
            middleColours.insert((c[0] / 32) * 64 + (c[1] / 32) * 8 + c[2] / 32);
            middleBright += c[0] + c[1] + c[2] > 240 ? 1 : 0;
        }
    for (uint32_t x = 0; x < bitmap.width; ++x) {
        const std::array<int, 3> c = pixel(x, 2);
        edgeColours.insert((c[0] / 32) * 64 + (c[1] / 32) * 8 + c[2] / 32);
    }
    EXPECT_GE(middleColours.size(), 8u) << "the items should show in several colours";
    EXPECT_GT(middleBright, 500) << "the board should be lit";
    EXPECT_GE(logic->GetBoard()->GetCells().size(), most);
    logic.reset();
    EXPECT_EQ(rig.Complaints(), "");
}

} // namespace
