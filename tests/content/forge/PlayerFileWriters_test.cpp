// Golden bytes of the player-file writers and the level-list text; their
// round trips through the game's readers live with those readers' tests.
#include <gtest/gtest.h>

#include "content/forge/HeadedFileWriter.h"
#include "content/forge/HighScoresWriter.h"
#include "content/forge/LevelListWriter.h"
#include "content/forge/ProfileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PlayerFileWriters, HeaderAndBodyFields)
{
    // The stored length counts the whole file, itself included: 4 + 5 + 4 = 13 with an empty body.
    EXPECT_EQ(Forge::BuildHeadedFile("ABCDE", 101, {}), (Bytes{13, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 101, 0, 0, 0}));
    Forge::BodyBytes body;
    // The string's count of 3 covers its two characters and the closing zero, each stored as two
    // bytes, low byte first. The float 1.0 is 0x3F800000, so its bytes run 0, 0, 0x80, 0x3F.
    body.U8(7).I32(-2).F32(1.0f).WString(u"\u0416a");
    EXPECT_EQ(body.Bytes(), (Bytes{7, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F, 3, 0x16, 0x04, 'a', 0, 0, 0}));
    // The count is a single byte, so 300 characters are cut to 255 stored units.
    EXPECT_EQ(Forge::BodyBytes().WString(std::u16string(300, u'x')).Bytes().size(), 1u + 2u * 255u);
}

TEST(PlayerFileWriters, HighScoresAndIndex)
{
    // 38 is 13 for the header, 8 for the two numbers and 17 for the entry. The score of 300
    // appears as 44, 1 because 44 + 256 = 300.
    EXPECT_EQ(Forge::BuildHighScores(1, {{u"A", 2, 300, 0}}),
              (Bytes{38, 0,   0, 0, 'G', 'F', 'H', 'S', 'F', 101, 0, 0, 0, // header
                     1,  0,   0, 0, 1,   0,   0,   0,                      // next order, count
                     2,  'A', 0, 0, 0,   2,   0,   0,   0,   44,  1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Forge::BuildProfileIndex(u""),
              (Bytes{20, 0, 0, 0, 'T', 'Q', 'P', 'M', 'F', 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(PlayerFileWriters, NewProfile)
{
    // Only the name is set, so the other bytes fix the defaults of a new profile, among them 3
    // lives and both volumes at 1.0.
    Forge::ProfileRecord record;
    record.name = u"B";
    const Bytes expected = {70, 0,   0, 0,    'V',  'L', 'P', 'R',  'F',  101, 0, 0, 0,          // header
                            2,  'B', 0, 0,    0,                                                 // name
                            0,  0,   0, 0,    3,    0,   0,   0,    0,    0,   0, 0,             // key, lives, score
                            0,  0,   0, 0,    0,    0,   0,   0,    0,    0,   0, 0, 0, 0, 0, 0, // current, furthest
                            0,  0,   0, 0,    0,                                                 // finished, no results
                            0,  0,   0, 0x80, 0x3F, 0,   0,   0x80, 0x3F,     // saved game, music, sound
                            0,  1,   1, 1,    1,    1,   1,   1,    1,    1}; // the game's flags
    // Checks the table itself first, so a miscounted row is not mistaken for a writer's error: 13
    // + 5 + 12 + 16 + 5 + 9 + 10 = 70.
    ASSERT_EQ(expected.size(), 70u);
    EXPECT_EQ(Forge::BuildProfile(record), expected);
}

TEST(PlayerFileWriters, LevelListText)
{
    // Ansi text carries no byte order mark, whereas the Utf8 list below starts with EF BB BF.
    // Neither file ends in a line break.
    const Bytes info = Forge::BuildStagesInfo(3, KestrelEngine::TextEncoding::Ansi);
    EXPECT_EQ(std::string(info.begin(), info.end()), "// number of stages\r\n3");
    const Bytes stage = Forge::BuildStageList({{"forest_a", 5, "autumn", 40, 180}}, KestrelEngine::TextEncoding::Utf8);
    EXPECT_EQ(std::string(stage.begin(), stage.end()),
              "\xEF\xBB\xBF// number of levels\r\n1\r\n// board  item_types  environment  souls  seconds\r\n"
              "forest_a 5 autumn 40 180");
}

} // namespace
