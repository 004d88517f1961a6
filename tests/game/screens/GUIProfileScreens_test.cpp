// The welcome, new-profile, rename, delete, name-conflict and profile-list
// screens on a headless Engine: trimmed names, blank names refused, letter
// case conflicts, the files on disk, the delete question's name and the
// list's rows and scroll.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/ProfileWriter.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIScroll.h"
#include "framework/screens/WindowAction.h"
#include "game/screens/menus/GUIDeleteProfileWindow.h"
#include "game/screens/menus/GUINewProfileWindow.h"
#include "game/screens/menus/GUIProfileNameConflictWindow.h"
#include "game/screens/menus/GUIProfilesWindow.h"
#include "game/screens/menus/GUIRenameProfileWindow.h"
#include "game/screens/menus/GUIWelcomeWindow.h"
#include "game/screens/ScreenRig.h"

using namespace KestrelEngine;
using namespace ScreenTest;
using GameFramework::WindowAction;
using namespace Vorlane;

namespace {

// Each profile screen is shown on a headless rig, fed text, clicks and Enter, and judged by the
// action it reports and by the profile files left on disk. Make builds a screen on the rig's
// shared managers, Watch runs an input and catches the action it causes, and NamesOnDisk rereads
// the folder so that a change held only in memory cannot pass. A screen is normally shown and
// waited for with UntilShown before it gets input. The screens only report where to go next, so
// the tests call Show and Hide themselves, as the surrounding flow would.
class ProfileScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screens.WriteLevels({1});
        screens.Start();
        // Each key gets its own name as its text. The iterator pair widens the characters one by
        // one, which is enough for these plain ASCII keys.
        for (const char* key : {"OK", "EXIT", "CANCEL", "YES", "NO", "ENTER_YOUR_NAME"})
            screens.rig.texts->SetText(key, std::u16string(key, key + std::string(key).size()));
    }
    // Covers the screens whose constructors share this argument order; what differs, such as the
    // background, follows in args. The sound player is null here. Add takes ownership, so the
    // returned pointer must not be deleted.
    template <class Screen, class... Args>
    Screen* Make(Args... args)
    {
        auto& d = screens;
        return d.Add(std::make_unique<Screen>(d.rig.engine.get(), nullptr, d.profiles.get(), d.fixture->data.get(),
                                              d.manager.get(), d.background->GetMenuParentWindow(), args...));
    }
    // Runs frames, returning the first action the screen reported.
    template <class Screen>
    WindowAction Watch(Screen* screen, const std::function<void()>& act)
    {
        WindowAction seen = WindowAction::None;
        // Samples the action while frames run, since a look after the input could come too late.
        // Only the first action other than None is kept.
        screens.watch = [&] {
            if (seen == WindowAction::None)
                seen = screen->action;
        };
        act();
        // One more frame gives the screen the chance to react to input that act left pending.
        screens.rig.Frame();
        // The lambda holds references to this function's locals, so it must be removed before they
        // go out of scope.
        screens.watch = nullptr;
        return seen;
    }
    std::string UserFile(const std::string& relative) const { return screens.rig.folder.Host("user/" + relative); }
    // An unknown name gives false. The path comes from the profile's own file name, which need not
    // match the displayed name.
    bool ProfileFileExists(const std::u16string& name) const
    {
        const GameFramework::ProfileBase* profile = screens.profiles->FindProfile(name);
        return profile && std::filesystem::exists(UserFile("profiles/" + profile->GetFileName()));
    }
    // Profiles as a fresh manager reads them from disk.
    std::vector<std::u16string> NamesOnDisk() const
    {
        // Built afresh on every call over the same user folder, so it knows only what has been
        // written to disk.
        ProfileManager reread(screens.rig.engine->GetMessageManager(), screens.rig.engine->GetFileManager(), nullptr,
                              screens.rig.folder.Win("user"));
        std::vector<std::u16string> names;
        for (const GameFramework::ProfileBase* p : reread.GetProfiles())
            names.push_back(p->GetName());
        return names;
    }

    ScreenRig screens;
};

