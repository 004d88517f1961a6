// The main menu, the introduction and the relax offer on a headless Engine:
// the greeting, the six choices and their disabled phases, the pages of the
// introduction and their fades, and the relax choice saved in the profile.
#include "game/screens/menus/GUIMainMenuWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIButton.h"
#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/ScreenRig.h"

using namespace KestrelEngine;
using namespace ScreenTest;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Drives the main menu, the introduction and the relax offer frame by frame and checks what each
// screen reports through its action field. SetUp starts the shared rig with one level and one
// selected profile; each test then adds its own screen and shows it. Clicks go through Watch,
// which picks up the action a screen sets within the next frame. Watch and IntroductionLines both
// borrow the rig's one watch callback and clear it again, so neither can run inside the other.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screens.WriteLevels({1});
        screens.Start();
        screens.rig.texts->SetText("MAIN_MENU_WELCOME", u"Welcome");
        // The name is padded on purpose: the greeting test expects "Ann Lee" back, without the
        // leading blanks but with the inner one.
        profile = screens.Select(u"  Ann Lee");
    }
    // Runs act, then one frame, and returns the first action other than None that the screen
    // showed in it. None means that nothing was reported in that frame; an action that comes later
    // is missed.
    template <class Screen>
    WindowAction Watch(Screen* screen, const std::function<void()>& act)
    {
        WindowAction seen = WindowAction::None;
        screens.watch = [&] {
            if (seen == WindowAction::None)
                seen = screen->action;
        };
        act();
        screens.rig.Frame();
        // The callback refers to locals of this call, so it must be gone before the return; a
        // later frame would otherwise write through dangling references.
        screens.watch = nullptr;
        return seen;
    }
    // The indices of the "INTRODUCTION_TEXT_" lines queued in one frame.
    std::vector<int32_t> IntroductionLines(GUIIntroductionWindow* intro)
    {
        std::vector<int32_t> lines;
        screens.watch = [&] {
            // Starting afresh keeps the result to one pass over the entries even if the callback
            // runs again before it is removed.
            lines.clear();
            const GUIWindow* frame = intro->GetFrameWindow();
            // Entries with another key are skipped, and the indices keep the order in which the
            // lines were queued.
            for (int32_t i = 0; i < frame->GetTextEntriesUsed(); ++i)
                if (frame->GetTextEntry(i).textKey == "INTRODUCTION_TEXT_")
                    lines.push_back(frame->GetTextEntry(i).keyIndex);
        };
        screens.rig.Frame();
        screens.watch = nullptr;
        return lines;
    }

    ScreenRig screens;
    Profile* profile = nullptr;
};

TEST_F(MainMenuTest, GreetsTheProfileAndReportsEachChoice)
{
    auto* menu = screens.Add(std::make_unique<GUIMainMenuWindow>(
        screens.rig.engine.get(), nullptr, screens.fixture->data.get(), screens.profiles.get(), screens.manager.get(),
        screens.background->GetMenuParentWindow(), screens.background.get()));
    // Depth steps 1 to 6 from the top button down, each drawn a step further back.
    for (int i = 0; i < GUIMainMenuWindow::BUTTON_COUNT; ++i) {
        // Button 0 sits at depth 1 and button 5 at depth 6.
        EXPECT_EQ(menu->GetButton(i)->GetDepth(), i + 1) << i;
        if (i > 0) {
            EXPECT_LT(menu->GetButton(i)->GetZ(), menu->GetButton(i - 1)->GetZ()) << i;
        }
    }
    menu->Show();
    EXPECT_EQ(menu->GetTitle(), u"Welcome, " + profile->GetName() + u"!");
    EXPECT_EQ(profile->GetName(), u"Ann Lee");

    // Disabled while the buttons appear.
    screens.rig.Frame();
    // Guards the loop below: once the buttons have arrived they are enabled, and the check for
    // disabled ones would fail for the wrong reason.
    ASSERT_TRUE(menu->IsAnyControlAnimating());
    for (int i = 0; i < GUIMainMenuWindow::BUTTON_COUNT; ++i)
        EXPECT_FALSE(menu->GetButton(i)->IsEnabled()) << i;
    ASSERT_TRUE(screens.rig.RunUntil([&] { return !menu->IsAnyControlAnimating(); }));
    // Gives the menu one more update after the animation has ended before the buttons are expected
    // to be enabled.
    screens.rig.Frame();
    for (int i = 0; i < GUIMainMenuWindow::BUTTON_COUNT; ++i)
        EXPECT_TRUE(menu->GetButton(i)->IsEnabled()) << i;

    const std::map<int, WindowAction> choices = {
        {GUIMainMenuWindow::START, WindowAction::Play},
        {GUIMainMenuWindow::HIGH_SCORES, WindowAction::HighScores},
        {GUIMainMenuWindow::OPTIONS, WindowAction::Options},
        {GUIMainMenuWindow::CHANGE_PROFILE, WindowAction::Profiles},
        {GUIMainMenuWindow::SHOW_PLACE, WindowAction::Upgrade},
        {GUIMainMenuWindow::EXIT, WindowAction::Exit},
    };
    // START is the one choice that depends on the profile: Play with the introduction switched
    // off, Introduction with it on. The flag is therefore set before each round of clicks.
    profile->SetShowIntroduction(false);
    // Nothing here acts on the reported choices, so the menu stays open and takes the clicks one
    // after another. The map is sorted by button index, which sets the click order.
    for (const auto& choice : choices)
        EXPECT_EQ(Watch(menu, [&] { screens.Click(menu->GetButton(choice.first)); }), choice.second) << choice.first;
    profile->SetShowIntroduction(true);
    EXPECT_EQ(Watch(menu, [&] { screens.Click(menu->GetButton(GUIMainMenuWindow::START)); }),
              WindowAction::Introduction);

    // The labels fade in at half a unit per second, under the main-menu fonts.
    EXPECT_GT(menu->GetLabelAlpha(), 0.0f);
    // At that rate the labels are full after two seconds, so frames added above this line can
    // break the upper bound.
    EXPECT_LT(menu->GetLabelAlpha(), 1.0f);
    menu->Hide();
    screens.rig.Frame();
    for (int i = 0; i < GUIMainMenuWindow::BUTTON_COUNT; ++i)
        EXPECT_FALSE(menu->GetButton(i)->IsEnabled()) << "closing: " << i;
}

