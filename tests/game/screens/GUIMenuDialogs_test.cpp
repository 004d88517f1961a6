// The high-score list, the help page, the exit question and the continue
// question on a headless Engine: rows and fonts, the relax offer made once,
// quitting after the closing fade, the way back by mode, the saved game's
// position and score.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GUIButton.h"
#include "framework/players/HighScoresTable.h"
#include "game/logic/Profile.h"
#include "game/screens/DialogRig.h"
#include "game/screens/menus/GUIContinueGameLogicWindow.h"
#include "game/screens/menus/GUIExitWindow.h"
#include "game/screens/menus/GUIHelpWindow.h"
#include "game/screens/menus/GUIHighScoresWindow.h"

using namespace KestrelEngine;
using namespace DialogTest;
using GameFramework::LevelPosition;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Opens the high-score list, the exit question, the continue question and the help page, reads the
// text they queue, and checks the action each button reports. Open and Close wrap a screen's Show
// and Hide and wait for the fades, so a test normally clicks on a settled screen. Queued text is
// read from inside a frame through FrameWith, while Watch returns what a click reported. The modes
// handed to Show decide where a screen leads back to, and the profile selected in SetUp carries
// the flags, position and score that the screens use.
class MenuDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.Start();
        profile = d.screens.Select(u"Ann");
    }
    // Builds the screens that share this list of constructor arguments. The high-score list and
    // the continue question also need the profiles, so their tests construct them directly.
    template <class Screen>
    Screen* Make()
    {
        auto& s = d.screens;
        return s.Add(std::make_unique<Screen>(s.rig.engine.get(), d.sounds.get(), s.fixture->data.get(),
                                              s.manager.get(), s.background->GetMenuParentWindow(),
                                              s.background.get()));
    }
    // Passes its arguments on to the screen's own Show and waits until it has faded in. A failed
    // ASSERT leaves just this helper, not the calling test, which carries on and may fail again
    // further down.
    template <class Screen, class... Args>
    void Open(Screen* screen, Args... args)
    {
        screen->Show(args...);
        ASSERT_TRUE(d.screens.UntilShown(screen));
        d.screens.rig.Frames(20);
    }
    template <class Screen>
    void Close(Screen* screen)
    {
        screen->Hide();
        ASSERT_TRUE(d.screens.UntilGone(screen));
        d.screens.rig.Frames(20);
    }
    struct Row {
        std::u16string rank, name, score;
        int32_t font;
    };
    // Puts the list back together from its three text columns: entry i of each belongs to row i.
    // The rank column sets the number of rows and the font recorded for a row.
    std::vector<Row> Rows(GUIHighScoresWindow* list)
    {
        std::vector<Row> rows;
        d.FrameWith([&] {
            const GUIWindow* columns[3] = {list->GetRankColumn(), list->GetNameColumn(), list->GetScoreColumn()};
            for (int32_t i = 0; i < columns[0]->GetTextEntriesUsed(); ++i) {
                const float y = columns[0]->GetTextEntry(i).offset.y;
                // Rows go down in steps of 21: the first lies at 358, the tenth at 358 - 9 * 21 =
                // 169.
                EXPECT_FLOAT_EQ(y, 358.0f - 21.0f * float(i));
                rows.push_back({columns[0]->GetTextEntry(i).text, columns[1]->GetTextEntry(i).text,
                                columns[2]->GetTextEntry(i).text, columns[0]->GetTextEntry(i).fontId});
            }
        });
        return rows;
    }

    DialogRig d;
    Profile* profile = nullptr;
};

TEST_F(MenuDialogsTest, HighScoreRowsAndTheRelaxOfferMadeOnce)
{
    auto& s = d.screens;
    GameFramework::HighScoresTable table(s.rig.engine.get(), 10, s.rig.folder.Win("user"));
    auto* list = s.Add(std::make_unique<GUIHighScoresWindow>(s.rig.engine.get(), s.profiles.get(), d.sounds.get(),
                                                             &table, s.fixture->data.get(), s.manager.get(),
                                                             s.background->GetMenuParentWindow(), s.background.get()));
    // Opened from the main menu there is no new entry to mark, hence the null; the table is still
    // empty as well.
    Open(list, GUIHighScoresWindow::MODE_MAIN_MENU, nullptr);
    bool none = false, back = false;
    d.FrameWith([&] {
        none = DialogRig::HasTextKey(list->GetFrameWindow(), "HIGH_SCORES_NO_RECORDS");
        back = DialogRig::HasTextKey(list->GetButton(), "BACK");
    });
    EXPECT_TRUE(none);
    EXPECT_TRUE(back);
    EXPECT_TRUE(Rows(list).empty());
    EXPECT_EQ(d.Watch(list, [&] { s.Click(list->GetButton()); }), WindowAction::MainMenu);
    Close(list);

    // Fills the table to its ten places with P0 to P9, scoring 100 to 1000.
    for (int i = 0; i < 10; ++i)
        table.AddEntry(u"P" + std::u16string(1, char16_t(u'0' + i)), 0, 100 * (i + 1));
    // 550 beats five of the ten scores, so the full table must accept it, in sixth place behind
    // 600. The row count below stays at ten, so an older entry has to drop out.
    GameFramework::HighScoreEntry* added = table.AddEntry(u"Ann", 0, 550);
    ASSERT_NE(added, nullptr);
    profile->SetFlag(FLAG_OFFER_RELAX_MODE, true);
    profile->SetFlag(FLAG_RELAX_MODE, false);
    // Saved with the offer still open, so the cleared flag read from disk at the end must come
    // from a later save.
    profile->Save();
    // The order matters: a completed game leaves the offer untouched, the first game over uses it
    // up and leads to Relax, and the second finds it gone and leads to the main menu.
    const struct {
        int32_t mode;
        WindowAction code;
    } visits[] = {{GUIHighScoresWindow::MODE_GAME_COMPLETE, WindowAction::MainMenu},
                  {GUIHighScoresWindow::MODE_GAME_OVER, WindowAction::Relax},
                  {GUIHighScoresWindow::MODE_GAME_OVER, WindowAction::MainMenu}};
    for (const auto& visit : visits) {
        Open(list, visit.mode, added);
        const std::vector<Row> rows = Rows(list);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[0].rank, u"1.");
        EXPECT_EQ(rows[0].score, u"1000");
        EXPECT_EQ(rows[9].rank, u"10.");
        // Font 4 marks the entry passed to Show; the other nine rows use font 3.
        for (const Row& row : rows)
            EXPECT_EQ(row.font, row.name == u"Ann" ? 4 : 3);
        EXPECT_EQ(d.Watch(list, [&] { s.Click(list->GetButton()); }), visit.code);
        // Hidden directly and not through Close, because the next click has to land while the list
        // is still fading out. Close then calls Hide a second time and waits.
        list->Hide();
        EXPECT_EQ(d.Watch(list, [&] { s.Click(list->GetButton()); }), WindowAction::None)
            << "a second click while the list fades out reports nothing";
        Close(list);
    }
    ProfileManager reread(s.rig.engine->GetMessageManager(), s.rig.engine->GetFileManager(), nullptr,
                          s.rig.folder.Win("user"));
    EXPECT_FALSE(static_cast<Profile*>(reread.FindProfile(u"Ann"))->GetFlag(FLAG_OFFER_RELAX_MODE));
}

