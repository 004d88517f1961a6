/*
 * Checks that a file name's extension alone chooses the image format, by saving a pattern image
 * through the fixture's file layer and loading it back. Lossless formats are compared byte for
 * byte, JPEG by width, depth and its first two bytes. A name with an unknown extension, or none,
 * has to fail and leave an error in the log.
 */
#include "engine/render/ImageFile.h"

#include "engine/render/ImageFileFixture.h"

using namespace KestrelEngine;

namespace {

using ImageFileTest = ImageFileFixture;

} // namespace

TEST_F(ImageFileTest, ExtensionPicksTheFormatInAnyCase)
{
    // bits is the depth saved and loadedBits the one expected back; exact is false for JPEG, whose
    // lossy coding may change pixel values.
    struct Case {
        const char* name;
        uint32_t bits;
        uint32_t loadedBits;
        bool exact;
    };
    const Case cases[] = {
        {"a.bmp", 24, 24, true}, {"b.BMP", 32, 32, true},  {"c.tga", 32, 32, true},
        {"d.Tga", 8, 8, true},   {"e.jpg", 24, 24, false}, {"f.JPEG", 24, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        MakePattern(image, 8, 8, c.bits);
        ASSERT_TRUE(ImageFile::Save(image, files.get(), c.name));
        Image loaded;
        ASSERT_TRUE(ImageFile::Load(loaded, &log, files.get(), c.name));
        EXPECT_EQ(loaded.GetWidth(), 8u);
        EXPECT_EQ(loaded.GetBitsPerPixel(), c.loadedBits);
        if (c.exact) {
            EXPECT_EQ(Bytes(loaded), Bytes(image));
        }
    }
    // A JPEG file starts with its start-of-image marker whatever the name's case.
    const std::vector<uint8_t> jpeg = FileBytes("f.JPEG");
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_FALSE(AnyError());
}

TEST_F(ImageFileTest, UnknownExtensionIsLoggedForLoadAndSave)
{
    dir.WriteFile("x.PNG", std::string("whatever"));
    Image image;
    EXPECT_FALSE(ImageFile::Load(image, &log, files.get(), "x.PNG"));
    EXPECT_TRUE(LoggedError("Unknown \"x.PNG\" image file type"));
    EXPECT_TRUE(image.IsEmpty());

    // With the load's records gone, the last check rests on what Save logs.
    log.ClearRecords();
    MakePattern(image, 2, 2, 24);
    EXPECT_FALSE(ImageFile::Save(image, files.get(), "noext"));
    EXPECT_TRUE(LoggedError("Unknown \"noext\" image file type"));
}
