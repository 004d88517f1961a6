/*
 * Checks ImageFileJPEG on round trips, damaged streams, size limits and failed saves. JPEG is
 * lossy, so the round trips compare a smooth gradient within a tolerance instead of byte for byte.
 * The damaged and oversized files start as a good file from Save, whose bytes are then cut or
 * patched and loaded again. Failures must come back as false with an error in the fixture's log,
 * and a failed load must leave the image empty.
 */
#include "engine/render/ImageFileJPEG.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>

#include "engine/core/FileBinary.h"
#include "engine/render/ImageFileFixture.h"

using namespace KestrelEngine;

namespace {

using JpegTest = ImageFileFixture;

// A smooth picture, so quality 85 keeps every byte close.
void MakeGradient(Image& image, MessageManager* log, uint32_t w, uint32_t h, uint32_t bits)
{
    // The largest value for 32 x 16 at 24 bits is 40 + 124 + 30 + 60 = 254, so pictures up to that
    // size do not wrap and stay smooth. The 64 x 64 ones do wrap, but their pixels are not
    // compared. Alpha is a flat 77.
    image.Create(log, w, h, bits);
    const uint32_t b = bits / 8;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < b; ++c)
                image.GetData()[(y * w + x) * b + c] = static_cast<uint8_t>(c == 3 ? 77 : 40 + 4 * x + 2 * y + 30 * c);
}

// Each image is stepped by its own pixel size, so a 32-bit picture can be compared with its 24-bit
// copy on the first three channels. The size is taken from a, so b must be at least as large.
int MaxDifference(const Image& a, const Image& b, uint32_t channels)
{
    int worst = 0;
    const uint32_t ba = a.GetBitsPerPixel() / 8;
    const uint32_t bb = b.GetBitsPerPixel() / 8;
    for (uint32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        for (uint32_t c = 0; c < channels; ++c)
            worst = std::max(worst, std::abs(a.GetPixels()[i * ba + c] - b.GetPixels()[i * bb + c]));
    return worst;
}

} // namespace

TEST_F(JpegTest, ColourAndGreyRoundTripWithRowsInOrder)
{
    // Neighbouring channels are 30 levels apart, so exchanged red and blue would differ by 60, far
    // over the limit of 6. Grey must load as 8-bit again, not as three channels.
    for (uint32_t bits : {24u, 8u}) {
        SCOPED_TRACE(bits);
        Image image;
        MakeGradient(image, &log, 32, 16, bits);
        ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "shots\\g.jpg", 85));
        Image loaded;
        ASSERT_TRUE(ImageFileJPEG::Load(loaded, &log, files.get(), "shots\\g.jpg"));
        EXPECT_EQ(loaded.GetWidth(), 32u);
        EXPECT_EQ(loaded.GetHeight(), 16u);
        EXPECT_EQ(loaded.GetBitsPerPixel(), bits);
        // A row flip would cost 2 * 15 = 30 levels.
        EXPECT_LE(MaxDifference(image, loaded, bits / 8), 6);
    }
    EXPECT_FALSE(AnyError());
}

TEST_F(JpegTest, ThirtyTwoBitIsWrittenFromACopy)
{
    Image image;
    MakeGradient(image, &log, 16, 8, 32);
    // Kept to show that Save leaves the caller's pixels and depth alone, though the file it writes
    // has no alpha.
    const std::vector<uint8_t> before = Bytes(image);
    ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "a.jpg", 85));
    EXPECT_EQ(image.GetBitsPerPixel(), 32u);
    EXPECT_EQ(Bytes(image), before);
    Image loaded;
    ASSERT_TRUE(ImageFileJPEG::Load(loaded, &log, files.get(), "a.jpg"));
    EXPECT_EQ(loaded.GetBitsPerPixel(), 24u);
    EXPECT_LE(MaxDifference(image, loaded, 3), 6);
}

// libjpeg's default error handler exits the process, so reaching the checks after Load is itself
// part of the test.
TEST_F(JpegTest, DamagedStreamsFailWithoutEndingTheProgram)
{
    Image image;
    MakeGradient(image, &log, 64, 64, 24);
    ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "whole.jpg", 85));
    const std::vector<uint8_t> whole = FileBytes("whole.jpg");

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> noFrame(whole.begin(), whole.begin() + 20); // header cut before the frame
    std::vector<uint8_t> badPrecision = whole;
    // Finds the baseline frame marker FF C0. Two length bytes follow it, so the precision is at i
    // + 4. If no marker were found the file would stay good, and its case would fail by loading.
    for (size_t i = 0; i + 4 < badPrecision.size(); ++i) {
        if (badPrecision[i] == 0xFF && badPrecision[i + 1] == 0xC0) {
            badPrecision[i + 4] = 7; // frame sample precision libjpeg refuses
            break;
        }
    }
    const Case cases[] = {
        {"cut in the header", noFrame},
        {"garbage", std::vector<uint8_t>(300, 0xAB)},
        {"empty", {}},
        {"bad frame header", badPrecision},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.ClearRecords();
        dir.WriteFile("bad.jpg", c.bytes);
        Image loaded;
        EXPECT_FALSE(ImageFileJPEG::Load(loaded, &log, files.get(), "bad.jpg"));
        EXPECT_TRUE(loaded.IsEmpty());
        EXPECT_TRUE(LoggedError("\"bad.jpg\""));
    }
}