TEST_F(ProfileScreensTest, WelcomeTrimsTheNameAndRefusesABlankOne)
{
    auto* welcome = Make<GUIWelcomeWindow>();
    welcome->GetNameEntry()->SetText(u"stale");
    welcome->Show();
    EXPECT_EQ(welcome->GetNameEntry()->GetEditBox()->text, u"") << "Show empties the field";
    ASSERT_TRUE(screens.UntilShown(welcome));
    GUINameEntry* entry = welcome->GetNameEntry();

    // Spaces alone count as no name. The frame that follows lets the accept button pick up the new
    // text and disable itself.
    entry->SetText(u"   ");
    screens.rig.Frame();
    EXPECT_FALSE(entry->GetAcceptButton()->IsEnabled());
    // Enter does not go through the button, so a disabled button alone would not prove that the
    // key is refused too.
    EXPECT_EQ(Watch(welcome, [&] { screens.PressEnter(); }), WindowAction::None);
    EXPECT_EQ(Watch(welcome, [&] { screens.Click(entry->GetAcceptButton()); }), WindowAction::None);
    EXPECT_EQ(screens.profiles->GetProfileCount(), 0u);

    EXPECT_EQ(Watch(welcome, [&] { screens.Click(entry->GetLeaveButton()); }), WindowAction::Exit);

    // The surrounding spaces must be gone from the stored name, so the later lookups use plain
    // Ann.
    entry->SetText(u"  Ann  ");
    EXPECT_EQ(Watch(welcome, [&] { screens.PressEnter(); }), WindowAction::MainMenu);
    ASSERT_NE(screens.profiles->GetCurrentProfile(), nullptr);
    EXPECT_EQ(screens.profiles->GetCurrentProfile()->GetName(), u"Ann");
    EXPECT_TRUE(ProfileFileExists(u"Ann"));
    // Accepting writes the index of profiles as well as the profile's own file.
    EXPECT_TRUE(std::filesystem::exists(UserFile("profiles.pmf")));
}

TEST_F(ProfileScreensTest, NewProfileConflictsOnLetterCaseAndLabelsItsWayOut)
{
    auto* create = Make<GUINewProfileWindow>(screens.background.get());
    // Mode 1 opens the screen for a new entry, in contrast to mode 0 further down, which keeps
    // what was typed.
    create->Show(1);
    EXPECT_TRUE(create->HasNoProfiles());
    ASSERT_TRUE(screens.UntilShown(create));
    GUINameEntry* entry = create->GetNameEntry();
    EXPECT_EQ(Watch(create, [&] { screens.Click(entry->GetLeaveButton()); }), WindowAction::Exit)
        << "no profile yet: the way out is the exit question";

    // A typed name never leaves the profiles folder.
    entry->SetText(u"../../..\\evil");
    EXPECT_EQ(Watch(create, [&] { screens.Click(entry->GetAcceptButton()); }), WindowAction::Profiles);
    // Searches the whole rig folder rather than the expected place alone, so a profile file
    // written anywhere else beneath it would be found.
    for (const auto& item : std::filesystem::recursive_directory_iterator(screens.rig.folder.Host())) {
        if (item.is_regular_file() && item.path().extension() == ".prf") {
            EXPECT_EQ(item.path().parent_path(), std::filesystem::path(UserFile("profiles"))) << item.path();
        }
    }
    // The name itself is kept unchanged; only the file name derived from it has to stay inside the
    // folder.
    EXPECT_TRUE(ProfileFileExists(u"../../..\\evil"));

    create->Hide();
    ASSERT_TRUE(screens.UntilGone(create));
    // Adds a second profile, so the same screen now has a list to return to and a name to conflict
    // with.
    screens.Select(u"Ann");
    create->Show(0);
    EXPECT_EQ(entry->GetEditBox()->text, u"../../..\\evil") << "mode 0 keeps the typed name";
    EXPECT_FALSE(create->HasNoProfiles());
    ASSERT_TRUE(screens.UntilShown(create));
    // Trimmed to aNN, which equals Ann when letter case is ignored. The conflict must leave the
    // count at 2.
    entry->SetText(u" aNN ");
    EXPECT_EQ(Watch(create, [&] { screens.PressEnter(); }), WindowAction::NameConflict);
    EXPECT_EQ(screens.profiles->GetProfileCount(), 2u);
    EXPECT_EQ(Watch(create, [&] { screens.Click(entry->GetLeaveButton()); }), WindowAction::Profiles)
        << "with profiles the way out is the list";
    entry->SetText(u"Bob");
    EXPECT_EQ(Watch(create, [&] { screens.Click(entry->GetAcceptButton()); }), WindowAction::Profiles);
    EXPECT_EQ(screens.profiles->GetCurrentProfile()->GetName(), u"Bob");
    // The refused aNN must be missing here, while Ann keeps her original spelling.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::u16string>{u"../../..\\evil", u"Ann", u"Bob"}));
}

