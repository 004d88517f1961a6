// The framework's work behind the screens: creating, renaming and deleting
// profiles, the in-game display's total score and window mode, and the
// in-game menu that keeps the volumes and the configuration when it closes.
#include <filesystem>

#include "engine/core/Config.h"
#include "engine/core/StringUtils.h"
#include "framework/sound/SoundPlayer.h"
#include "tests/framework/GameBaseRig.h"

using namespace GameBaseTest;

namespace {

class GUIWindowBasesTest : public GameRig {
protected:
    void SetUp() override
    {
        GameRig::SetUp();
        // The tests use the screens directly, and those exist only once the loading step on the
        // way to the menus has finished.
        Start();
        ToMenus();
    }
    ProfileManagerBase* Profiles() const { return game->Profiles(); }
    // Tells only whether the file exists, so a test has to remove it before the step it wants to
    // observe.
    bool ConfigWritten() const { return std::filesystem::exists(user.Host("Test Game.ini")); }
};

TEST_F(GUIWindowBasesTest, NewProfileRefusesATakenNameInAnyCase)
{
    // Creating a profile also makes it the current one, which the next line relies on.
    ASSERT_TRUE(game->newProfile->CreateProfile(u"Anna"));
    ProfileBase* anna = Profiles()->GetCurrentProfile();
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetName(), u"Anna");
    EXPECT_TRUE(std::filesystem::exists(user.Host("profiles.pmf")));

    // Compared without regard to case, ANNA is already taken: the call returns false and the count
    // stays at 1.
    EXPECT_FALSE(game->newProfile->CreateProfile(u"ANNA"));
    EXPECT_EQ(Profiles()->GetProfileCount(), 1u);
    EXPECT_TRUE(game->newProfile->CreateProfile(u"Bob"));
    EXPECT_EQ(Profiles()->GetProfileCount(), 2u);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), u"Bob");
}

TEST_F(GUIWindowBasesTest, TheWelcomeScreenSelectsTheProfileItMade)
{
    // The manager trims the name it keeps; the typed one still selects it.
    game->welcome->CreateProfile(u"  Player ");
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(Profiles()->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), u"Player");
}

// A new name, whether RenameProfile should return true for it, and the name the profile should
// have afterwards. Accepted does not imply changed.
struct RenameCase {
    const char16_t* to;
    bool accepted;
    const char16_t* nameAfter;
};

// GoogleTest picks this up to describe a failing case. The name is narrowed first because a
// char16_t string cannot be written to a narrow stream as text.
void PrintTo(const RenameCase& c, std::ostream* out)
{
    *out << KestrelEngine::ToNarrow(c.to);
}

class GUIRenameTest : public GUIWindowBasesTest, public ::testing::WithParamInterface<RenameCase> { };

TEST_P(GUIRenameTest, RenameKeepsNamesUniqueAndIgnoresACaseChange)
{
    game->newProfile->CreateProfile(u"Bob");
    // Created last, so Player is the current profile and Bob is the other name that a rename can
    // collide with.
    game->newProfile->CreateProfile(u"Player");
    ProfileBase* player = Profiles()->GetCurrentProfile();
    game->rename->Show(true, u"Player");
    EXPECT_EQ(game->rename->RenameProfile(GetParam().to), GetParam().accepted);
    EXPECT_EQ(player->GetName(), GetParam().nameAfter);
    EXPECT_EQ(Profiles()->GetProfileCount(), 2u);
}

// The first three differ from Player only in case or outer spaces, so they are accepted but change
// nothing. The fourth matches Bob when case is ignored and is refused; Carol is free and is taken
// over.
INSTANTIATE_TEST_SUITE_P(Names, GUIRenameTest,
                         ::testing::Values(RenameCase{u"PLAYER", true, u"Player"},
                                           RenameCase{u"Player ", true, u"Player"},
                                           RenameCase{u" pLAYER", true, u"Player"},
                                           RenameCase{u"bob", false, u"Player"}, RenameCase{u"Carol", true, u"Carol"}));

TEST_F(GUIWindowBasesTest, DeleteRemovesTheStoredProfile)
{
    game->newProfile->CreateProfile(u"Anna");
    game->newProfile->CreateProfile(u"Bob");
    // DeleteProfile takes no argument, so Show must first supply the name. The lower-case spelling
    // still has to find the stored Anna.
    game->remove->Show(u"anna");
    game->remove->DeleteProfile();
    EXPECT_EQ(Profiles()->FindProfile(u"Anna"), nullptr);
    EXPECT_NE(Profiles()->FindProfile(u"Bob"), nullptr);
}

TEST_F(GUIWindowBasesTest, TheDisplayAddsTheBankedAndTheRunningScore)
{
    ProfileBase* profile = MakeProfile();
    profile->SetScore(1000);
    StartLevel();
    // The logic exists only after StartLevel. Its running 234 is added to the profile's banked
    // 1000, giving 1234.
    game->Logic()->SetScore(234);
    EXPECT_EQ(game->display->GetTotalScore(), 1234);
    EXPECT_EQ(game->display->currentProfile, profile);

    // The display only borrows the profile and the logic, so hiding it has to drop both pointers
    // before either can go away.
    game->display->Hide();
    EXPECT_EQ(game->display->currentProfile, nullptr);
    EXPECT_EQ(game->display->gameLogic, nullptr);
}

TEST_F(GUIWindowBasesTest, LeavingTheInGameMenuSavesTheConfigurationAndTheVolumes)
{
    ProfileBase* profile = MakeProfile();
    SoundPlayer* player = game->GetSoundPlayer();
    game->gameMenu->Show();
    EXPECT_FLOAT_EQ(game->gameMenu->musicVolume, player->GetMusicVolume());
    // Set on the player behind the menu's back: Hide must save the player's present volumes, not
    // those read by Show.
    player->SetMusicVolume(0.25f);
    player->SetSoundVolume(0.75f);
    std::filesystem::remove(user.Host("Test Game.ini"));

    game->gameMenu->Hide();
    EXPECT_TRUE(ConfigWritten());
    EXPECT_FLOAT_EQ(profile->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(profile->GetSoundVolume(), 0.75f);
}

TEST_F(GUIWindowBasesTest, ApplyWindowModeActsOnlyOnAChange)
{
    KestrelEngine::Config* config = Config();
    const bool current = config->GetEngineVariables().v_fullscreen;
    game->gameMenu->Show();
    std::filesystem::remove(user.Host("Test Game.ini"));

    // The menu's flag still equals the configuration's, so no request is made and no file is
    // written.
    game->gameMenu->ApplyWindowMode();
    EXPECT_TRUE(config->IsDone("v_window_change_mode"));
    EXPECT_FALSE(ConfigWritten());

    // Now the two differ. Apply stores the new flag, writes the file and leaves
    // v_window_change_mode not done, as a request for a later frame to handle.
    game->gameMenu->fullscreen = !current;
    game->gameMenu->ApplyWindowMode();
    EXPECT_EQ(config->GetEngineVariables().v_fullscreen, !current);
    EXPECT_FALSE(config->IsDone("v_window_change_mode"));
    EXPECT_TRUE(ConfigWritten());
}

} // namespace
