// The game's profile manager over a temporary user folder: the profile index,
// the current profile, sorting, and creating, renaming and deleting profiles.
#include <gtest/gtest.h>

#include "content/forge/ProfileWriter.h"
#include "engine/core/Config.h"
#include "engine/core/TimerManager.h"
#include "framework/sound/SoundPlayer.h"
#include "framework/PlayerFileRig.h"
#include "game/logic/ProfileManager.h"
#include "platform/files/FileSystem.h"
#include "support/LogChecks.h"

#include <cerrno>
#include <cstring>

using namespace Vorlane;
using GameFramework::ProfileBase;

namespace {

// Each test runs a profile manager over a temporary folder on disk and judges it by its list, its
// current profile and the exact bytes it leaves behind. Files are put in place first, because the
// manager reads the folder while it is being constructed. Building a second manager over the same
// folder plays the part of a restart, so only what reached the disk can be seen there. The
// expected index bytes come from the forge builder, not from the manager under test.
struct ProfileManagerTest : ::testing::Test, PlayerFileRig {
    std::unique_ptr<ProfileManager> Start()
    {
        return std::make_unique<ProfileManager>(&log, &files, nullptr, temp.Win());
    }
    void Place(const std::string& fileName, const std::u16string& name)
    {
        Forge::ProfileRecord record;
        record.name = name;
        temp.WriteFile("profiles/" + fileName, Forge::BuildProfile(record));
    }
    std::vector<std::u16string> Names(const ProfileManager& manager) const
    {
        std::vector<std::u16string> names;
        for (const ProfileBase* profile : manager.GetProfiles())
            names.push_back(profile->GetName());
        return names;
    }
    std::u16string Current(const ProfileManager& manager) const
    {
        // Having no current profile is a normal state here, so it gets a marker text instead of a
        // null dereference.
        return manager.GetCurrentProfile() ? manager.GetCurrentProfile()->GetName() : u"<none>";
    }
    std::vector<uint8_t> Index() const { return Bytes("profiles.pmf"); }
};

TEST_F(ProfileManagerTest, FirstStartWritesAnEmptyIndexOf20Bytes)
{
    auto manager = Start();
    EXPECT_TRUE(manager->GetProfiles().empty());
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Index(), Forge::BuildProfileIndex(u""));
    // The size is checked apart from the bytes, so a change made to both the builder and the
    // manager would still be noticed.
    EXPECT_EQ(Index().size(), 20u);
    // A restart over the empty index must accept it and not let it grow.
    auto second = Start();
    EXPECT_EQ(Index().size(), 20u);
}

TEST_F(ProfileManagerTest, IndexNamesTheCurrentProfile)
{
    Place("anna_1.prf", u"anna");
    Place("bob_1.prf", u"Bob");
    // The index carries records besides the current name. This one is there to show that saving
    // keeps them.
    const std::vector<Forge::ProfileIndexRecordBytes> records = {{1, 2, u"kept", 3}};
    temp.WriteFile("profiles.pmf", Forge::BuildProfileIndex(u"Anna", records));
    const std::vector<uint8_t> index = Index();
    {
        auto manager = Start();
        // The index says "Anna" and the profile says "anna", so the lookup ignores case. Loading
        // leaves the file alone, and the later Save writes the profile's own spelling.
        EXPECT_EQ(Current(*manager), u"anna");
        EXPECT_EQ(Index(), index); // not written
        manager->Save();
        EXPECT_EQ(Index(), Forge::BuildProfileIndex(u"anna", records));
    }
    // Carol has no profile file, so the manager falls back to the first profile in the list and
    // writes that choice at once, without a Save. This index was built without records, so none
    // are expected back.
    temp.WriteFile("profiles.pmf", Forge::BuildProfileIndex(u"Carol"));
    auto manager = Start();
    EXPECT_EQ(Current(*manager), u"anna");
    EXPECT_EQ(Index(), Forge::BuildProfileIndex(u"anna"));
}

TEST_F(ProfileManagerTest, SortsListsOnlyTopLevelAndSkipsBrokenFiles)
{
    Place("bob_1.prf", u"bob");
    Place("anna_1.prf", u"Anna");
    Place("carl_1.prf", u"carl");
    Place("sub/deep_1.prf", u"Deep"); // below the profiles folder: not listed
    temp.WriteFile("profiles/bad_1.prf", std::string("junk"));
    // A damaged index counts as naming nobody: the first sorted profile becomes current and the
    // index is rewritten. The broken profile file, in contrast, is skipped but stays on disk.
    temp.WriteFile("profiles.pmf", std::vector<uint8_t>{1, 2, 3}); // damaged index
    auto manager = Start();
    EXPECT_EQ(Names(*manager), (std::vector<std::u16string>{u"Anna", u"bob", u"carl"}));
    EXPECT_EQ(Current(*manager), u"Anna");
    EXPECT_EQ(Index(), Forge::BuildProfileIndex(u"Anna"));
    EXPECT_TRUE(HostExists("profiles/bad_1.prf"));
}