TEST_F(MenuDialogsTest, ExitQuitsAfterClosingAndNoGoesBackByMode)
{
    auto* exit = Make<GUIExitWindow>();
    // The mode given to Show picks the screen that No returns to.
    const struct {
        int32_t mode;
        WindowAction code;
    } ways[] = {{GUIExitWindow::MODE_WELCOME, WindowAction::Welcome},
                {GUIExitWindow::MODE_MAIN_MENU, WindowAction::MainMenu},
                {GUIExitWindow::MODE_NEW_PROFILE, WindowAction::NewProfile}};
    for (const auto& way : ways) {
        Open(exit, way.mode);
        EXPECT_EQ(d.Watch(exit, [&] { d.screens.Click(exit->GetNoButton()); }), way.code);
        Close(exit);
    }
    Open(exit, GUIExitWindow::MODE_MAIN_MENU);
    // Yes merely starts the closing. Quit is reported later, so this click doesn't go through
    // Watch.
    d.screens.Click(exit->GetYesButton());
    EXPECT_TRUE(exit->IsQuitting());
    // Set if Quit ever shows up while the frame can still be seen.
    bool early = false;
    d.screens.watch = [&] {
        if (exit->action == WindowAction::Quit && exit->GetFrameWindow()->IsVisible())
            early = true;
    };
    EXPECT_EQ(d.UntilAction(exit), WindowAction::Quit);
    EXPECT_FALSE(early);
    // The closing must also hand the manager back, or no other window could open.
    EXPECT_TRUE(d.screens.manager->ready);
}

TEST_F(MenuDialogsTest, ContinueShowsTheSavedPositionAndHelpGoesBack)
{
    // Both parts count from zero, and the screen adds one to each: (1, 2) is shown as "2-3".
    profile->SetCurrentPosition(LevelPosition(1, 2));
    profile->SetScore(4321);
    auto& s = d.screens;
    auto* ask = s.Add(std::make_unique<GUIContinueGameLogicWindow>(
        s.rig.engine.get(), d.sounds.get(), s.fixture->data.get(), s.profiles.get(), s.manager.get(),
        s.background->GetMenuParentWindow(), s.background.get()));
    Open(ask);
    profile->SetScore(9999); // captured once per Show
    std::u16string level, score;
    d.FrameWith([&] {
        // The two values are told apart by their offset alone: level at 276, score at 253.
        level = DialogRig::FindText(ask->GetValueColumn(), Vector2(0.0f, 276.0f));
        score = DialogRig::FindText(ask->GetValueColumn(), Vector2(0.0f, 253.0f));
    });
    EXPECT_EQ(level, u"2-3");
    EXPECT_EQ(score, u"4321");
    // The question isn't hidden between the clicks, so the three answers can be tried on one
    // opening.
    EXPECT_EQ(d.Watch(ask, [&] { s.Click(ask->GetContinueButton()); }), WindowAction::ContinueMap);
    EXPECT_EQ(d.Watch(ask, [&] { s.Click(ask->GetNewGameButton()); }), WindowAction::Map);
    EXPECT_EQ(d.Watch(ask, [&] { s.Click(ask->GetCancelButton()); }), WindowAction::MainMenu);
    Close(ask);

    auto* help = Make<GUIHelpWindow>();
    Open(help);
    int headings = 0, lines = 0;
    d.FrameWith([&] {
        const GUIWindow* frame = help->GetFrameWindow();
        for (int32_t i = 0; i < frame->GetTextEntriesUsed(); ++i) {
            const GUITextEntry& e = frame->GetTextEntry(i);
            if (e.textKey != "HELP_TEXT_")
                continue;
            ++lines;
            headings += e.fontId == GUIHelpWindow::HEADING_FONT ? 1 : 0;
            // The twelfth line, index 11, has its height pinned, which catches a changed line step
            // or an extra gap above it.
            if (e.keyIndex == 11) {
                EXPECT_FLOAT_EQ(e.offset.y, 23.0f);
            }
        }
    });
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(headings, 5);
    EXPECT_EQ(d.Watch(help, [&] { s.Click(help->GetBackButton()); }), WindowAction::MainMenu);
}

} // namespace
