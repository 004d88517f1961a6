/*
 * Checks ImageFileBMP in two ways: patterned images are saved and their file bytes inspected, and
 * byte arrays built here field by field are loaded. Bytes go in through the fixture's folder, Load
 * reads them through its file manager, and errors are read back from its log. Memory holds red,
 * green, blue with the bottom row first, so for 24-bit and 32-bit files the expected bytes swap
 * red and blue but keep the row order. A file that is refused must also leave the image empty.
 */
#include "engine/render/ImageFileBMP.h"

#include <algorithm>

#include "engine/render/ImageFileFixture.h"

using namespace KestrelEngine;

namespace {

using BmpTest = ImageFileFixture;

// A 54-byte header for a w x h file of the given depth, followed by `extra` zero bytes.
std::vector<uint8_t> BmpHeader(int32_t w, int32_t h, uint32_t bits, uint32_t compression, size_t extra)
{
    // The file size, pixel offset and header size fields (at 2, 10 and 14) stay zero; a test that
    // needs them writes them afterwards. A negative height is stored as its two's complement, so
    // -2 becomes 0xFFFFFFFE.
    std::vector<uint8_t> bytes(54 + extra, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 18, static_cast<uint32_t>(w));
    Put32(bytes, 22, static_cast<uint32_t>(h));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, bits);
    Put32(bytes, 30, compression);
    return bytes;
}

} // namespace

// A row of 3 pixels has 9 bytes and is filled up to the next multiple of four, 12, which makes the
// file 54 + 2 * 12 = 78 bytes.
TEST_F(BmpTest, ThreeByTwoRowsArePaddedAndRoundTrip)
{
    Image image;
    MakePattern(image, 3, 2, 24);
    ASSERT_TRUE(ImageFileBMP::Save(image, files.get(), "out\\a.bmp"));

    const std::vector<uint8_t> file = FileBytes("out/a.bmp");
    ASSERT_EQ(file.size(), 54u + 12u * 2u);
    EXPECT_EQ(Get32(file, 2), 78u);  // file size
    EXPECT_EQ(Get32(file, 10), 54u); // pixel offset
    EXPECT_EQ(Get32(file, 34), 24u); // pixel bytes
    // Memory rows have no fill, so row 1 starts at byte 9 in memory but at 54 + 12 = 66 in the
    // file.
    const uint8_t* p = image.GetPixels();
    for (int row = 0; row < 2; ++row) {
        const size_t at = 54 + row * 12;
        // Blue, green, red, bottom row first, then three zero fill bytes.
        EXPECT_EQ(file[at + 0], p[row * 9 + 2]);
        EXPECT_EQ(file[at + 1], p[row * 9 + 1]);
        EXPECT_EQ(file[at + 2], p[row * 9 + 0]);
        EXPECT_EQ(file[at + 9], 0);
        EXPECT_EQ(file[at + 10], 0);
        EXPECT_EQ(file[at + 11], 0);
    }

    Image loaded;
    ASSERT_TRUE(ImageFileBMP::Load(loaded, &log, files.get(), "out\\a.bmp"));
    EXPECT_EQ(loaded.GetWidth(), 3u);
    EXPECT_EQ(loaded.GetHeight(), 2u);
    EXPECT_EQ(loaded.GetBitsPerPixel(), 24u);
    EXPECT_EQ(Bytes(loaded), Bytes(image));
}

// Five pixels of 4 bytes give rows of 20 bytes, which need no fill.
TEST_F(BmpTest, ThirtyTwoBitKeepsAlpha)
{
    Image image;
    MakePattern(image, 5, 3, 32);
    ASSERT_TRUE(ImageFileBMP::Save(image, files.get(), "b.bmp"));
    Image loaded;
    ASSERT_TRUE(ImageFileBMP::Load(loaded, &log, files.get(), "b.bmp"));
    EXPECT_EQ(loaded.GetBitsPerPixel(), 32u);
    EXPECT_EQ(Bytes(loaded), Bytes(image));
}

TEST_F(BmpTest, EightBitComesBackAsGreyRgbRowForRow)
{
    Image image;
    MakePattern(image, 3, 4, 8);
    ASSERT_TRUE(ImageFileBMP::Save(image, files.get(), "g.bmp"));
    const std::vector<uint8_t> file = FileBytes("g.bmp");
    // 1078 is the 54-byte header plus a palette of 256 entries of 4 bytes. The 4 rows of 3 pixels
    // follow it without fill.
    EXPECT_EQ(file.size(), 1078u + 12u);
    EXPECT_EQ(Get32(file, 2), 1078u + 12u);
    EXPECT_EQ(Get32(file, 10), 1078u);
    // The file starts with the top row.
    EXPECT_EQ(file[1078], image.GetPixels()[3 * 3]);

    Image loaded;
    ASSERT_TRUE(ImageFileBMP::Load(loaded, &log, files.get(), "g.bmp"));
    ASSERT_EQ(loaded.GetBitsPerPixel(), 24u);
    // Eight-bit files load as 24-bit, each value repeated in three channels. The rows must be back
    // in the order the image had before saving.
    for (uint32_t i = 0; i < 12; ++i) {
        const uint8_t grey = image.GetPixels()[i];
        EXPECT_EQ(loaded.GetPixels()[3 * i + 0], grey);
        EXPECT_EQ(loaded.GetPixels()[3 * i + 1], grey);
        EXPECT_EQ(loaded.GetPixels()[3 * i + 2], grey);
    }
}

