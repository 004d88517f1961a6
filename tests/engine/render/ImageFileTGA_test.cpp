/*
 * Checks ImageFileTGA with files built by TgaHeader and Append, and with images saved and loaded
 * again. In the 24-bit and 32-bit files pixels are blue, green, red, and descriptor bit 0x20 marks
 * the top row as first; memory is red, green, blue with the bottom row first. So a top-down file
 * has its rows turned over on loading, while a bottom-up one keeps them. Refused files must log an
 * error and leave the image empty.
 */
#include "engine/render/ImageFileTGA.h"

#include "engine/render/ImageFileFixture.h"

using namespace KestrelEngine;

namespace {

using TgaTest = ImageFileFixture;

// Type 2 is plain colour, 10 is run-length colour and 1 uses a colour map. The image ID after the
// 18 bytes is filled with 0x55, so a loader that does not skip it reads wrong pixels.
std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, uint8_t descriptor,
                               uint8_t idLength = 0)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[0] = idLength;
    bytes[2] = type;
    Put16(bytes, 12, w);
    Put16(bytes, 14, h);
    bytes[16] = bits;
    bytes[17] = descriptor;
    bytes.resize(18 + idLength, 0x55);
    return bytes;
}

void Append(std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> more)
{
    bytes.insert(bytes.end(), more);
}

} // namespace

