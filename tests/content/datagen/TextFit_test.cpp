// The generated texts measured in their own language's fonts against the
// generated places that hold them: button labels inside their button's text
// area with a margin, dialog lines inside their window's area, and every line of every
// speech of the host inside its unrolled bubble. A translation that runs out
// of its button or bubble fails here, named by language and key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/BoundingBox.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUITextManager.h"
#include "engine/scene/Model.h"
#include "engine/scene/SceneRig.h"
#include "engine/scene/ShaderDescriptor.h"
#include "support/FontList.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

const char* const LANGUAGES[] = {"en", "ru", "ge", "fr", "it", "sp", "cz"};

// Font ids of the screens: dialog bodies, button labels, hovered main-menu labels.
constexpr int FONT_BODY = 2;
constexpr int FONT_BUTTON = 1;
constexpr int FONT_MAIN_MENU_HOVERED = 8;

// A label keeps this much of its button's text area free on either side, so
// it reads as inside the button rather than touching its border.
constexpr float LABEL_MARGIN = 6.0f;

// The speech lines start 160 units into a bubble, which stops unrolling
// 75 units past the widest line.
constexpr float BUBBLE_MARGIN = 75.0f;

std::string SourcesDir()
{
    if (const char* source = std::getenv("KESTREL_SOURCE_DIR"))
        return std::string(source) + "/content/sources";
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/sources").lexically_normal().string();
}

int RunDatagen(const std::string& out)
{
    const std::string datagen = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "datagen").string();
    return std::system(("\"" + datagen + "\" \"" + SourcesDir() + "\" \"" + out + "\" > /dev/null").c_str());
}

struct Place {
    const char* model; // under data\ui\menus\models\ unless it starts with "ui\"
    int font;
    std::vector<std::string> keys;
    float margin = LABEL_MARGIN; // free on either side
};

// Where the screens draw each text, by the model whose width bounds it.
const std::vector<Place>& Places()
{
    static const std::vector<Place> places = {
        {"controls\\button_big_text_area.mlf",
         FONT_BUTTON,
         {"OK", "CANCEL", "YES", "NO", "BACK", "CONTINUE", "EXIT", "GAME_LOGIC_EXIT_OK", "GAME_LOGIC_PAUSED_RESUME",
          "GAME_LOGIC_MENU_EXIT", "GAME_LOGIC_MENU_RETURN", "OPTIONS_APPLY", "OPTIONS_DEFAULTS",
          "CONTINUE_GAME_LOGIC_CONTINUE_GAME", "CONTINUE_GAME_LOGIC_NEW_GAME", "LEVEL_COMPLETE_UPGRADE"}},
        {"controls\\button_small_text_area.mlf",
         FONT_BUTTON,
         {"PROFILES_NEW", "PROFILES_RENAME", "PROFILES_DELETE", "PROFILES_DONE", "BACK", "START_GAME_START",
          "START_GAME_CONTINUE", "GAME_LOGIC_MENU"}},
        {"controls\\button_main_menu_text_area.mlf",
         FONT_MAIN_MENU_HOVERED,
         {"MAIN_MENU_START", "MAIN_MENU_HIGH_SCORES", "MAIN_MENU_OPTIONS", "MAIN_MENU_CHANGE_PROFILE",
          "MAIN_MENU_SHOW_PLACE", "MAIN_MENU_EXIT"}},
        {"game_logic\\level_name_title_text_area.mlf", FONT_BUTTON, {"GAME_LOGIC_LEVEL"}},
        {"game_logic\\score_title_text_area.mlf", FONT_BUTTON, {"GAME_LOGIC_SCORE"}},
        {"small_window\\window_area.mlf",
         FONT_BODY,
         {"EXIT_TEXT_", "GAME_OVER_TEXT_", "PROFILE_NAME_CONFLICT_TEXT_", "GAME_LOGIC_EXIT_TEXT_",
          "DELETE_PROFILE_TEXT_", "GAME_LOGIC_PAUSED_TEXT", "ENTER_YOUR_NAME"},
         0.0f},
        {"big_window\\window_area.mlf",
         FONT_BODY,
         {"INTRODUCTION_TEXT_", "RELAX_TEXT_", "GAME_COMPLETE_TEXT_", "CONTINUE_GAME_LOGIC_TEXT_",
          "LEVEL_COMPLETE_ENERGY_BONUS"},
         0.0f},
    };
    return places;
}

class TextFit : public SceneTest::SceneRig {
protected:
    TextFit() : SceneRig(WithGeneratedData()) { }

    static TestSupport::RigOptions WithGeneratedData()
    {
        TestSupport::RigOptions options = SceneTest::SceneRigOptions();
        options.prepareData = [](const TempFolder& folder) { generated = RunDatagen(folder.Host("data")); };
        return options;
    }
    static inline int generated = -1;

    void SetUp() override
    {
        ASSERT_EQ(generated, 0);
        SceneRig::SetUp();
    }

