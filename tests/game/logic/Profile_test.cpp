// The game's profile: the ten flag bytes after the framework's body.
#include <gtest/gtest.h>

#include "content/forge/ProfileWriter.h"
#include "engine/core/Error.h"
#include "framework/PlayerFileRig.h"
#include "game/logic/Profile.h"
#include "support/KilledSave.h"

using namespace Vorlane;

namespace {

// These tests create or load a profile, change it, and compare the file on disk with bytes the
// forge builder makes from a plain record. The constructor's string type decides the path taken: a
// UTF-16 string is a player's name and creates a new file, while a narrow string is the name of a
// file to read. The last test cuts a save short and checks that the previous file is still whole.
struct ProfileTest : ::testing::Test, PlayerFileRig { };

TEST_F(ProfileTest, NewProfileEndsWithRelaxOffAndEverythingPending)
{
    Profile anna(&log, &files, std::u16string(u"Anna"), temp.Win());
    // No Save comes before this: constructing a new profile already writes its file.
    const std::vector<uint8_t> bytes = Bytes("profiles/" + anna.GetFileName());
    Forge::ProfileRecord expected;
    expected.name = u"Anna";
    EXPECT_EQ(bytes, Forge::BuildProfile(expected));
    const std::vector<uint8_t> tail(bytes.end() - 10, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(anna.IsRelaxMode());
    EXPECT_TRUE(anna.IsShowIntroduction());
    for (int track = 0; track < TUTORIAL_TRACK_COUNT; ++track)
        EXPECT_TRUE(anna.IsTutorialPending(track));
}

TEST_F(ProfileTest, FlagsReadAndWriteBackUnchanged)
{
    Forge::ProfileRecord record;
    record.name = u"Bob";
    // The exact opposite of a new profile's flags, so a value left at its default instead of being
    // read would show.
    record.gameFlags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    temp.WriteFile("profiles/bob_1.prf", Forge::BuildProfile(record));
    Profile bob(&log, &files, std::string("bob_1.prf"), temp.Win());
    EXPECT_TRUE(bob.IsRelaxMode());
    EXPECT_FALSE(bob.IsOfferRelaxMode());
    EXPECT_FALSE(bob.IsGameCompletePending());
    EXPECT_FALSE(bob.IsTutorialPending(5));
    bob.Save();
    EXPECT_EQ(Bytes("profiles/bob_1.prf"), Forge::BuildProfile(record));

    bob.SetTutorialPending(5, true); // the camera track, byte 9
    bob.SetFlag(FLAG_RELAX_MODE, false);
    bob.Save();
    // Clearing the relax flag changes byte 0 and setting track 5 changes byte 9. The bytes between
    // must stay as loaded.
    record.gameFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(Bytes("profiles/bob_1.prf"), Forge::BuildProfile(record));
}

TEST_F(ProfileTest, OlderVersionAndMissingFlagsAreRefused)
{
    Forge::ProfileRecord record;
    temp.WriteFile("profiles/old.prf", Forge::BuildProfile(record, 100));
    // One byte short of the ten flags. The loader must throw instead of filling in the last one.
    record.gameFlags.resize(9);
    temp.WriteFile("profiles/short.prf", Forge::BuildProfile(record));
    for (const char* name : {"old.prf", "short.prf"})
        EXPECT_THROW(Profile(&log, &files, std::string(name), temp.Win()), KestrelEngine::Error) << name;
}

// A player's file survives the game being killed in the middle of saving it.
TEST_F(ProfileTest, KilledDuringASaveLeavesTheLastProfile)
{
    Profile anna(&log, &files, std::u16string(u"Anna"), temp.Win());
    // This result is saved whole, since AddResult writes the file itself. The save that gets
    // killed is the one adding the second result.
    anna.AddResult(new GameFramework::LevelResult(0, 0, 1, 1.0f));
    const std::string path = "profiles/" + anna.GetFileName();
    const std::vector<uint8_t> before = Bytes(path);
    // Half the size of the finished file puts the cut inside the data, neither before the first
    // byte nor after the last.
    const std::uintmax_t half = before.size() / 2;

    const int status =
        TestSupport::KillSaveAtByte(half, [&] { anna.AddResult(new GameFramework::LevelResult(0, 0, 2, 1.0f)); });
    // If the save was not cut off midway, the checks below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(TestSupport::KilledMidWrite(status)) << status;
    // The partial bytes sit in a temporary file next to the profile. The real file is never open
    // for the unfinished write, which is why it still equals its earlier bytes.
    EXPECT_EQ(TestSupport::TemporarySizes(temp.Host("profiles"), anna.GetFileName()),
              std::vector<std::uintmax_t>{half});
    EXPECT_EQ(Bytes(path), before);
    Profile again(&log, &files, anna.GetFileName(), temp.Win());
    // Loading the file again confirms it is usable: the first result is there and the interrupted
    // one is not.
    EXPECT_NE(again.FindResult(0, 0, 1), nullptr);
    EXPECT_EQ(again.FindResult(0, 0, 2), nullptr);
}

} // namespace