// A window the flow has hidden still shows its buttons while it fades out;
// a second accept then, by mouse or by key, does nothing.
TEST_F(ProfileScreensTest, AClosingNameWindowTakesNoSecondAccept)
{
    // With Ann already there, a single successful create gives exactly two profiles, the count
    // checked after the repeated accepts.
    screens.Select(u"Ann");
    auto* create = Make<GUINewProfileWindow>(screens.background.get());
    auto* rename = Make<GUIRenameProfileWindow>(screens.background.get());
    create->Show(1);
    ASSERT_TRUE(screens.UntilShown(create));
    create->GetNameEntry()->SetText(u"Bob");
    EXPECT_EQ(Watch(create, [&] { screens.Click(create->GetNameEntry()->GetAcceptButton()); }), WindowAction::Profiles);
    create->Hide();
    EXPECT_EQ(Watch(create, [&] { screens.Click(create->GetNameEntry()->GetAcceptButton()); }), WindowAction::None)
        << "not a second create, which would find the name taken";
    EXPECT_EQ(Watch(create, [&] { screens.PressEnter(); }), WindowAction::None);
    // Guards the test itself: had the fade already ended, the ignored click and key would prove
    // nothing about a closing window.
    EXPECT_GT(create->GetFade(), 0.0f) << "all inside the fade";
    EXPECT_EQ(screens.profiles->GetProfileCount(), 2u);
    ASSERT_TRUE(screens.UntilGone(create));

    // Opens the rename of Bob, the profile just created, to run the same check on the other name
    // window.
    rename->Show(true, u"Bob");
    ASSERT_TRUE(screens.UntilShown(rename));
    rename->GetNameEntry()->SetText(u"Carl");
    EXPECT_EQ(Watch(rename, [&] { screens.PressEnter(); }), WindowAction::Profiles);
    rename->Hide();
    EXPECT_EQ(Watch(rename, [&] { screens.Click(rename->GetNameEntry()->GetAcceptButton()); }), WindowAction::None);
    EXPECT_GT(rename->GetFade(), 0.0f);
    // Bob became Carl exactly once, and the second click changed nothing on disk.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::u16string>{u"Ann", u"Carl"}));
}

TEST_F(ProfileScreensTest, RenameReachesTheDiskAndConflictsWithOthers)
{
    // Creates both profiles; the later call leaves Ann as the current one.
    screens.Select(u"Bob");
    screens.Select(u"Ann");
    auto* rename = Make<GUIRenameProfileWindow>(screens.background.get());
    rename->Show(true, u"Ann");
    GUINameEntry* entry = rename->GetNameEntry();
    EXPECT_EQ(entry->GetEditBox()->text, u"Ann");
    ASSERT_TRUE(screens.UntilShown(rename));

    // Differs from the old name only in case, so it counts neither as a conflict nor as a rename.
    entry->SetText(u"ANN");
    EXPECT_EQ(Watch(rename, [&] { screens.PressEnter(); }), WindowAction::Profiles);
    EXPECT_EQ(screens.profiles->GetCurrentProfile()->GetName(), u"Ann") << "a change of case alone does nothing";
    // Trimmed and compared without case, this meets the other profile, Bob.
    entry->SetText(u"bob ");
    EXPECT_EQ(Watch(rename, [&] { screens.Click(entry->GetAcceptButton()); }), WindowAction::NameConflict);
    entry->SetText(u"  Carl");
    EXPECT_EQ(Watch(rename, [&] { screens.Click(entry->GetAcceptButton()); }), WindowAction::Profiles);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::u16string>{u"Bob", u"Carl"}));
    EXPECT_EQ(Watch(rename, [&] { screens.Click(entry->GetLeaveButton()); }), WindowAction::Profiles);

    // Back from the conflict the typed name stays.
    rename->Show(false, u"ignored");
    // Passing false keeps both the old name and the typed text, so the name given here is ignored.
    // The text still has its leading spaces: trimming applies to the name that is stored, not to
    // the field.
    EXPECT_EQ(rename->oldName, u"Ann");
    EXPECT_EQ(entry->GetEditBox()->text, u"  Carl");
}

