// The host drawn on Mesa from the generated data: the in-game figure and a
// speech bubble of several typed lines, readable (light text on a dark
// bubble), with a log free of complaints. KESTREL_KEEP_PICTURES=<folder>
// keeps the picture as character_speech.bmp, and the three sprite sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/FileBinary.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "game/LookRig.h"
#include "game/logic/Character.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;
using LookTest::Pixel;
using LookTest::Shot;
using LookTest::Sum;

namespace {

class CharacterLook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(rig.Start()); }
    void TearDown() override
    {
        rig.update = nullptr;
        character.reset();
    }
    void Start(const std::string& language)
    {
        ASSERT_NO_FATAL_FAILURE(rig.LoadFonts(language));
        rig.LoadTexts({"character"}, language);
        Vorlane::GameData* data = rig.MakeGameData(language);
        character = std::make_unique<Vorlane::Character>(rig.engine.get(), nullptr, nullptr, nullptr, data, nullptr);
        rig.update = [this] { character->Update(); };
    }

    LookTest::LookRig rig;
    std::unique_ptr<Vorlane::Character> character;
};

TEST_F(CharacterLook, TheFigureAndATypedBubbleAreDrawnReadably)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    character->SetAnimation(Vorlane::CharacterAnimation::GameIdle, 0.0f);
    character->ShowSpeech("CHARACTER_UPGRADE_0", 30.0f);
    rig.Frames(200); // 4 s: typed, unrolled and held
    ASSERT_FALSE(character->IsSpeechHidden());
    const Shot picture = rig.Capture("character_speech");
    ASSERT_TRUE(picture.ok);
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(rig.Complaints(), "");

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
    const int dark = picture.Count({x0, y0, x1, y1}, [](const Pixel& p) { return Sum(p) < 200; });
    EXPECT_GT(dark, area * 6 / 10);
    EXPECT_GT(picture.Light({x0, y0, x1, y1}, 600), 300);
    // Text on both lines, near their heights.
    EXPECT_GT(picture.Light({160, 56, x1, 70}, 600), 60);
    EXPECT_GT(picture.Light({160, 29, x1, 43}, 600), 60);
    // The figure's orange head shows inside its model, above the bubble.
    const BoundingBox& figure = character->GetFigureWindow(0)->GetModel()->box;
    const int orange = picture.Count({figure.worldMin.x, figure.worldMin.y, figure.worldMax.x, figure.worldMax.y},
                                     [](const Pixel& p) { return p.r > 180 && p.g > 60 && p.b < 90; });
    EXPECT_GT(orange, 1000);

    if (const char* keep = std::getenv("KESTREL_KEEP_PICTURES")) {
        for (int set = 1; set <= 3; ++set) {
            const std::string name = "jacko_set" + std::to_string(set) + ".jpg";
            std::unique_ptr<FileBinary> file(
                rig.engine->GetFileManager()->Open("data\\ui\\menus\\textures\\" + name, false, true));
            std::vector<char> bytes(file->GetSize());
            file->Read(bytes.data(), uint32_t(bytes.size()));
            std::ofstream(std::filesystem::path(keep) / name, std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
}

} // namespace