TEST_F(MainMenuTest, TheIntroductionTurnsPagesOfTwelveLines)
{
    // Thirty lines at twelve to a page make three pages: 0 to 11, 12 to 23 and the remaining six,
    // 24 to 29.
    screens.rig.texts->SetText("INTRODUCTION_TEXT_SIZE", u"30");
    auto* intro = screens.Add(
        std::make_unique<GUIIntroductionWindow>(screens.rig.engine.get(), nullptr, screens.fixture->data.get(),
                                                screens.manager.get(), screens.background->GetMenuParentWindow()));
    intro->Show();
    EXPECT_EQ(intro->GetPageCount(), 3u);
    ASSERT_TRUE(screens.UntilShown(intro));
    std::vector<int32_t> first;
    for (int32_t i = 0; i < 12; ++i)
        first.push_back(i);
    EXPECT_EQ(IntroductionLines(intro), first);

    // Two clicks within one fade: the shown page fades once, then page 2 shows.
    screens.Click(intro->GetContinueButton());
    screens.Click(intro->GetContinueButton());
    // The wanted page moves on with each click, while the shown page stays at 0 until its text has
    // faded out.
    EXPECT_EQ(intro->GetPage(), 2u);
    EXPECT_EQ(intro->GetShownPage(), 0u);
    // Stops at the first change of the shown page, so a brief stop at page 1 would be caught by
    // the next check.
    ASSERT_TRUE(screens.rig.RunUntil([&] { return intro->GetShownPage() != 0; }));
    EXPECT_EQ(intro->GetShownPage(), 2u);
    EXPECT_EQ(IntroductionLines(intro), (std::vector<int32_t>{24, 25, 26, 27, 28, 29}));
    // The last click waits until page 2 has faded in; with no page after it, the click reports
    // Play.
    ASSERT_TRUE(screens.rig.RunUntil([&] { return intro->GetTextAlpha() > 0.9999f; }));
    EXPECT_EQ(Watch(intro, [&] { screens.Click(intro->GetContinueButton()); }), WindowAction::Play);
}

TEST_F(MainMenuTest, AnIntroductionWithoutPagesEndsOnTheFirstClick)
{
    auto* intro = screens.Add(
        std::make_unique<GUIIntroductionWindow>(screens.rig.engine.get(), nullptr, screens.fixture->data.get(),
                                                screens.manager.get(), screens.background->GetMenuParentWindow()));
    // A count of zero and a text that is no number must both give no pages.
    for (const std::u16string size : {u"0", u"none"}) {
        screens.rig.texts->SetText("INTRODUCTION_TEXT_SIZE", size);
        intro->Show();
        EXPECT_EQ(intro->GetPageCount(), 0u);
        ASSERT_TRUE(screens.UntilShown(intro));
        EXPECT_TRUE(IntroductionLines(intro).empty());
        EXPECT_EQ(Watch(intro, [&] { screens.Click(intro->GetContinueButton()); }), WindowAction::Play);
        // The same window serves both rounds, so it has to be gone before the next count is set
        // and shown.
        intro->Hide();
        ASSERT_TRUE(screens.UntilGone(intro));
    }
}

TEST_F(MainMenuTest, YesSwitchesRelaxModeOnAndSavesIt)
{
    // The largest unsigned 32-bit value stands in for a damaged text file; taken as it is, it
    // would ask for over four billion lines.
    screens.rig.texts->SetText("RELAX_TEXT_SIZE", u"4294967295");
    auto* relax = screens.Add(std::make_unique<GUIRelaxWindow>(
        screens.rig.engine.get(), screens.profiles.get(), nullptr, screens.fixture->data.get(), screens.manager.get(),
        screens.background->GetMenuParentWindow()));
    relax->Show();
    EXPECT_LE(relax->GetLineCount(), 24u) << "a damaged count is bounded";
    ASSERT_TRUE(screens.UntilShown(relax));
    // No comes first, while relax mode is still off, to show that it changes nothing. Both answers
    // lead to the main menu, so the action alone can't tell them apart and the profile is checked
    // after each.
    EXPECT_EQ(Watch(relax, [&] { screens.Click(relax->GetNoButton()); }), WindowAction::MainMenu);
    EXPECT_FALSE(profile->IsRelaxMode());
    EXPECT_EQ(Watch(relax, [&] { screens.Click(relax->GetYesButton()); }), WindowAction::MainMenu);
    EXPECT_TRUE(profile->IsRelaxMode());
    // A second manager reads the same folder afresh, so the flag it finds must have reached the
    // file and not just the profile in memory.
    ProfileManager reread(screens.rig.engine->GetMessageManager(), screens.rig.engine->GetFileManager(), nullptr,
                          screens.rig.folder.Win("user"));
    ASSERT_NE(reread.GetCurrentProfile(), nullptr);
    EXPECT_TRUE(static_cast<Profile*>(reread.GetCurrentProfile())->IsRelaxMode()) << "saved";
}

} // namespace
