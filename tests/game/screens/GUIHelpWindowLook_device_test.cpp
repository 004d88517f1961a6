// The help page drawn on Mesa from the generated data tree in every language:
// each of its twelve lines, headings in their own font, fits the frame, the
// picture shows light text inside the frame and the log stays free of
// complaints. KESTREL_KEEP_PICTURES=<folder> keeps the pictures as BMP files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "framework/sound/SoundPlayer.h"
#include "game/LookRig.h"
#include "game/screens/menus/GUIHelpWindow.h"
#include "game/screens/menus/GUIScreenParts.h"

using namespace KestrelEngine;
using namespace Vorlane;

namespace {

// The big frame's inner panel runs from x 175 to 625 in GUI units; a line
// keeps a few units clear of its edges.
constexpr float INNER_WIDTH = 440.0f;

class HelpLook : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override
    {
        rig.update = nullptr;
        sounds.reset();
    }

    LookTest::LookRig rig;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
};

TEST_P(HelpLook, EveryLineFitsTheFrame)
{
    const std::string language = GetParam();
    ASSERT_NO_FATAL_FAILURE(rig.Start());
    ASSERT_NO_FATAL_FAILURE(rig.LoadFonts(language));
    rig.LoadTexts({"common", "help"}, language);
    rig.MakeGameData(language);
    rig.LoadLevels();
    rig.MakeProfiles({u"Ann"});
    sounds = std::make_unique<GameFramework::SoundPlayer>(rig.engine.get(), 0.8f, 0.6f);
    ASSERT_NO_FATAL_FAILURE(rig.OpenMenus());

    GUIHelpWindow help(rig.engine.get(), sounds.get(), rig.data.get(), rig.manager.get(),
                       rig.background->GetMenuParentWindow(), rig.background.get());
    rig.update = [&] { help.Update(); };
    help.Show();
    ASSERT_TRUE(rig.RunUntil([&] { return help.GetFade() > 0.9999f; }));
    rig.Frames(60);

    GUIManager* gui = rig.engine->GetGUIManager();
    for (int i = 0; i < GUIHelpWindow::LINES; ++i) {
        const std::u16string text = gui->GetTextManager()->GetText("HELP_TEXT_", i);
        GUIFont* font =
            gui->GetFontManager()->GetFont(GUIHelpWindow::IsHeading(i) ? GUIHelpWindow::HEADING_FONT : BODY_FONT);
        ASSERT_NE(font, nullptr);
        EXPECT_LT(font->MeasureText(text, 0.0f, -1.0f).x, INNER_WIDTH) << language << " line " << i;
    }
    EXPECT_GT(rig.Capture("help_" + language).Light({150, 100, 650, 500}, 600), 200);
    EXPECT_EQ(rig.Complaints(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpLook, ::testing::Values("cz", "en", "fr", "ge", "it", "ru", "sp"));

} // namespace
