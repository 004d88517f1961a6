// Headed files on a real temporary folder: header bytes, the checks on
// reading, and writes that replace the old file only when complete.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "content/forge/HeadedFileWriter.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "framework/players/HeadedFile.h"
#include "framework/PlayerFileRig.h"
#include "support/KilledSave.h"

using namespace GameFramework;
using KestrelEngine::FileError;

namespace {

struct HeadedFileTest : ::testing::Test, PlayerFileRig {
    std::string Path(const std::string& name = "f.bin") const { return temp.Win(name); }

    // Turns the outcome of an open into text, so that success and each kind of failure can be
    // compared in one line. Exceptions other than FileError pass through and fail the test.
    std::string OpenError(HeadedFile& file, const std::string& name)
    {
        try {
            file.Open(Path(name), HeadedFile::MODE_READ);
        } catch (const FileError& error) {
            return error.GetText();
        }
        return "no error";
    }

    // Counts regular files only; a temporary left by a save would show up as one more.
    size_t EntriesInFolder() const
    {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Host()))
            n += entry.is_regular_file() ? 1 : 0;
        return n;
    }
};

TEST_F(HeadedFileTest, WritesHeaderWithFinalLengthAndReadsItBack)
{
    HeadedFile file(&files, "ABCDE", 101);
    file.Open(Path(), HeadedFile::MODE_WRITE);
    WriteUInt32(file.GetFile(), 0x04030201u);
    file.GetFile()->WriteWString(u"");
    file.Close();

    const std::vector<uint8_t> expected =
        Forge::BuildHeadedFile("ABCDE", 101, Forge::BodyBytes().U32(0x04030201u).WString(u"").Bytes());
    EXPECT_EQ(Bytes("f.bin"), expected);
    // The header takes 13 bytes: 4 for the length, 5 for the magic and 4 for the version. With 4
    // for the number and 3 for the string the file has 20, and the stored length counts the header
    // too.
    ASSERT_EQ(expected.size(), 13u + 4u + 3u); // an empty wide string is 3 bytes
    EXPECT_EQ(U32At(expected, 0), 20u);

    file.Open(Path(), HeadedFile::MODE_READ);
    // Opening for reading checks the header and leaves the position at the first byte of the body.
    EXPECT_EQ(file.GetFile()->GetPosition(), 13u);
    EXPECT_EQ(ReadUInt32(file.GetFile()), 0x04030201u);
}

TEST_F(HeadedFileTest, EmptyBodyIsThirteenBytesAndMagicIsCutToFive)
{
    {
        HeadedFile file(&files, "QWERTYU", 7);
        file.Open(Path(), HeadedFile::MODE_WRITE);
    } // the destructor finishes the file
    const std::vector<uint8_t> bytes = Bytes("f.bin");
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(U32At(bytes, 0), 13u);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 9), "QWERT");
    // The version starts at 9, after the 4 bytes of length and the 5 that are kept of the magic.
    EXPECT_EQ(U32At(bytes, 9), 7u);
}

TEST_F(HeadedFileTest, RefusesWrongLengthMagicAndVersion)
{
    // Four body bytes make 17 in all, and 17 is the stored length. The longer copy has 18 bytes
    // and the shorter 16, both still claiming 17. The zero file has the right magic and version,
    // so only its length is wrong, and the tiny one is too short to hold a header.
    const std::vector<uint8_t> good = Forge::BuildHeadedFile("ABCDE", 100, {1, 2, 3, 4});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    temp.WriteFile("good.bin", good);
    temp.WriteFile("long.bin", longer);
    temp.WriteFile("short.bin", shorter);
    temp.WriteFile("case.bin", Forge::BuildHeadedFile("abcde", 100, {}));
    temp.WriteFile("tiny.bin", std::vector<uint8_t>{13, 0, 0});
    temp.WriteFile("zero.bin", std::vector<uint8_t>{0, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 100, 0, 0, 0});

    HeadedFile expects100(&files, "ABCDE", 100);
    EXPECT_EQ(OpenError(expects100, "good.bin"), "no error");
    // The plus sign is part of the expected message, which is compared in full.
    for (const char* name : {"long.bin", "short.bin", "case.bin", "zero.bin"})
        EXPECT_EQ(OpenError(expects100, name), "Incorrect + \"" + Path(name) + "\" file format") << name;
    EXPECT_EQ(OpenError(expects100, "tiny.bin"), "Failed to read 13 bytes from \"" + Path("tiny.bin") + "\" file");
    EXPECT_EQ(OpenError(expects100, "none.bin"), "Failed to open \"" + Path("none.bin") + "\" file");

    HeadedFile expects101(&files, "ABCDE", 101);
    EXPECT_EQ(OpenError(expects101, "good.bin"),
              "Incorrect \"" + Path("good.bin") + "\" format version (100), current is 101");

    uint32_t stored = 0;
    // With the third argument true, a file of another version opens, and its version comes back
    // through the last one.
    expects101.Open(Path("good.bin"), HeadedFile::MODE_READ, true, &stored);
    EXPECT_EQ(stored, 100u);
}

