// The host's sample data: every speech the game asks for has one to four
// lines in every language, each line fits a fully unrolled bubble in the
// language's own dialog font, and the bubbles unroll around their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderDescriptor.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "platform/files/KnownFolders.h"
#include "tests/game/data/GameDataRig.h"
#include "tests/support/FontList.h"

namespace {

using namespace KestrelEngine;

const char* const LANGUAGES[] = {"en", "ru", "ge", "fr", "it", "sp", "cz"};
constexpr float LINE_X = 160.0f;
constexpr float MARGIN = 75.0f;

// Font 2 of a language's font list, as the game base loads it.
GUIFont* LoadDialogFont(Engine* engine, const std::string& language)
{
    std::vector<FontListEntry> entries;
    if (!ReadFontList(*engine->GetFileManager(), language, entries) || entries.size() <= 2)
        return nullptr;
    ShaderDescriptor shader;
    MakeFontShader(shader, entries[2]);
    GUIFont* font = engine->GetGUIManager()->GetFontManager()->LoadFont(100, &shader, entries[2].file);
    ApplyFontEntry(*font, entries[2]);
    return font;
}

TEST(CharacterSample, EverySpeechHasLinesThatFitTheBubbleInEveryLanguage)
{
    GameDataTest::HeadlessEngine rig(Platform::GetExecutableFolder());
    Vorlane::GameData data(rig.Get(), "en");
    data.Load();
    Vorlane::LevelManager levels(rig.Get());
    if (levels.GetStageCount() == 0)
        levels.Load();
    ASSERT_GT(levels.GetStageCount(), 0u);

    // The widest bubble, fully unrolled, must clear each line by the margin.
    float widest = 0.0f;
    for (const Model* bubble : data.speechBubbleModels) {
        ASSERT_NE(bubble, nullptr);
        const BoundingBox& last = bubble->GetKeyframeBoxes().back();
        widest = std::max(widest, last.localMax.x - last.localMin.x);
    }

    std::vector<std::string> keys = {"CHARACTER_LEVEL_BEGIN", "CHARACTER_LEVEL_END"};
    for (int k = 0; k < 3; ++k)
        keys.push_back("CHARACTER_PRAISE_" + std::to_string(k));
    for (uint32_t n = 0; n < levels.GetStageCount(); ++n)
        keys.push_back("CHARACTER_UPGRADE_" + std::to_string(n));

    GUITextManager* texts = rig.Get()->GetGUIManager()->GetTextManager();
    for (const char* language : LANGUAGES) {
        texts->LoadTextFile(std::string("ui\\texts\\") + language + "\\character.ini");
        GUIFont* font = LoadDialogFont(rig.Get(), language);
        ASSERT_NE(font, nullptr) << language;
        for (const std::string& key : keys) {
            const int size = std::atoi(ToNarrow(texts->GetText(key + "_SIZE")).c_str());
            EXPECT_TRUE(size >= 1 && size <= 4) << language << " " << key;
            for (int i = 0; i < size; ++i) {
                const std::u16string line = texts->GetText(key + "_" + std::to_string(i));
                EXPECT_NE(line, u"UNKNOWN") << language << " " << key << " " << i;
                EXPECT_LT(font->MeasureText(line, 0.0f, -1.0f).x + MARGIN, widest)
                    << language << " " << key << " " << i;
                for (char16_t c : line)
                    EXPECT_TRUE(c == u' ' || font->HasGlyph(c)) << language << " " << key << " " << int(c);
            }
        }
    }
    EXPECT_EQ(rig.Complaints(), "");
}

TEST(CharacterSample, BubblesUnrollToTheRightAroundTheirLines)
{
    GameDataTest::HeadlessEngine rig(Platform::GetExecutableFolder());
    Vorlane::GameData data(rig.Get(), "en");
    data.Load();
    const float lowest[4] = {32, 36, 38, 35}, highest[4] = {32, 63, 88, 89};
    float top = 0.0f, left = 1e9f;
    for (int b = 0; b < 4; ++b) {
        const std::vector<BoundingBox>& boxes = data.speechBubbleModels[b]->GetKeyframeBoxes();
        ASSERT_GT(boxes.size(), 2u) << b;
        const BoundingBox& first = boxes.front();
        const BoundingBox& last = boxes.back();
        // The left edge stays; the right edge moves out frame by frame.
        EXPECT_FLOAT_EQ(first.localMin.x, last.localMin.x) << b;
        EXPECT_LT(first.localMax.x, last.localMax.x) << b;
        for (size_t f = 1; f < boxes.size(); ++f)
            EXPECT_GE(boxes[f].localMax.x, boxes[f - 1].localMax.x) << b << " frame " << f;
        // The lines start inside the bubble, which holds them all.
        EXPECT_LT(last.localMin.x, LINE_X) << b;
        EXPECT_LT(last.localMin.y, lowest[b] - 8.0f) << b;
        EXPECT_GT(last.localMax.y, highest[b] + 8.0f) << b;
        top = std::max(top, last.localMax.y);
        left = std::min(left, last.localMin.x);
    }
    // The in-game figure stands clear of the bubbles: above them or left of them.
    const BoundingBox& figure = data.characterModels[0]->box;
    EXPECT_TRUE(figure.worldMin.y >= top || figure.worldMax.x <= left)
        << "figure " << figure.worldMin.x << " " << figure.worldMin.y << " " << figure.worldMax.x << " "
        << figure.worldMax.y << ", bubbles left " << left << " top " << top;
}

} // namespace
