// The stage-complete step, the game-complete story and the game-over dialog
// on a headless Engine: the codes and when they come, the story's pages.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GUIButton.h"
#include "game/screens/DialogRig.h"
#include "game/screens/menus/GUIGameCompleteWindow.h"
#include "game/screens/menus/GUIGameOverWindow.h"
#include "game/screens/menus/GUIStageCompleteWindow.h"

using namespace KestrelEngine;
using namespace DialogTest;
using GameFramework::LevelPosition;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Runs three end-of-level screens by frames and checks which action code each reports, and how
// often. Make builds a dialog and hands it to the rig, and CountActions counts a code frame by
// frame through the rig's watch callback. The tests show a screen, click its continue button where
// it has one, and read the code. A code that came twice or too early would fail them.
class EndScreensTest : public ::testing::Test {
protected:
    void SetUp() override { d.Start(); }
    // Suits screens whose constructors take these five arguments. The rig receives the ownership,
    // so the returned pointer must not be deleted by the test.
    template <class Screen>
    Screen* Make()
    {
        auto& s = d.screens;
        return s.Add(std::make_unique<Screen>(s.rig.engine.get(), d.sounds.get(), s.fixture->data.get(),
                                              s.manager.get(), s.background->GetMenuParentWindow()));
    }
    // Clicks the button and counts the codes of the next frames.
    template <class Screen>
    int CountActions(Screen* screen, WindowAction code, int frames)
    {
        int count = 0;
        // The callback refers to the local counter, so it is cleared before the function returns;
        // a later frame would otherwise write to a dead variable.
        d.screens.watch = [&] { count += screen->action == code ? 1 : 0; };
        d.screens.rig.Frames(frames);
        d.screens.watch = nullptr;
        return count;
    }

    DialogRig d;
};

TEST_F(EndScreensTest, StageCompleteReportsOncePerShow)
{
    auto* step =
        d.screens.Add(std::make_unique<GUIStageCompleteWindow>(d.screens.rig.engine.get(), d.screens.levels.get()));
    // The same step chooses its code from the position passed to Show: (0, 1) leads to the map,
    // (1, 0) to the end of the game.
    const struct {
        LevelPosition position;
        WindowAction code;
    } cases[] = {{LevelPosition(0, 1), WindowAction::Map}, {LevelPosition(1, 0), WindowAction::GameComplete}};
    for (const auto& c : cases) {
        step->Show(c.position);
        // Thirty frames are far more than one report needs, so a code repeated on later frames
        // would raise the count above 1.
        EXPECT_EQ(CountActions(step, c.code, 30), 1);
        step->Hide();
    }
    // After Hide the step must stay silent.
    EXPECT_EQ(CountActions(step, WindowAction::Map, 5), 0);
}

TEST_F(EndScreensTest, StoryPagesOfTwelveAndTheLastClickReportsDone)
{
    auto* story = Make<GUIGameCompleteWindow>();
    // Pages hold twelve lines and a started page counts: 25 lines make 12 + 12 + 1, three pages.
    // Twelve lines make exactly one, and none make no page.
    const struct {
        const char16_t* size;
        uint32_t pages;
    } cases[] = {{u"25", 3}, {u"12", 1}, {u"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size, c.size + std::char_traits<char16_t>::length(c.size)));
        // The line count is itself a text entry, so it is replaced before Show.
        d.screens.rig.texts->SetText("GAME_COMPLETE_TEXT_SIZE", c.size);
        story->Show();
        ASSERT_TRUE(d.screens.UntilShown(story));
        EXPECT_EQ(story->GetPageCount(), c.pages);
        // A story without pages still waits for one click before it reports done.
        const uint32_t clicks = std::max(c.pages, 1u);
        // Clicks through the pages before the last: twice for 25 lines, not at all for one page or
        // none. These clicks must not report a code.
        for (uint32_t i = 0; i + 1 < clicks; ++i) {
            d.screens.Click(story->GetContinueButton());
            EXPECT_EQ(story->action, WindowAction::None);
        }
        if (c.pages == 3) {
            // Two quick clicks: the page fading out is followed straight by the last one.
            EXPECT_EQ(story->GetShownPage(), 0u);
            // The page number still reads 0 after the two clicks, as the old page is fading out.
            // Full alpha means that the fade to the new page is over.
            ASSERT_TRUE(d.screens.rig.RunUntil([&] { return story->GetPageAlpha() > 0.9999f; }));
            EXPECT_EQ(story->GetShownPage(), 2u);
            bool lastLine = false;
            d.FrameWith([&] {
                lastLine = DialogRig::HasTextKey(story->GetFrameWindow(), "GAME_COMPLETE_TEXT_", 24) &&
                           !DialogRig::HasTextKey(story->GetFrameWindow(), "GAME_COMPLETE_TEXT_", 23);
            });
            EXPECT_TRUE(lastLine);
        }
        // The click is made inside the watched call, so a code raised during the click is not
        // missed.
        EXPECT_EQ(d.Watch(story, [&] { d.screens.Click(story->GetContinueButton()); }), WindowAction::Done);
        story->Hide();
        ASSERT_TRUE(d.screens.UntilGone(story));
    }

    // Not the first completion: done at once, nothing shown.
    story->storyEnabled = false;
    story->Show();
    EXPECT_EQ(d.Watch(story, [] {}), WindowAction::Done);
    EXPECT_FALSE(story->GetFrameWindow()->IsVisible());
    // Hiding a story that was never shown must not bring up its frame, for example through a
    // fade-out.
    story->Hide();
    d.screens.rig.Frames(10);
    EXPECT_FALSE(story->GetFrameWindow()->IsVisible());
}

TEST_F(EndScreensTest, GameOverReportsDoneOnceAfterTheFade)
{
    d.screens.background->HideForGame();
    // The dialog is shown only after the background has closed its caption plate, so the two
    // movements do not overlap.
    ASSERT_TRUE(d.screens.rig.RunUntil([&] { return d.screens.background->IsCaptionPlateClosed(); }));
    auto* over = Make<GUIGameOverWindow>();
    over->Show();
    ASSERT_TRUE(d.screens.UntilShown(over));
    d.screens.rig.Frames(20);
    EXPECT_FALSE(over->GetFooterWindow()->IsVisible());
    d.screens.Click(over->GetContinueButton());
    bool early = false;
    int done = 0;
    d.screens.watch = [&] {
        if (over->action != WindowAction::Done)
            return;
        ++done;
        // Remembers whether a report came while the frame was still visible or the background fade
        // was still running.
        early = early || over->GetFrameWindow()->IsVisible() || !d.screens.manager->IsBackgroundFadeDone();
    };
    // The run goes on well past the fade, so a second report would be counted too.
    d.screens.rig.Frames(300);
    d.screens.watch = nullptr;
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(early);
}

} // namespace
