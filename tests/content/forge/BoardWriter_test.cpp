// The level writers' text files read back through the engine's text reader,
// as the camera control and the level data read them.
#include "content/forge/BoardWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

// Fixture for files read as text: Open puts a writer's bytes on disk and hands back the engine's
// own reader on them, so a test checks what the engine parses, not the raw characters.
class TextRoundTrip : public ::testing::Test {
protected:
    // Each call overwrites the same file and replaces the file manager; the caller owns the
    // returned reader.
    std::unique_ptr<FileTextual> Open(const std::vector<uint8_t>& bytes)
    {
        folder.WriteFile("data/file.ini", bytes);
        files = std::make_unique<FileManager>(&log, folder.Win(), "");
        return std::unique_ptr<FileTextual>(files->OpenTextual("data\\file.ini", false));
    }

    // Members are destroyed in reverse order, so the file manager goes before the log it was
    // given, and the folder goes last.
    TempFolder folder;
    MessageManager log{"test", false, false, "", ""};
    std::unique_ptr<FileManager> files;
};

TEST_F(TextRoundTrip, CameraFileGivesItsFiveNumbersInOrder)
{
    // Five different values, so two swapped fields cannot pass.
    Forge::BoardCameraSpec spec;
    spec.topHeight = 225.5f;
    spec.topShift = -12.25f;
    spec.viewHeight = 171;
    spec.viewShift = 0.5f;
    spec.viewDistance = 144;
    std::unique_ptr<FileTextual> file = Open(Forge::BuildBoardCameraFile(spec));
    EXPECT_FLOAT_EQ(file->ReadFloat(), 225.5f);
    EXPECT_FLOAT_EQ(file->ReadFloat(), -12.25f);
    EXPECT_FLOAT_EQ(file->ReadFloat(), 171.0f);
    EXPECT_FLOAT_EQ(file->ReadFloat(), 0.5f);
    EXPECT_FLOAT_EQ(file->ReadFloat(), 144.0f);
}

TEST_F(TextRoundTrip, EnvironmentListGivesCountThenFiveWordsARecord)
{
    // Fields left unset here show the defaults: lit reads back as 1 and the particles as _none_.
    // The words run model, random start, layered, lit, particles.
    Forge::EnvironmentRecordSpec tree;
    tree.model = "old_tree";
    tree.randomStart = true;
    Forge::EnvironmentRecordSpec mist;
    mist.model = "carrier";
    mist.lit = false;
    mist.layered = true;
    mist.particles = "grey_mist";
    std::unique_ptr<FileTextual> file = Open(Forge::BuildEnvironmentFile({tree, mist}));
    EXPECT_EQ(file->ReadInt(), 2);
    std::string word;
    ASSERT_TRUE(file->ReadWord(word, false));
    EXPECT_EQ(word, "old_tree"); // underscores stay
    EXPECT_EQ(file->ReadInt(), 1);
    EXPECT_EQ(file->ReadInt(), 0);
    EXPECT_EQ(file->ReadInt(), 1);
    file->ReadWord(word, false);
    // The placeholder keeps the record at five words; an omitted word would shift each later read
    // by one.
    EXPECT_EQ(word, "_none_");
    file->ReadWord(word, false);
    EXPECT_EQ(word, "carrier");
    EXPECT_EQ(file->ReadInt(), 0);
    EXPECT_EQ(file->ReadInt(), 1);
    EXPECT_EQ(file->ReadInt(), 0);
    file->ReadWord(word, false);
    EXPECT_EQ(word, "grey_mist");
    EXPECT_THROW(Forge::BuildEnvironmentFile({Forge::EnvironmentRecordSpec()}), std::invalid_argument);
}

TEST(BoardFile, LayoutIsTheHeaderThreeCountsAndSixtyOneBytesACell)
{
    // One row of two cells: o gives an open cell, x a locked one.
    Forge::BoardSpec spec = Forge::BoardFromGrid({"ox"}, 20.0f);
    const std::vector<uint8_t> bytes = Forge::BuildBoardFile(spec);
    // 25 is 4 for the length, 5 for the magic, 4 for the version and 3 * 4 for the counts, so two
    // cells give 147 bytes.
    ASSERT_EQ(bytes.size(), 25u + 61u * 2u);
    // Comparing one byte is enough only because 147 is below 256.
    EXPECT_EQ(bytes[0], bytes.size()); // the stored length
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 9), "VLVLF");
    EXPECT_EQ(bytes[9], 100);
    EXPECT_EQ(bytes[13], 2);          // width
    EXPECT_EQ(bytes[17], 1);          // height
    EXPECT_EQ(bytes[21], 2);          // count
    EXPECT_EQ(bytes[25], 0);          // first cell unlocked
    EXPECT_EQ(bytes[25 + 61], 1);     // second locked
    EXPECT_EQ(bytes[25 + 61 + 1], 1); // in column 1
}

} // namespace