TEST_F(JpegTest, StreamCutInTheScanDecodesWhatIsThere)
{
    Image image;
    MakeGradient(image, &log, 64, 64, 24);
    ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "whole.jpg", 85));
    std::vector<uint8_t> bytes = FileBytes("whole.jpg");
    // Two thirds is meant to keep the headers and part of the scan. Unlike a file cut before its
    // frame, this one has a known size and so must load, with a warning.
    bytes.resize(bytes.size() * 2 / 3);
    dir.WriteFile("cut.jpg", bytes);
    log.ClearRecords();

    Image loaded;
    // The source supplies an end marker; libjpeg warns and fills the rest.
    EXPECT_TRUE(ImageFileJPEG::Load(loaded, &log, files.get(), "cut.jpg"));
    EXPECT_EQ(loaded.GetWidth(), 64u);
    EXPECT_EQ(loaded.GetHeight(), 64u);
    bool warned = false;
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        warned |= log.GetRecord(i).type == MessageType::Warning;
    EXPECT_TRUE(warned);
}

TEST_F(JpegTest, PixelCapRefusesLargePicturesBeforeDecoding)
{
    Image image;
    MakeGradient(image, &log, 64, 32, 24);
    ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "big.jpg", 85));
    const std::vector<uint8_t> bytes = FileBytes("big.jpg");
    // Read is called directly because it takes the cap as an argument. The picture has 64 * 32 =
    // 2048 pixels and the cap is 2047, one too few.
    FileBinary file(&log, "big.jpg", false, false, true, static_cast<uint32_t>(bytes.size()), bytes.data());
    Image loaded;
    EXPECT_FALSE(ImageFileJPEG::Read(loaded, &log, file, "big.jpg", 64 * 32 - 1));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_TRUE(LoggedError("\"big.jpg\" is too large to load (64 by 32 pixels)"));
}

TEST_F(JpegTest, UnwritablePathIsALoggedFailure)
{
    // A file takes the name the save needs for its folder, so the folder cannot be made.
    dir.WriteFile("blocker", std::string("a file where a folder should be"));
    Image image;
    MakeGradient(image, &log, 8, 8, 24);
    EXPECT_FALSE(ImageFileJPEG::Save(image, files.get(), "blocker\\x.jpg", 85));
    EXPECT_TRUE(LoggedError("Failed to save \"blocker\\x.jpg\""));
}

TEST_F(JpegTest, HeadersClaimingHugePicturesAreTooLarge)
{
    // A small file whose frame header claims 65500 x 65500 (12.9 GB of pixels).
    Image image;
    MakeGradient(image, &log, 16, 16, 24);
    ASSERT_TRUE(ImageFileJPEG::Save(image, files.get(), "small.jpg", 85));
    std::vector<uint8_t> bytes = FileBytes("small.jpg");
    bool patched = false;
    // After the marker come two length bytes, the precision, then height at i + 5 and width at i +
    // 7, high byte first. 0xFFDC is 65500, the largest side libjpeg itself accepts, so the refusal
    // has to come from the loader's own cap.
    for (size_t i = 0; i + 9 < bytes.size() && !patched; ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = bytes[i + 7] = 0xFF;
            bytes[i + 6] = bytes[i + 8] = 0xDC;
            patched = true;
        }
    }
    // An unpatched file would load normally, so the search must have succeeded before the rest
    // means anything.
    ASSERT_TRUE(patched);
    dir.WriteFile("huge.jpg", bytes);
    log.ClearRecords();
    Image loaded;
    EXPECT_FALSE(ImageFileJPEG::Load(loaded, &log, files.get(), "huge.jpg"));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_TRUE(LoggedError("\"huge.jpg\" is too large to load (65500 by 65500 pixels)"));
}

TEST_F(JpegTest, AFullDiskLeavesTheOldPictureAndNoTemporaryFile)
{
    Image small;
    MakeGradient(small, &log, 8, 8, 24);
    ASSERT_TRUE(ImageFileJPEG::Save(small, files.get(), "shots\\s.jpg", 85));
    const std::vector<uint8_t> before = FileBytes("shots/s.jpg");

    // Noise does not compress: the new picture is far over the size limit.
    Image large;
    large.Create(&log, 128, 128, 24);
    uint32_t seed = 1;
    for (uint64_t i = 0; i < large.GetDataSize(); ++i) {
        // The unsigned product wraps at 32 bits by design. The byte is taken from bit 16 up
        // because the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        large.GetData()[i] = static_cast<uint8_t>(seed >> 16);
    }
    // The file size limit stands in for a full disk: writes past it fail.
    struct rlimit old { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that Save
    // can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    tight.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // a failed check cannot leave them changed for later tests.
    const bool saved = ImageFileJPEG::Save(large, files.get(), "shots\\s.jpg", 85);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    // The old file must survive byte for byte, so a save may not write over it before the new data
    // is complete.
    EXPECT_EQ(FileBytes("shots/s.jpg"), before);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Host("shots")))
        entries += entry.path().filename() == "s.jpg" ? 0 : 1;
    EXPECT_EQ(entries, 0u) << "a temporary file was left";
}
