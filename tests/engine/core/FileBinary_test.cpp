/*
 * Checks that a FileBinary gives the same answers whether its bytes are held in memory, streamed
 * from disk or supplied by the caller. One script of seeks and reads runs on each kind and the
 * recorded results are compared. Further tests fix the rules for clamped seeks, short reads,
 * counted strings and error texts. Files that are written live in inner blocks, so they are closed
 * before their bytes are read back.
 */
#include "engine/core/FileBinary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Error.h"
#include "support/TempFolder.h"

using namespace KestrelEngine;

namespace {

// The i / 251 term keeps the bytes from repeating every 256 positions. Byte 0 is 0 but byte 256 is
// 1792 + 1, which is 1 after masking, so a read from an offset wrong by 256 is noticed.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string ReadErrorText(const std::string& name, uint32_t n)
{
    return "Failed to read " + std::to_string(n) + " bytes from \"" + name + "\" file";
}

// Runs one script of seeks and reads and records every observable result.
std::vector<int64_t> Script(FileBinary& file)
{
    const uint32_t size = file.GetSize();
    std::vector<int64_t> seen;
    // Records the count, the new position, up to eight leading bytes and the last one, which keeps
    // the comparison short even for large reads. The buffer has at least one byte so that a read
    // of zero still gets a valid pointer, and 12345 shows up if the count is not written.
    auto readSome = [&](uint32_t n) {
        std::vector<uint8_t> buffer(n ? n : 1, 0xEE);
        uint32_t got = 12345;
        file.Read(buffer.data(), n, &got);
        seen.push_back(got);
        seen.push_back(file.GetPosition());
        for (uint32_t i = 0; i < got && i < 8; ++i)
            seen.push_back(buffer[i]);
        if (got)
            seen.push_back(buffer[got - 1]);
    };
    // Origin 0 counts from the start, 1 backwards from the end and 2 from the current position,
    // where a wrapped negative offset moves back.
    struct Step {
        int origin;
        uint32_t offset;
        uint32_t readCount;
    } steps[] = {
        {0, 10, 4},
        {2, 100, 16},
        {1, 0, 10},                        // clamped to the last byte: one byte left
        {2, static_cast<uint32_t>(-5), 3}, // backwards from the position
        {0, size, 2},                      // to the very end: clamped
        {1, size + 1, 5},                  // further back than the start
        {0, size - 4000000, 4096},
        {1, 3, 0},
        {7, 1, 1}, // unknown origin leaves the position
        // Small reads straight after a large one, and after each other.
        {0, 1000, 5000},
        {7, 0, 7},
        {7, 0, 3},
        {0, 20, 9000},
        {0, 20, 2},
    };
    for (const Step& step : steps) {
        // The seek result and position are recorded before the read, which moves the position
        // again.
        seen.push_back(file.Seek(step.origin, step.offset));
        seen.push_back(file.GetPosition());
        readSome(step.readCount);
    }
    return seen;
}

} // namespace

TEST(FileBinary, HeldStreamedAndMemoryFilesBehaveAlike)
{
    TempFolder dir;
    const uint32_t limit = FileBinary::HELD_LIMIT;
    // These are the largest size that is held and the smallest that is streamed, so both sides of
    // the border are tested.
    for (uint32_t size : {limit, limit + 1}) {
        const std::vector<uint8_t> bytes = Pattern(size);
        dir.WriteFile("f.bin", bytes);
        // The third argument opens for writing and the fourth asks for the whole file to be held
        // whatever its size.
        FileBinary disk(nullptr, dir.Win("f.bin"), false, false);
        FileBinary whole(nullptr, dir.Win("f.bin"), false, true);
        FileBinary memory(nullptr, "mem", false, false, true, size, bytes.data());
        EXPECT_EQ(disk.GetSize(), size);
        EXPECT_EQ(disk.IsHeld(), size <= limit) << size;
        EXPECT_EQ(disk.IsStreamed(), size > limit) << size;
        EXPECT_TRUE(whole.IsHeld());
        // The file over the caller's bytes serves as the reference. Each object has its own
        // position, so the scripts do not disturb one another.
        const std::vector<int64_t> expected = Script(memory);
        EXPECT_EQ(Script(disk), expected) << size;
        EXPECT_EQ(Script(whole), expected) << size;
    }
}