TEST_F(TgaTest, TopDownAndBottomUpFilesGiveTheSameMemory)
{
    // 2 x 2, 24-bit: top row red, green; bottom row blue, white (file order B, G, R).
    std::vector<uint8_t> topDown = TgaHeader(2, 2, 2, 24, 0x20);
    Append(topDown, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    std::vector<uint8_t> bottomUp = TgaHeader(2, 2, 2, 24, 0x00, 20); // with a 20-byte image ID
    // The bottom row, blue and white, comes first here, so these rows are already in memory order.
    Append(bottomUp, {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0});
    dir.WriteFile("td.tga", topDown);
    dir.WriteFile("bu.tga", bottomUp);

    Image a;
    Image b;
    ASSERT_TRUE(ImageFileTGA::Load(a, &log, files.get(), "td.tga"));
    ASSERT_TRUE(ImageFileTGA::Load(b, &log, files.get(), "bu.tga"));
    // Memory row 0 is the bottom of the picture, red first.
    const std::vector<uint8_t> expected = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    EXPECT_EQ(Bytes(a), expected);
    EXPECT_EQ(Bytes(b), expected);
}

// A set high bit in the packet byte means a run, and the low seven bits hold the count less one:
// 0x83 is 3 + 1 = 4 copies, 0x01 is two raw pixels. The run covers the 3 pixels of the top row and
// the first of the next, so packets must be able to cross rows.
TEST_F(TgaTest, RunLengthPackets)
{
    // 3 x 2, 24-bit: a run of four (0x83), then a raw packet of two.
    std::vector<uint8_t> bytes = TgaHeader(10, 3, 2, 24, 0x20);
    Append(bytes, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    dir.WriteFile("rle.tga", bytes);
    Image image;
    ASSERT_TRUE(ImageFileTGA::Load(image, &log, files.get(), "rle.tga"));
    // Top file row (three copies) is memory row 1.
    const std::vector<uint8_t> expected = {3, 2, 1, 6, 5, 4, 9, 8, 7, 3, 2, 1, 3, 2, 1, 3, 2, 1};
    EXPECT_EQ(Bytes(image), expected);

    // A packet reaching past the picture is cut; data ending early stops.
    uint8_t out[4 * 3] = {};
    // 0x85 asks for six copies, but out holds four pixels, so four are written and returned.
    const uint8_t overrun[] = {0x85, 7, 7, 7};
    EXPECT_EQ(ImageFileTGA::DecodeRunLength(overrun, sizeof(overrun), 3, 4, out), 4u);
    // Of the 4 data bytes only the first 3 make a whole pixel; the odd byte is not counted.
    const uint8_t cut[] = {0x02, 1, 2, 3, 4}; // raw packet of three, data for one
    EXPECT_EQ(ImageFileTGA::DecodeRunLength(cut, sizeof(cut), 3, 4, out), 1u);
}

TEST_F(TgaTest, SixteenBitPixels)
{
    std::vector<uint8_t> bytes = TgaHeader(2, 2, 1, 16, 0x20);
    // Low byte first, these are 0xFFFF and 0x7C00. Five bits of 31 become 31 * 8 = 248, and the
    // top bit gives alpha 255 or 0, so the second pixel is red with alpha 0.
    Append(bytes, {0xFF, 0xFF, 0x00, 0x7C});
    dir.WriteFile("p16.tga", bytes);
    Image image;
    ASSERT_TRUE(ImageFileTGA::Load(image, &log, files.get(), "p16.tga"));
    ASSERT_EQ(image.GetBitsPerPixel(), 32u);
    const std::vector<uint8_t> expected = {248, 248, 248, 255, 248, 0, 0, 0};
    EXPECT_EQ(Bytes(image), expected);
}

TEST_F(TgaTest, EveryDepthRoundTrips)
{
    for (uint32_t bits : {8u, 24u, 32u}) {
        SCOPED_TRACE(bits);
        Image image;
        MakePattern(image, 5, 3, bits);
        ASSERT_TRUE(ImageFileTGA::Save(image, files.get(), "rt.tga"));
        const std::vector<uint8_t> file = FileBytes("rt.tga");
        EXPECT_EQ(file[17], 0x20);
        // Eight-bit files carry a map of 256 entries of 3 bytes, 768 in all. The 15 pixels then
        // give 801, 63 and 78 bytes for the three depths.
        EXPECT_EQ(file.size(), 18u + (bits == 8 ? 768u : 0u) + 15u * bits / 8);
        Image loaded;
        ASSERT_TRUE(ImageFileTGA::Load(loaded, &log, files.get(), "rt.tga"));
        EXPECT_EQ(loaded.GetBitsPerPixel(), bits);
        EXPECT_EQ(Bytes(loaded), Bytes(image));
    }
}

TEST_F(TgaTest, BadFilesAreLoggedAndRejected)
{
    std::vector<uint8_t> mapBeyondEnd = TgaHeader(1, 2, 2, 8, 0);
    // This claims a colour map of 65535 entries of 32 bits, 262140 bytes, in a file of 18.
    Put16(mapBeyondEnd, 5, 0xFFFF);
    mapBeyondEnd[7] = 32;
    std::vector<uint8_t> shortPlain = TgaHeader(2, 4, 4, 24, 0);
    // 4 x 4 pixels need 48 bytes; one pixel is there.
    Append(shortPlain, {1, 2, 3});
    std::vector<uint8_t> hugeRle = TgaHeader(10, 0xFFFF, 0xFFFF, 32, 0);
    // One packet gives at most 128 pixels, far from 65535 x 65535. The expected message is
    // Unsupported, not too large, so missing data is reported ahead of the size cap.
    Append(hugeRle, {0xFF, 1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"colour map beyond the end", mapBeyondEnd, "Unsupported \"x.tga\" file format"},
        {"zero by zero", TgaHeader(2, 0, 0, 24, 0), "Unsupported \"x.tga\" file format"},
        {"15-bit", TgaHeader(2, 1, 1, 15, 0), "Unsupported \"x.tga\" file format"},
        {"pixels missing", shortPlain, "Unsupported \"x.tga\" file format"},
        {"run-length size the data cannot reach", hugeRle, "Unsupported \"x.tga\" file format"},
        {"header cut", std::vector<uint8_t>(10, 0), "Failed to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearRecords();
        dir.WriteFile("x.tga", c.bytes);
        Image image;
        EXPECT_FALSE(ImageFileTGA::Load(image, &log, files.get(), "x.tga"));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(LoggedError(c.error));
    }
}

TEST_F(TgaTest, PicturesOverTheSizeCapAreRefusedBeforeDecoding)
{
    // Run-length data backs 128 pixels a byte, so small files can claim a
    // lot: one over the side cap, one within it but over the byte cap.
    struct Case {
        const char* what;
        uint16_t width;
        uint16_t height;
    };
    // 20000 x 2 is only 160000 bytes but too wide. 9000 x 9000 has sides within the cap, yet takes
    // 81000000 * 4 = 324000000 bytes, over 268435456.
    const Case cases[] = {{"wider than 16384", 20000, 2}, {"over 2^28 bytes", 9000, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearRecords();
        std::vector<uint8_t> bytes = TgaHeader(10, c.width, c.height, 32, 0);
        // Rounded up so that the data covers the whole picture: 40000 pixels need 313 packets.
        // With fewer, the file would be refused as Unsupported before the cap was tested.
        const uint64_t packets = (static_cast<uint64_t>(c.width) * c.height + 127) / 128;
        for (uint64_t i = 0; i < packets; ++i)
            Append(bytes, {0xFF, 1, 2, 3, 4});
        dir.WriteFile("cap.tga", bytes);
        Image image;
        EXPECT_FALSE(ImageFileTGA::Load(image, &log, files.get(), "cap.tga"));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(LoggedError("\"cap.tga\" is too large to load (" + std::to_string(c.width) + " by " +
                                std::to_string(c.height) + " pixels)"));
    }

    // Right at the side cap still loads.
    std::vector<uint8_t> edge = TgaHeader(10, 16384, 1, 8, 0);
    // 128 packets of 128 pixels make exactly 16384.
    for (int i = 0; i < 128; ++i)
        Append(edge, {0xFF, 9});
    dir.WriteFile("edge.tga", edge);
    Image image;
    ASSERT_TRUE(ImageFileTGA::Load(image, &log, files.get(), "edge.tga"));
    EXPECT_EQ(image.GetWidth(), 16384u);
}