TEST_F(BmpTest, BadFilesAreLoggedAndRejected)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The pixel data is complete, two rows of 6 bytes filled to 8, so the wrong first letter is
    // the only thing that can fail this file.
    std::vector<uint8_t> badMagic = BmpHeader(2, 2, 24, 0, 16);
    badMagic[0] = 'X';
    // The last row may lack its fill but not its pixel bytes: 12 + 9 = 21 bytes are needed and 20
    // are given.
    std::vector<uint8_t> shortRow = BmpHeader(3, 2, 24, 0, 12 + 8); // second row cut
    // The message tells the kind of failure: a wrong magic, a picture the loader does not take or
    // whose data is not all there, or a file too short to hold the header. The compressed 8-bit
    // case has its whole palette and all 4 pixels, so the compression field alone must fail it.
    const Case cases[] = {
        {"bad magic", badMagic, "Incorrect \"x.bmp\" file format"},
        {"compressed 8-bit", BmpHeader(2, 2, 8, 1, 1024 + 4), "Unsupported \"x.bmp\" file format"},
        {"16-bit", BmpHeader(2, 2, 16, 0, 8), "Unsupported \"x.bmp\" file format"},
        {"top-down", BmpHeader(2, -2, 24, 0, 16), "Unsupported \"x.bmp\" file format"},
        {"zero by zero", BmpHeader(0, 0, 24, 0, 0), "Unsupported \"x.bmp\" file format"},
        {"size beyond the file", BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 64), "Unsupported \"x.bmp\" file format"},
        {"8-bit palette missing", BmpHeader(2, 2, 8, 0, 100), "Unsupported \"x.bmp\" file format"},
        {"truncated rows", shortRow, "Unsupported \"x.bmp\" file format"},
        {"header cut", std::vector<uint8_t>{'B', 'M', 0, 0}, "Failed to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, an error left by the previous case could satisfy the check at the end of
        // the loop.
        log.ClearRecords();
        dir.WriteFile("x.bmp", c.bytes);
        Image image;
        EXPECT_FALSE(ImageFileBMP::Load(image, &log, files.get(), "x.bmp"));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(LoggedError(c.error));
    }

    Image image;
    EXPECT_FALSE(ImageFileBMP::Load(image, &log, files.get(), "missing.bmp"));
    EXPECT_TRUE(image.IsEmpty());
}

TEST_F(BmpTest, LastRowWithoutFillBytesStillLoads)
{
    // Some writers drop the fill after the last row.
    std::vector<uint8_t> bytes = BmpHeader(1, 2, 24, 0, 4 + 3);
    // The rows start at 54 and 58: three pixel bytes and one fill byte, then three pixel bytes
    // that end the file at 61.
    for (int i = 0; i < 3; ++i) {
        bytes[54 + i] = static_cast<uint8_t>(10 + i);
        bytes[58 + i] = static_cast<uint8_t>(20 + i);
    }
    dir.WriteFile("edge.bmp", bytes);
    Image image;
    ASSERT_TRUE(ImageFileBMP::Load(image, &log, files.get(), "edge.bmp"));
    const std::vector<uint8_t> expected = {12, 11, 10, 22, 21, 20};
    EXPECT_EQ(Bytes(image), expected);
}