TEST_F(ProfileManagerTest, FilesThatCannotBeOpenedAreLeftAsTheyAre)
{
    // Injected, as root ignores permission bits.
    Place("anna_1.prf", u"Anna");
    Place("bob_1.prf", u"Bob");
    temp.WriteFile("profiles.pmf", Forge::BuildProfileIndex(u"Anna"));
    const std::vector<uint8_t> index = Index();
    const std::vector<uint8_t> anna = Bytes("profiles/anna_1.prf");
    {
        // Both refusals end with this block. Locals are destroyed in reverse order, so the manager
        // goes while they still stand, and the byte checks after the block can read the files
        // again.
        Platform::ScopedReadRefusal refusedIndex(temp.Win("profiles.pmf"), EACCES);
        Platform::ScopedReadRefusal refusedAnna(temp.Win("profiles\\anna_1.prf"), EACCES);
        auto manager = Start();
        EXPECT_EQ(Names(*manager), (std::vector<std::u16string>{u"Bob"}));
        EXPECT_EQ(Current(*manager), u"Bob");
        // The unreadable Anna is not in the list, so this makes a second profile beside Bob, and
        // the count becomes 2.
        manager->SelectProfile(manager->GetOrCreateProfile(u"Anna"), true); // the game runs on
        EXPECT_EQ(manager->GetProfileCount(), 2u);
    }
    // An index that opens but makes no sense is replaced, while one that cannot be opened may
    // still be good and must keep its bytes.
    EXPECT_EQ(Index(), index);
    // The new Anna must not be written over the file of the one that could not be read.
    EXPECT_EQ(Bytes("profiles/anna_1.prf"), anna);
    const std::string why = std::string("\" cannot be read (") + std::strerror(EACCES) + ")";
    EXPECT_TRUE(LogHolds(log, temp.Win("profiles.pmf") + why));
    EXPECT_TRUE(LogHolds(log, temp.Win("profiles\\anna_1.prf") + why));
}

TEST_F(ProfileManagerTest, CreateRenameAndDelete)
{
    Place("anna_1.prf", u"Anna");
    Place("bob_1.prf", u"bob");
    auto manager = Start();

    ProfileBase* anna = manager->FindProfile(u"Anna");
    // Names are compared with outer spaces removed and case ignored, so "  ANNA " finds the
    // existing object and the count stays at 2.
    EXPECT_EQ(manager->GetOrCreateProfile(u"  ANNA "), anna);
    EXPECT_EQ(manager->GetProfileCount(), 2u);

    ProfileBase* zed = manager->GetOrCreateProfile(u" Zed ");
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->GetName(), u"Zed");
    EXPECT_EQ(Current(*manager), u"Anna"); // the screens select it themselves
    // Zed comes after bob, which shows that sorting ignores case too: by plain character codes the
    // capital Z would come before the small b.
    EXPECT_EQ(Names(*manager), (std::vector<std::u16string>{u"Anna", u"bob", u"Zed"}));

    // "BOB" equals the existing "bob" once case is ignored, so the name is refused.
    manager->RenameProfile(u"Anna", u"BOB"); // taken: nothing changes
    EXPECT_EQ(anna->GetName(), u"Anna");
    // Both arguments are trimmed: "zed " finds Zed, and " Carl" is stored as "Carl".
    manager->RenameProfile(u"zed ", u" Carl");
    EXPECT_EQ(Names(*manager), (std::vector<std::u16string>{u"Anna", u"bob", u"Carl"}));

    // Taken before the deletion, after which the anna pointer must not be used.
    const std::string annaFile = anna->GetFileName();
    manager->DeleteProfile(u"anna");
    EXPECT_FALSE(HostExists("profiles/" + annaFile));
    // Anna was the current profile, so deleting her passes the role to the next one left, and the
    // index follows at once.
    EXPECT_EQ(Current(*manager), u"bob");
    EXPECT_EQ(Index(), Forge::BuildProfileIndex(u"bob"));

    manager->DeleteProfile(u"bob");
    manager->DeleteProfile(u"carl");
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(Index(), Forge::BuildProfileIndex(u""));

    // A profile file left behind by a deletion would show up again in this restart.
    auto restarted = Start();
    EXPECT_TRUE(restarted->GetProfiles().empty());
}

TEST_F(ProfileManagerTest, NewProfilesTakeThePlayersVolumesAndGiveThemBack)
{
    KestrelEngine::TimerManager timers;
    KestrelEngine::Config config(&log, &files, temp.Win(), "test", false, "640x480", false, false);
    // The two volumes differ so that mixing up music and sound would fail the test. Both are exact
    // in binary, which allows comparison with ==.
    GameFramework::SoundPlayer player(nullptr, &config, nullptr, &timers, 0.25f, 0.5f);
    {
        ProfileManager manager(&log, &files, &player, temp.Win());
        ProfileBase* anna = manager.GetOrCreateProfile(u"Anna");
        EXPECT_EQ(anna->GetMusicVolume(), 0.25f);
        EXPECT_EQ(anna->GetSoundVolume(), 0.5f);
        manager.SelectProfile(anna, true);
    }
    // Both volumes are moved away from the stored ones, so the final values can only have come
    // from the profile that the second manager read from disk.
    player.SetMusicVolume(1.0f);
    player.SetSoundVolume(1.0f);
    ProfileManager manager(&log, &files, &player, temp.Win());
    manager.ApplyCurrentSettings();
    EXPECT_EQ(player.GetMusicVolume(), 0.25f);
    EXPECT_EQ(player.GetSoundVolume(), 0.5f);
}

} // namespace