TEST_F(ProfileScreensTest, DeleteNamesTheProfileAndRemovesItsFile)
{
    // The three texts spell the placeholder in different cases, and the second holds it twice.
    // Every occurrence must be replaced by the name in quotes, and a text without one stays as it
    // is.
    screens.rig.texts->SetText("DELETE_PROFILE_TEXT_0", u"Delete %profile_name%");
    screens.rig.texts->SetText("DELETE_PROFILE_TEXT_1", u"%PROFILE_NAME% and %Profile_Name%?");
    screens.rig.texts->SetText("DELETE_PROFILE_TEXT_2", u"Sure?");
    screens.Select(u"Ann");
    screens.Select(u"Bob");
    auto* remove = Make<GUIDeleteProfileWindow>(screens.background.get());
    remove->Show(u"Ann");
    EXPECT_EQ(remove->GetLine(0), u"Delete \"Ann\"");
    EXPECT_EQ(remove->GetLine(1), u"\"Ann\" and \"Ann\"?");
    EXPECT_EQ(remove->GetLine(2), u"Sure?");
    ASSERT_TRUE(screens.UntilShown(remove));

    // NO leads back to the list, and the file has to survive it.
    EXPECT_EQ(Watch(remove, [&] { screens.Click(remove->GetNoButton()); }), WindowAction::Profiles);
    EXPECT_TRUE(ProfileFileExists(u"Ann"));
    // Fetched while the profile still exists, because after the deletion there is no profile left
    // to ask for its file name.
    const std::string annFile = UserFile("profiles/" + screens.profiles->FindProfile(u"Ann")->GetFileName());
    EXPECT_EQ(Watch(remove, [&] { screens.Click(remove->GetYesButton()); }), WindowAction::Profiles);
    EXPECT_FALSE(std::filesystem::exists(annFile));
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::u16string>{u"Bob"}));

    remove->Show(u"Bob");
    EXPECT_EQ(Watch(remove, [&] { screens.Click(remove->GetYesButton()); }), WindowAction::NewProfile)
        << "the last profile gone: a new one is asked for";
    EXPECT_EQ(screens.profiles->GetProfileCount(), 0u);
}