namespace {

// A file as other tools write it: a larger information header, optional
// masks inside it, a gap, then the pixels at the offset the file header gives.
std::vector<uint8_t> ToolBmp(uint32_t infoSize, uint32_t bits, uint32_t compression, const uint32_t masks[4],
                             const std::vector<uint8_t>& pixels, uint32_t gap)
{
    // For example, a 124-byte header with a gap of 8 puts the pixels at 14 + 124 + 8 = 146.
    const uint32_t offset = 14 + infoSize + gap;
    // Only the header part is zeroed below, so the gap keeps 0xEE. A loader that started right
    // after the header instead of at the offset would return those bytes as pixels.
    std::vector<uint8_t> bytes(offset, 0xEE);
    std::fill(bytes.begin(), bytes.begin() + 14 + infoSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, offset + static_cast<uint32_t>(pixels.size()));
    Put32(bytes, 10, offset);
    Put32(bytes, 14, infoSize);
    Put32(bytes, 18, 2);
    Put32(bytes, 22, 2);
    Put16(bytes, 26, 1);
    Put16(bytes, 28, bits);
    Put32(bytes, 30, compression);
    // The masks take bytes 54 to 69, which lie inside the 108-byte and 124-byte headers used here.
    // With null masks those bytes stay zero.
    for (int i = 0; i < 4 && masks != nullptr; ++i)
        Put32(bytes, 54 + 4 * i, masks[i]);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

} // namespace

TEST_F(BmpTest, LargerHeadersReadFromThePixelOffset)
{
    // 2 x 2, blue-green-red(-alpha) per pixel, bottom row first.
    const std::vector<uint8_t> bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<uint8_t> rgba = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    // Each row is 6 pixel bytes and 2 fill bytes; the fill must not turn up in rgb.
    const std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    const std::vector<uint8_t> rgb = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    const uint32_t standard[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    // With a zero alpha mask the picture still loads as 32-bit and keeps its fourth byte, so it
    // shares the expected rgba.
    const uint32_t noAlpha[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t bits;
        std::vector<uint8_t> expected;
    };
    std::vector<uint8_t> classicMasks = BmpHeader(2, 2, 32, 3, 0);
    Put32(classicMasks, 10, 54 + 12);
    // Only three masks follow the 54 bytes, so the pixels start at 66. Put32 does not grow the
    // vector, so room is made first.
    for (int i = 0; i < 3; ++i) {
        classicMasks.resize(classicMasks.size() + 4);
        Put32(classicMasks, 54 + 4 * i, standard[i]);
    }
    classicMasks.insert(classicMasks.end(), bgra.begin(), bgra.end());
    const Case cases[] = {
        {"124-byte header, 32-bit bit fields", ToolBmp(124, 32, 3, standard, bgra, 8), 32, rgba},
        {"108-byte header, alpha mask zero", ToolBmp(108, 32, 3, noAlpha, bgra, 0), 32, rgba},
        {"124-byte header, 24-bit", ToolBmp(124, 24, 0, nullptr, bgr, 6), 24, rgb},
        {"124-byte header, plain 32-bit", ToolBmp(124, 32, 0, nullptr, bgra, 3), 32, rgba},
        {"40-byte header, masks after it", classicMasks, 32, rgba},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearRecords();
        dir.WriteFile("tool.bmp", c.bytes);
        Image image;
        ASSERT_TRUE(ImageFileBMP::Load(image, &log, files.get(), "tool.bmp"));
        EXPECT_EQ(image.GetWidth(), 2u);
        EXPECT_EQ(image.GetBitsPerPixel(), c.bits);
        EXPECT_EQ(Bytes(image), c.expected);
        EXPECT_FALSE(AnyError());
    }
}

// Bit fields in any of these layouts must be refused, since reading them as the standard one would
// give wrong colours without an error.
TEST_F(BmpTest, OddMasksAreUnsupportedAndOversizedPicturesSayTheyAreTooLarge)
{
    const std::vector<uint8_t> pixels(16, 7);
    const uint32_t swapped[4] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u};
    const uint32_t sixteen[4] = {0xF800u, 0x07E0u, 0x001Fu, 0};
    // Wider than the cap, yet every row is in the file.
    std::vector<uint8_t> wide = BmpHeader(20000, 1, 24, 0, 60000);
    // 20000 pixels of 3 bytes are 60000, already a multiple of four, so no row data is missing.
    // That matters because a picture whose rows are not in the file gets the Unsupported message,
    // as the 0x7FFFFFFF case above does.
    const std::vector<uint8_t>* cases[] = {&wide};
    for (const uint32_t* masks : {swapped, sixteen}) {
        log.ClearRecords();
        dir.WriteFile("odd.bmp", ToolBmp(124, 32, 3, masks, pixels, 0));
        Image image;
        EXPECT_FALSE(ImageFileBMP::Load(image, &log, files.get(), "odd.bmp"));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(LoggedError("Unsupported \"odd.bmp\" file format"));
    }
    for (const std::vector<uint8_t>* bytes : cases) {
        log.ClearRecords();
        dir.WriteFile("big.bmp", *bytes);
        Image image;
        EXPECT_FALSE(ImageFileBMP::Load(image, &log, files.get(), "big.bmp"));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(LoggedError("\"big.bmp\" is too large to load (20000 by 1 pixels)"));
    }
}

TEST_F(BmpTest, OurOwnHeaderIgnoresThePixelOffsetAsBefore)
{
    // A 40-byte header reads its pixels right after the 54 bytes whatever
    // the offset field says.
    std::vector<uint8_t> bytes = BmpHeader(1, 1, 24, 0, 4);
    // The file is only 58 bytes long, so a loader that went to 999 would find no pixels.
    Put32(bytes, 10, 999);
    Put32(bytes, 14, 40);
    bytes[54] = 30;
    bytes[55] = 20;
    bytes[56] = 10;
    dir.WriteFile("own.bmp", bytes);
    Image image;
    ASSERT_TRUE(ImageFileBMP::Load(image, &log, files.get(), "own.bmp"));
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{10, 20, 30}));
}
