// The framework's profile over a temporary user folder: the body's bytes,
// file names from display names, results, the furthest position, failed
// loads and saves, and deleting a profile's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "content/forge/HeadedFileWriter.h"
#include "content/forge/ProfileWriter.h"
#include "engine/core/Error.h"
#include "support/LogChecks.h"
#include "framework/PlayerFileRig.h"
#include "framework/players/ProfileBase.h"

using namespace GameFramework;

namespace {

// Shared by PlainProfile and the File helper: a placed file loads only if its heading matches what
// the profile was constructed with.
constexpr const char* MAGIC = "TSPRF";

// letters + "_" + exactly `digits` decimal digits + ".prf".
bool NameIs(const std::string& name, const std::string& letters, size_t digits)
{
    // For letters "bob" and 12 digits the whole name must have 4 + 12 + 4 = 20 characters.
    const std::string head = letters + "_";
    // The length is compared first. Once it fits, the name holds at least the head and the ending,
    // so neither the subtraction of 4 nor the iterators below can leave the string.
    if (name.size() != head.size() + digits + 4 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - 4, 4, ".prf") != 0)
        return false;
    return std::all_of(name.begin() + head.size(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

// Fixes the heading text and format version 101, and leaves everything else to ProfileBase.
class PlainProfile : public ProfileBase {
public:
    PlainProfile(KestrelEngine::MessageManager* log, KestrelEngine::FileManager* files, const std::string& folder)
        : ProfileBase(log, files, "", folder, MAGIC, 101)
    { }
};

// Make only constructs a profile, Created also gives it a name and thereby a file, and Loaded
// reads an existing file into a fresh object. Comparing a Loaded profile with the one that wrote
// the file shows what really reached the disk.
struct ProfileBaseTest : ::testing::Test, PlayerFileRig {
    std::unique_ptr<PlainProfile> Make() { return std::make_unique<PlainProfile>(&log, &files, temp.Win()); }
    std::unique_ptr<PlainProfile> Created(const std::u16string& name)
    {
        auto profile = Make();
        profile->Create(name);
        return profile;
    }
    std::unique_ptr<PlainProfile> Loaded(const std::string& fileName)
    {
        auto profile = Make();
        profile->Load(fileName);
        return profile;
    }
    // Puts raw bytes into the folder the profiles read from, which lets a test offer files that no
    // profile would write itself.
    void Place(const std::string& fileName, const std::vector<uint8_t>& bytes)
    {
        temp.WriteFile("profiles/" + fileName, bytes);
    }
    // Builds the expected file through the Forge writers and not through ProfileBase, so a change
    // of the profile's layout shows up as a byte difference. Another version number gives a file
    // with a foreign format version.
    static std::vector<uint8_t> File(const Forge::ProfileRecord& record, uint32_t version = 101)
    {
        return Forge::BuildHeadedFile(MAGIC, version, Forge::BuildProfileBody(record));
    }
};

TEST_F(ProfileBaseTest, NewProfileIsWrittenAtOnceAndReadsBack)
{
    // The blanks around the name are trimmed before it is stored. Three letters and twelve digits
    // make up the file name's stem.
    auto bob = Created(u"  Bob  ");
    EXPECT_EQ(bob->GetName(), u"Bob");
    EXPECT_TRUE(NameIs(bob->GetFileName(), "bob", 12)) << bob->GetFileName();
    EXPECT_EQ(bob->GetLives(), 3);
    // Only the name is set, so the comparison also pins each starting value of a new profile to
    // the record's defaults.
    Forge::ProfileRecord expected;
    expected.name = u"Bob";
    EXPECT_EQ(Bytes("profiles/" + bob->GetFileName()), File(expected));

    // Rename trims as well and writes the file itself; no Save is called before the profile is
    // read back.
    bob->Rename(u" Robert ");
    auto again = Loaded(bob->GetFileName());
    EXPECT_EQ(again->GetName(), u"Robert");
    // The first 16 characters are "bob_" and the 12 digits, that is, the file name without ".prf".
    EXPECT_EQ(again->GetCompanionPath(), temp.Win("profiles\\" + bob->GetFileName().substr(0, 16)));
}

TEST_F(ProfileBaseTest, BodyRoundTripsFieldByField)
{
    // The stage and level numbers differ within each position, so swapped fields would be noticed.
    // The fractions 80.5, 12.25, 0.25 and 0.75 are exact in binary, which is why the checks can
    // compare floats for equality.
    Forge::ProfileRecord record;
    record.name = u"Zoë";
    record.highScoreKey = -2;
    record.lives = 1;
    record.score = 12345;
    record.currentStage = 1;
    record.currentLevel = 2;
    record.furthestStage = 2;
    record.furthestLevel = 3;
    record.gameFinished = true;
    record.results = {{0, 1, 2, 80.5f}, {1, 0, 0, 12.25f}};
    record.savedGame = true;
    record.musicVolume = 0.25f;
    record.soundVolume = 0.75f;
    Place("zo_1.prf", File(record));

    auto profile = Loaded("zo_1.prf");
    EXPECT_EQ(profile->GetName(), u"Zoë");
    EXPECT_EQ(profile->GetHighScoreKey(), -2);
    EXPECT_EQ(profile->GetScore(), 12345);
    EXPECT_EQ(profile->GetCurrentPosition(), LevelPosition(1, 2));
    EXPECT_EQ(profile->GetFurthestPosition(), LevelPosition(2, 3));
    EXPECT_TRUE(profile->IsGameFinished());
    ASSERT_EQ(profile->GetResultCount(), 2u);
    EXPECT_EQ(profile->GetResult(1)->time, 12.25f);
    EXPECT_TRUE(profile->HasSavedGame());
    EXPECT_EQ(profile->GetMusicVolume(), 0.25f);
    EXPECT_EQ(profile->GetSoundVolume(), 0.75f);

    // Saving unchanged data must give back the same bytes. This also covers the fields without a
    // getter check above, such as the lives and the first result.
    profile->Save();
    EXPECT_EQ(Bytes("profiles/zo_1.prf"), File(record));
}

TEST_F(ProfileBaseTest, DamagedVolumesAreBroughtIntoRange)
{
    // Pairs of stored and expected volume. NaN fails each ordinary comparison, so a plain range
    // check could let it through; here it must become 1, the full volume.
    const float cases[][2] = {
        {-0.5f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {0.4f, 0.4f}};
    for (const auto& c : cases) {
        Forge::ProfileRecord record;
        record.musicVolume = c[0];
        record.soundVolume = c[0];
        Place("v_1.prf", File(record));
        auto profile = Loaded("v_1.prf");
        EXPECT_EQ(profile->GetMusicVolume(), c[1]) << c[0];
        EXPECT_EQ(profile->GetSoundVolume(), c[1]) << c[0];
    }
}

TEST_F(ProfileBaseTest, FileNamesFromDisplayNames)
{
    // Only the letters a to z survive, in lower case and cut to 14. Digits fill the stem up to 15
    // characters: "annalee" has 7 letters and gets 8, a name without such letters gets 15, and 14
    // letters leave room for one. Dots, slashes and digits of the display name are dropped, so
    // "R2-D2 ../..\x" becomes "rdx".
    const struct {
        std::u16string name;
        const char* letters;
        size_t digits;
    } cases[] = {
        {u"Anna Lee", "annalee", 8},
        {u"abcdefghijklmn", "abcdefghijklmn", 1},  // 14 letters: one digit
        {u"abcdefghijklmno", "abcdefghijklmn", 1}, // 15: cut to 14
        {u"Abcdefghij Klmnopqrstuvwxyz", "abcdefghijklmn", 1},
        {u"\u0410\u043d\u043d\u0430", "", 15}, // Cyrillic only
        {u"R2-D2 ../..\\x", "rdx", 12},        // never a path
    };
    for (const auto& c : cases) {
        auto profile = Created(c.name);
        EXPECT_TRUE(NameIs(profile->GetFileName(), c.letters, c.digits)) << profile->GetFileName();
        EXPECT_TRUE(HostExists("profiles/" + profile->GetFileName())) << profile->GetFileName();
    }
}

TEST_F(ProfileBaseTest, NeverTakesAnExistingFileName)
{
    // As many fifteen-letter profiles as one-digit names exist, and one more:
    // each finds its own file, the last with a longer random part.
    const std::vector<uint8_t> other = File(Forge::ProfileRecord{});
    // This file must also survive untouched, which the last check of the test confirms byte for
    // byte.
    Place("abcdefghijklmno.prf", other); // the name the letters alone would give
    std::vector<std::string> names;
    // Fourteen letters leave one digit, so there are ten short names, _0 to _9. The eleventh
    // profile finds them all taken and has to use two digits.
    for (int i = 0; i < 11; ++i)
        names.push_back(Created(u"abcdefghijklmno")->GetFileName());
    // std::unique only finds equal neighbours, so the names are sorted first. Getting the end
    // iterator back means that there was no duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(),
                      [](const std::string& n) { return n.size() == std::string("abcdefghijklmn_00.prf").size(); }),
        1);
    EXPECT_EQ(Bytes("profiles/abcdefghijklmno.prf"), other);
}

TEST_F(ProfileBaseTest, AddResultKeepsTheBestTimePerLevel)
{
    auto profile = Created(u"Ann");
    profile->AddResult(new LevelResult(0, 1, 2, 80.0f));
    // The first three numbers are the key and the last is the time. Against the stored 80.0, a
    // slower 95.5 and an equal 80.0 change nothing, while 70.0 replaces it without raising the
    // count. A new key adds an entry and leaves the time of (0, 1, 2) alone.
    const struct {
        LevelResult result;
        size_t count;
        float time; // of (0, 1, 2)
    } steps[] = {
        {{0, 1, 2, 95.5f}, 1, 80.0f}, {{0, 1, 2, 80.0f}, 1, 80.0f}, {{0, 1, 2, 70.0f}, 1, 70.0f},
        {{0, 1, 3, 10.0f}, 2, 70.0f}, {{1, 1, 2, 5.0f}, 3, 70.0f}, // another key is another result
    };
    for (const auto& s : steps) {
        profile->AddResult(new LevelResult(s.result));
        EXPECT_EQ(profile->GetResultCount(), s.count);
        EXPECT_EQ(profile->FindResult(0, 1, 2)->time, s.time);
    }
    EXPECT_EQ(Loaded(profile->GetFileName())->GetResultCount(), 3u); // saved each time
}

TEST_F(ProfileBaseTest, FurthestPositionOnlyMovesForward)
{
    // Each case starts from (1, 4). Stages are compared before levels: (2, 0) is further although
    // its level is lower, and (0, 9) is behind although its level is higher. The finished flag
    // counts only when the position is not behind the furthest, so (0, 9) with true leaves the
    // game unfinished.
    const struct {
        LevelPosition to;
        bool finished;
        LevelPosition furthest;
        bool gameFinished;
    } cases[] = {
        {{1, 5}, false, {1, 5}, false}, {{2, 0}, false, {2, 0}, false}, {{1, 4}, false, {1, 4}, false},
        {{1, 3}, false, {1, 4}, false}, {{0, 9}, true, {1, 4}, false},  {{1, 4}, true, {1, 4}, true},
    };
    for (const auto& c : cases) {
        auto profile = Created(u"Ann");
        profile->SetFurthestPosition(LevelPosition(1, 4));
        // Stores the starting point, so anything else read back below must have been saved by
        // UpdateFurthestPosition itself.
        profile->Save();
        profile->UpdateFurthestPosition(c.to, c.finished);
        auto saved = Loaded(profile->GetFileName());
        EXPECT_EQ(saved->GetFurthestPosition(), c.furthest) << c.to.stage << "," << c.to.level;
        EXPECT_EQ(saved->IsGameFinished(), c.gameFinished) << c.to.stage << "," << c.to.level;
    }
}

TEST_F(ProfileBaseTest, FailedLoadLogsAndThrowsAnEmptyError)
{
    Forge::ProfileRecord record;
    record.results = {{0, 0, 0, 1.0f}};
    std::vector<uint8_t> cut = File(record);
    // Takes the last four bytes, so the heading is intact and the data ends too early.
    cut.resize(cut.size() - 4);
    Place("cut.prf", cut);
    Place("old.prf", File(record, 100));
    std::vector<uint8_t> lying = Forge::BuildHeadedFile(MAGIC, 101, [] {
        Forge::ProfileRecord r;
        std::vector<uint8_t> body = Forge::BuildProfileBody(r);
        // The index adds up to 32 and counts from the start of the body, because the byte is
        // changed before the heading is put in front. It has to follow any change of the body's
        // layout.
        body[1 + 2 + 28 + 1] = 0xFF; // a result count far beyond the file
        return body;
    }());
    Place("lying.prf", lying);

    // The four names stand for four ways to fail: no file, a file cut short, a foreign version and
    // a false count.
    for (const char* name : {"missing.prf", "cut.prf", "old.prf", "lying.prf"}) {
        auto profile = Make();
        try {
            profile->Load(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const KestrelEngine::Error& error) {
            // The cause goes to the log and the error itself carries no text, so a caller can't
            // learn the reason from the exception.
            EXPECT_EQ(error.GetText(), "") << name;
        }
        // A failed load leaves no half-read results behind. The cut file's record does hold one.
        EXPECT_EQ(profile->GetResultCount(), 0u) << name;
    }
    EXPECT_EQ(LogErrorCount(log), 4u);
    EXPECT_TRUE(LogHolds(log, "format version (100), current is 101"));
}

TEST_F(ProfileBaseTest, FailedSaveIsLoggedOnceWithItsCauseAndKeepsTheProfile)
{
    // A plain file now stands where the folder should be, so each attempt to write beneath it
    // fails with ENOTDIR.
    temp.WriteFile("profiles", std::string("not a folder"));
    // Create, Rename and Save each meet the same obstacle, yet only one error may be logged. None
    // of them throws, and the new name stays in memory.
    auto profile = Created(u"Ann");
    profile->Rename(u"Anne");
    profile->Save();
    EXPECT_EQ(profile->GetName(), u"Anne");
    EXPECT_EQ(LogErrorCount(log), 1u);
    EXPECT_TRUE(LogHolds(log, "Profile \"" + profile->GetFileName() + "\" not saved: "));
    EXPECT_TRUE(LogHolds(log, std::string("(") + std::strerror(ENOTDIR) + ")"));
}

TEST_F(ProfileBaseTest, DeletingRemovesTheFileAndOnlyItsOwnCompanion)
{
    auto ann = Created(u"Ann");
    auto bob = Created(u"Bob");
    const std::string stem = ann->GetFileName().substr(0, ann->GetFileName().size() - 4);
    // Gives the companion folder some content, since deleting has to work on a folder that is not
    // empty.
    temp.WriteFile("profiles/" + stem + "/extra.txt", std::string("x"));
    ann->DeleteFiles();
    EXPECT_FALSE(HostExists("profiles/" + ann->GetFileName()));
    EXPECT_FALSE(HostExists("profiles/" + stem));
    EXPECT_TRUE(HostExists("profiles/" + bob->GetFileName()));

    // Files placed by hand whose stem would name the folder itself or its parent.
    for (const char* name : {".prf", "..prf"}) {
        // Without their last four characters these names leave an empty stem and ".", and joined
        // to the profiles path both would mean the profiles folder. The companion path is
        // therefore empty, and deleting removes the profile file alone.
        Place(name, File(Forge::ProfileRecord{}));
        auto odd = Loaded(name);
        EXPECT_EQ(odd->GetCompanionPath(), "") << name;
        odd->DeleteFiles();
        EXPECT_FALSE(HostExists(std::string("profiles/") + name)) << name;
        // Bob's file is the witness that the shared folder was not deleted along with the odd
        // profile.
        EXPECT_TRUE(HostExists("profiles/" + bob->GetFileName())) << name;
    }
}

} // namespace