    // The language's font list as the game base reads it, one font per id.
    std::vector<std::unique_ptr<GUIFont>> LoadFonts(const std::string& code)
    {
        std::vector<std::unique_ptr<GUIFont>> fonts;
        std::vector<FontListEntry> entries;
        ReadFontList(*files, code, entries);
        for (const FontListEntry& entry : entries) {
            ShaderDescriptor descriptor(0);
            MakeFontShader(descriptor, entry);
            auto font = std::make_unique<GUIFont>(&log, files.get(), shaders.get(), models.get(),
                                                  cameras->GetDefaultCamera(), &descriptor, entry.file);
            ApplyFontEntry(*font, entry);
            fonts.push_back(std::move(font));
        }
        return fonts;
    }

    // The model's width in GUI units at its last (fully grown) frame.
    float Width(const std::string& name)
    {
        std::unique_ptr<Model> model(models->LoadModelUnmanaged(name, nullptr, 0));
        if (!model || model->GetName() != name)
            return 0.0f;
        BoundingBox box;
        if (!model->GetKeyframeBoxes().empty())
            box = model->GetKeyframeBoxes().back();
        else
            model->ComputeBoundingBox(box, false);
        return box.localMax.x - box.localMin.x;
    }

    // The lines a key stands for: the key itself, or the lines of a
    // multi-line text given by its stem ("EXIT_TEXT_").
    static std::vector<std::u16string> Lines(GUITextManager& texts, const std::string& key)
    {
        if (key.back() != '_')
            return {texts.GetText(key)};
        std::vector<std::u16string> lines;
        const int count = std::atoi(ToNarrow(texts.GetText(key + "SIZE")).c_str());
        for (int i = 0; i < count; ++i)
            lines.push_back(texts.GetText(key + std::to_string(i)));
        return lines;
    }

    std::string Complaints() const { return LogComplaints(log); }
};

TEST_F(TextFit, EveryLabelAndDialogLineFitsItsPlaceInEveryLanguage)
{
    for (const char* code : LANGUAGES) {
        GUITextManager texts(&log, files.get());
        for (const auto& source :
             std::filesystem::directory_iterator(std::filesystem::path(SourcesDir()) / "texts" / code))
            texts.LoadTextFile("ui\\texts\\" + std::string(code) + "\\" + source.path().stem().string() + ".ini");
        const std::vector<std::unique_ptr<GUIFont>> fonts = LoadFonts(code);
        ASSERT_GT(fonts.size(), size_t(FONT_MAIN_MENU_HOVERED)) << code;
        for (const Place& place : Places()) {
            const std::string model = "ui\\menus\\models\\" + std::string(place.model);
            const float width = Width(model);
            ASSERT_GT(width, 0.0f) << model;
            for (const std::string& key : place.keys)
                for (std::u16string line : Lines(texts, key)) {
                    ASSERT_NE(line, u"UNKNOWN") << code << " " << key;
                    // The delete question names the profile between quotes.
                    ReplaceAllNoCaseWide(line, u"%PROFILE_NAME%", u"\"Alexandra\"");
                    const float measured = fonts[place.font]->MeasureText(line, 0.0f, -1.0f).x;
                    EXPECT_LE(measured + 2.0f * place.margin, width)
                        << code << " " << key << " \"" << ToNarrow(line) << "\" in " << model;
                }
        }
    }
    EXPECT_EQ(Complaints(), "");
}

// Every speech of the host, from the texts themselves: a key K with K_SIZE
// lines is shown in the bubble for that many lines (at most four).
TEST_F(TextFit, EverySpeechLineFitsItsUnrolledBubbleInEveryLanguage)
{
    float bubbles[4];
    for (int n = 0; n < 4; ++n) {
        bubbles[n] = Width("ui\\menus\\character\\text_size" + std::to_string(n + 1) + ".mlf");
        ASSERT_GT(bubbles[n], BUBBLE_MARGIN) << n + 1;
    }
    for (const char* code : LANGUAGES) {
        GUITextManager texts(&log, files.get());
        texts.LoadTextFile("ui\\texts\\" + std::string(code) + "\\character.ini");
        const std::vector<std::unique_ptr<GUIFont>> fonts = LoadFonts(code);
        ASSERT_GT(fonts.size(), size_t(FONT_BODY)) << code;

        std::ifstream in(std::filesystem::path(SourcesDir()) / "texts" / code / "character.txt");
        std::string line;
        int speeches = 0;
        while (std::getline(in, line)) {
            const size_t end = line.find("_SIZE = ");
            if (line.empty() || line[0] == '#' || end == std::string::npos)
                continue;
            ++speeches;
            const std::string key = line.substr(0, end);
            const int count = std::clamp(std::atoi(line.c_str() + end + 8), 1, 4);
            for (int i = 0; i < count; ++i) {
                const std::u16string text = texts.GetText(key + "_" + std::to_string(i));
                ASSERT_NE(text, u"UNKNOWN") << code << " " << key << " " << i;
                EXPECT_LT(fonts[FONT_BODY]->MeasureText(text, 0.0f, -1.0f).x + BUBBLE_MARGIN, bubbles[count - 1])
                    << code << " " << key << "_" << i << " \"" << ToNarrow(text) << "\"";
            }
        }
        EXPECT_GE(speeches, 20) << code;
    }
    EXPECT_EQ(Complaints(), "");
}

} // namespace