TEST_F(HeadedFileTest, AbandonedWriteLeavesOldFileWhole)
{
    const std::vector<uint8_t> old = Forge::BuildHeadedFile("ABCDE", 1, {9, 9, 9, 9});
    temp.WriteFile("f.bin", old);

    HeadedFile file(&files, "ABCDE", 1);
    file.Open(Path(), HeadedFile::MODE_WRITE);
    WriteUInt32(file.GetFile(), 7);
    file.Abandon();

    EXPECT_EQ(Bytes("f.bin"), old);
    EXPECT_EQ(EntriesInFolder(), 1u); // no temporary left behind
}

TEST_F(HeadedFileTest, ReopeningFinishesThePreviousWrite)
{
    HeadedFile file(&files, "ABCDE", 1);
    file.Open(Path("a.bin"), HeadedFile::MODE_WRITE);
    WriteUInt32(file.GetFile(), 5);
    // No a.bin existed before, so this open can succeed only if the pending write is finished
    // first.
    file.Open(Path("a.bin"), HeadedFile::MODE_READ);
    EXPECT_EQ(ReadUInt32(file.GetFile()), 5u);
}

// A writer that dies between its body and the rename leaves the old file.
TEST_F(HeadedFileTest, ProcessEndingBeforeCloseKeepsOldFile)
{
    // The old body reads as 1 and the child writes 2, so the value read at the end tells which
    // file survived.
    const std::vector<uint8_t> old = Forge::BuildHeadedFile("ABCDE", 1, {1, 0, 0, 0});
    temp.WriteFile("f.bin", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HeadedFile* file = new HeadedFile(&files, "ABCDE", 1);
        file->Open(Path(), HeadedFile::MODE_WRITE);
        WriteUInt32(file->GetFile(), 2);
        // _exit does not flush stdio buffers, so this pushes out what the child has buffered
        // before it ends.
        std::fflush(nullptr);
        _exit(0); // no Close, no destructors
    }
    int status = 0;
    // The child must have ended before the folder is checked.
    waitpid(child, &status, 0);
    EXPECT_EQ(Bytes("f.bin"), old);

    HeadedFile reader(&files, "ABCDE", 1);
    reader.Open(Path(), HeadedFile::MODE_READ);
    EXPECT_EQ(ReadUInt32(reader.GetFile()), 1u);
}

TEST_F(HeadedFileTest, KilledDuringASaveLeavesTheOldFile)
{
    const std::vector<uint8_t> old = Forge::BuildHeadedFile("ABCDE", 1, {1, 0, 0, 0});
    temp.WriteFile("f.bin", old);
    // Stopped inside the header, then inside the body.
    for (const std::uintmax_t byte : {std::uintmax_t(7), std::uintmax_t(100)}) {
        const int status = TestSupport::KillSaveAtByte(byte, [&] {
            HeadedFile file(&files, "ABCDE", 1);
            file.Open(Path(), HeadedFile::MODE_WRITE);
            for (uint32_t k = 0; k < 64; ++k)
                WriteUInt32(file.GetFile(), 2);
            file.Close();
        });
        ASSERT_TRUE(TestSupport::KilledMidWrite(status)) << byte << " " << status;
        // Exactly one temporary is expected, cut at the very byte of the kill. In the second round
        // the 7-byte one from the first must therefore be gone.
        EXPECT_EQ(TestSupport::TemporarySizes(temp.Host(), "f.bin"), std::vector<std::uintmax_t>{byte});
        EXPECT_EQ(Bytes("f.bin"), old) << byte;

        HeadedFile reader(&files, "ABCDE", 1);
        ASSERT_NO_THROW(reader.Open(Path(), HeadedFile::MODE_READ));
        EXPECT_EQ(ReadUInt32(reader.GetFile()), 1u) << byte;
    }
}

} // namespace