TEST_F(ProfileScreensTest, RowsChooseAndDeleteTheProfileTheyShowWhenNamesDifferOnlyInCase)
{
    // Copied in from elsewhere: the game itself refuses to make such a pair.
    for (const auto& [file, name] :
         {std::pair<const char*, std::u16string>{"anna_1.prf", u"Anna"}, {"anna_2.prf", u"ANNA"}}) {
        // Writes the profile files directly, bypassing the name check that the screens apply.
        Forge::ProfileRecord record;
        record.name = name;
        screens.rig.folder.WriteFile(std::string("user/profiles/") + file, Forge::BuildProfile(record));
    }
    auto& d = screens;
    // A separate manager, created only after the files exist, so that it loads both. Make would
    // pass the rig's own manager, which is why the two screens below are built by hand.
    ProfileManager profiles(d.rig.engine->GetMessageManager(), d.rig.engine->GetFileManager(), nullptr,
                            d.rig.folder.Win("user"));
    ASSERT_EQ(profiles.GetCurrentProfile()->GetName(), u"Anna");
    auto* list = d.Add(std::make_unique<GUIProfilesWindow>(d.rig.engine.get(), nullptr, &profiles,
                                                           d.fixture->data.get(), d.manager.get(),
                                                           d.background->GetMenuParentWindow(), d.background.get()));
    list->Show();
    ASSERT_EQ(list->GetNames(), (std::vector<std::u16string>{u"Anna", u"ANNA"}));
    ASSERT_TRUE(screens.UntilShown(list));

    // Row 1 must select ANNA. A lookup by name that ignored case would stop at Anna in row 0 and
    // choose the wrong profile.
    screens.Click(list->GetRow(1));
    ASSERT_EQ(profiles.GetCurrentProfile()->GetName(), u"ANNA");
    EXPECT_FALSE(list->GetRow(1)->IsEnabled()) << "the chosen row shows as current";
    EXPECT_EQ(Watch(list, [&] { screens.Click(list->GetButton(GUIProfilesWindow::DELETE)); }),
              WindowAction::DeleteProfile);
    list->Hide();

    auto* remove = d.Add(std::make_unique<GUIDeleteProfileWindow>(
        d.rig.engine.get(), nullptr, &profiles, d.fixture->data.get(), d.manager.get(),
        d.background->GetMenuParentWindow(), d.background.get()));
    // The list hands the choice over as a name, so the exact spelling has to decide which of the
    // two is deleted.
    remove->Show(list->selectedName);
    ASSERT_TRUE(screens.UntilShown(remove));
    EXPECT_EQ(Watch(remove, [&] { screens.Click(remove->GetYesButton()); }), WindowAction::Profiles);
    // Checks the files one by one: deleting ANNA must remove anna_2.prf and leave Anna's
    // anna_1.prf alone.
    EXPECT_TRUE(std::filesystem::exists(UserFile("profiles/anna_1.prf")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("profiles/anna_2.prf")));
    ASSERT_EQ(profiles.GetProfileCount(), 1u);
    EXPECT_EQ(profiles.GetProfile(0)->GetName(), u"Anna");
}

TEST_F(ProfileScreensTest, TheNameConflictLeadsBackToWhoReportedIt)
{
    // Built without Make because this constructor takes no profile manager.
    auto* conflict = screens.Add(std::make_unique<GUIProfileNameConflictWindow>(
        screens.rig.engine.get(), nullptr, screens.fixture->data.get(), screens.manager.get(),
        screens.background->GetMenuParentWindow(), screens.background.get()));
    // The mode given to Show decides where OK leads. While the message is up the logo link is off,
    // and Hide turns it on again.
    conflict->Show(GUIProfileNameConflictWindow::MODE_NEW_PROFILE);
    EXPECT_FALSE(screens.background->IsLogoLinkEnabled());
    ASSERT_TRUE(screens.UntilShown(conflict));
    EXPECT_EQ(Watch(conflict, [&] { screens.Click(conflict->GetOkButton()); }), WindowAction::NewProfile);
    conflict->Show(GUIProfileNameConflictWindow::MODE_RENAME);
    // Enter serves as OK, this time in the rename mode, so the way back differs from the click
    // above.
    EXPECT_EQ(Watch(conflict, [&] { screens.PressEnter(); }), WindowAction::RenameProfile);
    conflict->Hide();
    EXPECT_TRUE(screens.background->IsLogoLinkEnabled());
}