TEST(FileBinary, ShortReadsAndOverflowingCounts)
{
    const std::vector<uint8_t> bytes = Pattern(20);
    FileBinary file(nullptr, "short.bin", false, false, true, 20, bytes.data());
    uint8_t buffer[16] = {};
    file.Seek(0, 16);
    try {
        file.Read(buffer, 10);
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The message names the 10 bytes asked for, not the 4 that were left.
        EXPECT_EQ(error.GetText(), ReadErrorText("short.bin", 10));
    }
    // The bytes that exist are delivered and the position moves to the end even though the read
    // throws.
    EXPECT_EQ(file.GetPosition(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>(bytes.begin() + 16, bytes.end()));
    uint32_t got = 99;
    file.Read(buffer, 0, &got); // nothing at the end is no error
    EXPECT_EQ(got, 0u);
    file.Read(buffer, 0);

    file.Seek(0, 17);
    // With a count pointer a short read is reported through it; without one it is an error.
    file.Read(buffer, 10, &got);
    EXPECT_EQ(got, 3u);

    // position + n wraps past 2^32: must still be cut to what is left.
    file.Seek(0, 18);
    // 18 + 0xFFFFFFFE wraps to 16, which is below the size of 20, so a check on the plain sum
    // would let the read through.
    file.Read(buffer, 0xFFFFFFFEu, &got);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(file.GetPosition(), 20u);
    file.Seek(0, 18);
    EXPECT_THROW(file.Read(buffer, 0xFFFFFFFFu), FileError);
}

TEST(FileBinary, SeekClampTable)
{
    const std::vector<uint8_t> bytes = Pattern(5);
    // Each row first seeks to start from the beginning, then applies origin and offset. A seek
    // outside the bytes returns false but still moves to the nearest valid position: from 3, an
    // offset of 9 ends at 4, while 0xFFFFFFFE acts as -2 and gives 1.
    struct Case {
        uint32_t size;
        int origin;
        uint32_t start, offset;
        bool result;
        uint32_t position;
    } cases[] = {
        {5, 0, 0, 4, true, 4},  {5, 0, 0, 5, false, 4}, // the end itself lands on the last byte
        {5, 1, 0, 0, false, 4}, {5, 1, 0, 2, true, 3},           {5, 1, 3, 6, false, 0}, // further back than the start
        {5, 2, 1, 2, true, 3},  {5, 2, 3, 0xFFFFFFFEu, true, 1}, {5, 2, 3, 9, false, 4},
        {5, 5, 2, 9, true, 2},  {0, 0, 0, 0, true, 0}, // an empty file has no last byte
        {0, 0, 0, 1, false, 0}, {0, 1, 0, 0, true, 0},           {0, 2, 0, 3, false, 0},
    };
    for (const Case& c : cases) {
        FileBinary file(nullptr, "seek", false, false, true, c.size, bytes.data());
        file.Seek(0, c.start);
        EXPECT_EQ(file.Seek(c.origin, c.offset), c.result) << c.size << " " << c.origin << " " << c.offset;
        EXPECT_EQ(file.GetPosition(), c.position) << c.size << " " << c.origin << " " << c.offset;
    }
}

TEST(FileBinary, StringForms)
{
    TempFolder dir;
    const std::u16string longText(300, u'\u0416');
    {
        FileBinary out(nullptr, dir.Win("s.bin"), true, false);
        // A wide string is stored as one count byte and two bytes per character, and the count
        // includes the closing zero: "Abc" gets 4 and the empty string 1.
        out.WriteWString(u"Abc");
        out.WriteWString(u"");
        out.WriteWString(longText);
        // The count may leave out the closing zero, as here, or include it, as in the next string.
        // Both have to read back as "xyz".
        out.WriteByte(3);
        out.Write("xyz", 3);
        out.WriteByte(4);
        out.Write("xyz\0", 4);
        out.WriteByte(200); // a count the file cannot satisfy
        EXPECT_EQ(out.GetSize(), out.GetPosition());
    }
    const std::string raw = dir.ReadFile("s.bin");
    // The explicit length of 12 is needed because the literal contains zero bytes.
    EXPECT_EQ(raw.substr(0, 12), std::string("\x04"
                                             "A\0b\0c\0\0\0"
                                             "\x01\0\0",
                                             12));
    EXPECT_EQ(static_cast<uint8_t>(raw[12]), 255); // cut to 254 characters plus the zero
    // After the first 12 bytes come a count, 255 two-byte units, 1 + 3 and 1 + 4 bytes for the
    // narrow strings, and the lone count.
    EXPECT_EQ(raw.size(), 12u + 1 + 2 * 255 + 4 + 5 + 1);

    FileBinary in(nullptr, dir.Win("s.bin"), false, false);
    std::u16string wide;
    in.ReadWString(wide);
    EXPECT_EQ(wide, u"Abc");
    in.ReadWString(wide);
    EXPECT_EQ(wide, u"");
    in.ReadWString(wide);
    EXPECT_EQ(wide, longText.substr(0, 254));
    std::string narrow;
    in.ReadString(narrow);
    EXPECT_EQ(narrow, "xyz");
    in.ReadString(narrow);
    EXPECT_EQ(narrow, "xyz");
    EXPECT_THROW(in.ReadString(narrow), FileError);
}

TEST(FileBinary, OpenAndWriteFailures)
{
    TempFolder dir;
    const std::string missing = dir.Win("none.bin");
    try {
        FileBinary file(nullptr, missing, false, false);
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetText(), "Failed to open \"" + missing + "\" file");
    }
    // FileBinary does not create missing folders for a file it writes.
    EXPECT_THROW(FileBinary(nullptr, dir.Win("no\\such\\folder.bin"), true, false), FileError);
    EXPECT_THROW(FileBinary(nullptr, dir.Win(), false, false), FileError); // a folder

    const uint8_t bytes[3] = {1, 2, 3};
    FileBinary held(nullptr, "held", false, false, true, 3, bytes);
    uint32_t written = 9;
    // A file over supplied bytes takes no writes. With a count pointer that shows as 0, without
    // one as an error.
    held.Write(bytes, 3, &written);
    EXPECT_EQ(written, 0u);
    try {
        held.Write(bytes, 3);
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetText(), "Failed to write 3 bytes from \"held\" file");
    }

    uint32_t value = 0;
    // Three bytes cannot fill a 32-bit value, so the read throws.
    FileBinary four(nullptr, "u32", false, false, true, 3, bytes);
    EXPECT_THROW(four.ReadUInt32(value), FileError);
}

TEST(FileBinary, WriterSeeksBackAndPatches)
{
    TempFolder dir;
    {
        FileBinary out(nullptr, dir.Win("w.bin"), true, false);
        const uint32_t zero = 0;
        out.Write(&zero, 4);
        out.Write("payload", 7);
        out.Seek(0, 0);
        const uint32_t length = 11;
        // Overwrites the four placeholder bytes and leaves the payload behind them alone. The
        // value 11 is 4 + 7, the size so far.
        out.Write(&length, 4);
        // When writing, offset 0 from the end lands behind the last byte, so the mark is appended.
        // A file being read is clamped to its last byte instead.
        out.Seek(1, 0);
        out.WriteByte('!');
    }
    EXPECT_EQ(dir.ReadFile("w.bin"), std::string("\x0B\0\0\0payload!", 12));
}