TEST_F(ProfileScreensTest, NineProfilesGiveThreeScrollPositionsWithTheCurrentFirst)
{
    const std::u16string names[9] = {u"Ann", u"Bob", u"Cid", u"Dan", u"Eve", u"Fay", u"Gus", u"Hal", u"Ivy"};
    for (const std::u16string& name : names)
        screens.Select(name);
    // Makes a profile from the middle of the alphabet current, so moving it to the front changes
    // the order visibly.
    screens.Select(u"Eve");
    auto* list = Make<GUIProfilesWindow>(screens.background.get());
    // A leftover choice from an earlier visit, which Show must clear.
    list->selectedName = u"old";
    list->Show();
    EXPECT_EQ(list->selectedName, u"");
    EXPECT_EQ(list->GetNames(),
              (std::vector<std::u16string>{u"Eve", u"Ann", u"Bob", u"Cid", u"Dan", u"Fay", u"Gus", u"Hal", u"Ivy"}));
    // Seven rows are visible at once, so nine names give 9 - 7 + 1 = 3 positions.
    EXPECT_EQ(list->GetScroll()->GetPositionCount(), 3u);
    EXPECT_TRUE(list->GetScroll()->IsEnabled());
    ASSERT_TRUE(screens.UntilShown(list));

    // The rows' texts of one frame, with their fonts.
    auto rowsShown = [&] {
        std::vector<std::pair<std::u16string, int32_t>> rows;
        // Reads the text entries from inside the frame. The list is cleared on each call, so the
        // result holds one pass only, and rows without text are left out.
        screens.watch = [&] {
            rows.clear();
            for (int i = 0; i < GUIProfilesWindow::ROW_COUNT; ++i) {
                const GUIWindow* row = list->GetRow(i);
                if (row->GetTextEntriesUsed() > 0)
                    rows.push_back({row->GetTextEntry(0).text, row->GetTextEntry(0).fontId});
            }
        };
        screens.rig.Frame();
        screens.watch = nullptr;
        return rows;
    };
    // At the last position the rows begin with name 2, so they run from Bob to Ivy.
    list->GetScroll()->SetPosition(2);
    const auto shown = rowsShown();
    ASSERT_EQ(shown.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(shown[i].first, list->GetNames()[i + 2]);
    list->GetScroll()->SetPosition(0);
    EXPECT_EQ(rowsShown()[0], (std::pair<std::u16string, int32_t>{u"Eve", GUIProfilesWindow::FONT_CURRENT}));
    EXPECT_FALSE(list->GetRow(0)->IsEnabled()) << "the current profile's row cannot be clicked";

    // A row click makes that profile current at once, without reordering.
    screens.Click(list->GetRow(2));
    EXPECT_EQ(screens.profiles->GetCurrentProfile()->GetName(), u"Bob");
    EXPECT_EQ(list->GetNames()[0], u"Eve");
    const auto after = rowsShown();
    // The highlight moves to the clicked row although the order stays, so the current profile is
    // no longer bound to row 0.
    EXPECT_EQ(after[2].second, GUIProfilesWindow::FONT_CURRENT);
    EXPECT_NE(after[0].second, GUIProfilesWindow::FONT_CURRENT);
    ProfileManager reread(screens.rig.engine->GetMessageManager(), screens.rig.engine->GetFileManager(), nullptr,
                          screens.rig.folder.Win("user"));
    ASSERT_NE(reread.GetCurrentProfile(), nullptr);
    EXPECT_EQ(reread.GetCurrentProfile()->GetName(), u"Bob") << "the index was saved";

    // RENAME and DELETE act on the current profile and store its name in selectedName, for the
    // next screen to be opened with.
    EXPECT_EQ(Watch(list, [&] { screens.Click(list->GetButton(GUIProfilesWindow::RENAME)); }),
              WindowAction::RenameProfile);
    EXPECT_EQ(list->selectedName, u"Bob");
    EXPECT_EQ(Watch(list, [&] { screens.Click(list->GetButton(GUIProfilesWindow::DELETE)); }),
              WindowAction::DeleteProfile);
    EXPECT_EQ(Watch(list, [&] { screens.Click(list->GetButton(GUIProfilesWindow::NEW)); }), WindowAction::NewProfile);
    EXPECT_EQ(Watch(list, [&] { screens.Click(list->GetButton(GUIProfilesWindow::DONE)); }), WindowAction::MainMenu);

    // Few profiles: hidden rows and a disabled scroll of two positions.
    for (int i = 0; i < 7; ++i)
        screens.profiles->DeleteProfile(names[i]);
    list->Show();
    // Two names would fit without scrolling, yet the scroll keeps two positions and is disabled
    // instead.
    EXPECT_EQ(list->GetScroll()->GetPositionCount(), 2u);
    EXPECT_FALSE(list->GetScroll()->IsEnabled());
    // With two names, rows 0 and 1 are in use, so row 2 is the first that must be hidden.
    EXPECT_TRUE(list->GetRow(1)->GetFlags() & GUI_WINDOW_SHOWN);
    EXPECT_FALSE(list->GetRow(2)->GetFlags() & GUI_WINDOW_SHOWN);
}

} // namespace
