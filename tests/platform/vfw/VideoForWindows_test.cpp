/*
 * Drives the AVI writing calls as a screen capture would and reads the files back with ParseAvi.
 * Movie bundles the usual sequence: start the library, create file and streams, choose options,
 * set the format, write frames, release. The tests then vary that sequence with a size cap, a
 * manual clock, wrong arguments or a cancelled dialog. Cap, cancel switch and object counts belong
 * to the library and not to a test, so the fixture resets the first two and checks that the counts
 * return to zero.
 */
#include "platform/vfw/VideoForWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/VirtualDrive.h"
#include "platform/vfw/AviWriter.h"
#include "platform/vfw/VfwTesting.h"
#include "platform/win32/Clock.h"
#include "tests/platform/vfw/AviParse.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

constexpr LONG WIDTH = 6;
constexpr LONG HEIGHT = 4;
// 6 x 4 pixels of 4 bytes make 96, an even size, so a frame chunk needs no pad byte.
constexpr DWORD FRAME_BYTES = WIDTH * HEIGHT * 4;

BITMAPINFOHEADER Format32(LONG width = WIDTH, LONG height = HEIGHT, WORD bits = 32)
{
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    // Each row is rounded up to whole 32-bit words. At 32 bits, 6 pixels are 192 bits, or 6 words,
    // giving 24 bytes a row and 96 for 4 rows; at 24 bits they are 144 bits, or 5 words, giving
    // 80. The 64-bit arithmetic keeps very large heights exact until the final cast.
    h.biSizeImage = static_cast<DWORD>(((std::uint64_t(width) * bits + 31) >> 5) * 4 * std::uint64_t(height));
    return h;
}

// The seed shifts the pattern, so frame 0 starts at 0, frame 1 at 31 and frame 2 at 62. Swapped or
// repeated frames therefore fail the comparison.
std::vector<std::uint8_t> FramePixels(std::uint8_t seed)
{
    std::vector<std::uint8_t> pixels(FRAME_BYTES);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return pixels;
}

// The streams the screen capture makes, in its order, released in its order.
struct Movie {
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS options;

    // Stops at the first failure and leaves what was already made in the members, so Close has to
    // be called after a failed Open too.
    HRESULT Open(const std::string& path)
    {
        AVIFileInit();
        HRESULT hr = AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr);
        if (hr != AVIERR_OK)
            return hr;
        AVISTREAMINFO info;
        info.fccType = streamtypeVIDEO;
        info.dwScale = 1;
        // Rate over scale is 33 frames a second, which the header must show as 1000000 / 33 =
        // 30303 microseconds a frame.
        info.dwRate = 33;
        info.dwSuggestedBufferSize = FRAME_BYTES;
        info.rcFrame.right = WIDTH;
        info.rcFrame.bottom = HEIGHT;
        if ((hr = AVIFileCreateStream(file, &raw, &info)) != AVIERR_OK)
            return hr;
        // AVISaveOptions takes an array of pointers, one for each stream. With a single stream,
        // the address of this pointer serves as that array.
        AVICOMPRESSOPTIONS* list = &options;
        // A false result means the dialog was cancelled, which Open passes on as E_FAIL.
        if (!AVISaveOptions(nullptr, 0, 1, &raw, &list))
            return E_FAIL;
        if ((hr = AVIMakeCompressedStream(&compressed, raw, &options, nullptr)) != AVIERR_OK)
            return hr;
        BITMAPINFOHEADER format = Format32();
        // The format goes to the compressed stream, the one that Write uses, and has to be set
        // before the first frame.
        return AVIStreamSetFormat(compressed, 0, &format, sizeof format);
    }
    HRESULT Write(LONG position, std::vector<std::uint8_t> pixels)
    {
        // One sample a call. Positions must follow on from each other without a gap.
        return AVIStreamWrite(compressed, position, 1, pixels.data(), static_cast<LONG>(pixels.size()), AVIIF_KEYFRAME,
                              nullptr, nullptr);
    }
    // The null checks let this run after an Open that stopped halfway. AVIFileExit is called in
    // any case, because Open calls AVIFileInit before anything can fail.
    void Close()
    {
        if (raw)
            AVIStreamRelease(raw);
        if (compressed)
            AVIStreamRelease(compressed);
        if (file)
            AVIFileRelease(file);
        raw = compressed = nullptr;
        file = nullptr;
        AVIFileExit();
    }
};

class VideoForWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vfw_test_XXXXXX").string();
        // mkdtemp fills in the X characters inside the string, so pattern holds the real name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // Runs after a failed test as well, so a cap or a cancelled dialog does not carry over
        // into the next one.
        SetSaveOptionsCancelled(false);
        SetAviFileSizeLimit(0);
        // Each test has to release all it created and pair every AVIFileInit with an AVIFileExit.
        EXPECT_EQ(LiveAviObjects(), 0);
        EXPECT_EQ(AviLibraryUsers(), 0);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Host(const std::string& name) const { return (folder / name).string(); }
    std::string Win(const std::string& name) const { return ToWindowsPath(Host(name)); }

    fs::path folder;
};

// Bytes of a finished file of n frames of FRAME_BYTES: what the size cap is
// compared with.
std::uint64_t FinishedSize(const std::string& oneFrameFile, unsigned n)
{
    const std::uint64_t one = fs::file_size(oneFrameFile);
    // Each further frame adds an 8-byte chunk header, 96 bytes of pixels and a 16-byte index
    // entry, 120 in all, so three frames take the one-frame size plus 240. n must be at least 1,
    // as n - 1 is unsigned.
    return one + std::uint64_t(n - 1) * (8 + FRAME_BYTES + 16);
}

TEST_F(VideoForWindowsTest, VersionIsOneTheCaptureAccepts)
{
    // Only the high word is compared; the low word may hold anything.
    EXPECT_GE(HIWORD(VideoForWindowsVersion()), 0x010A);
}

TEST_F(VideoForWindowsTest, WrittenMovieReadsBackWithHeadersFramesAndIndex)
{
    Movie movie;
    ASSERT_EQ(movie.Open(Win("m.avi")), AVIERR_OK);
    EXPECT_EQ(movie.options.fccType, streamtypeVIDEO);
    EXPECT_EQ(movie.options.fccHandler, AVI_HANDLER_DIB);
    for (LONG i = 0; i < 3; ++i)
        ASSERT_EQ(movie.Write(i, FramePixels(std::uint8_t(i))), AVIERR_OK);
    // The file is parsed only after this, because releasing the last object is what completes it.
    movie.Close();

    const ParsedAvi avi = ParseAvi(Host("m.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 3u);
    EXPECT_EQ(avi.length, 3u);
    EXPECT_EQ(avi.streams, 1u);
    EXPECT_EQ(avi.flags & 0x10u, 0x10u); // has an index
    EXPECT_EQ(avi.width, std::uint32_t(WIDTH));
    EXPECT_EQ(avi.height, std::uint32_t(HEIGHT));
    EXPECT_EQ(avi.microSecPerFrame, 30303u);
    EXPECT_EQ(avi.streamType, AviCode("vids"));
    EXPECT_EQ(avi.scale, 1u);
    EXPECT_EQ(avi.rate, 33u);
    EXPECT_EQ(avi.frame[2], WIDTH);
    EXPECT_EQ(avi.frame[3], HEIGHT);
    const BITMAPINFOHEADER format = Format32();
    // The size is asserted first, since the comparison below reads that many bytes.
    ASSERT_EQ(avi.format.size(), sizeof format);
    EXPECT_EQ(std::memcmp(avi.format.data(), &format, sizeof format), 0);

    // Both counts are asserted, so the loop cannot index past either list.
    ASSERT_EQ(avi.frames.size(), 3u);
    ASSERT_EQ(avi.index.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The digits are the stream number, and "db" marks an uncompressed bitmap.
        EXPECT_EQ(avi.frames[i].id, AviCode("00db"));
        ASSERT_EQ(avi.frames[i].size, FRAME_BYTES);
        const std::vector<std::uint8_t> expected = FramePixels(std::uint8_t(i));
        EXPECT_EQ(std::memcmp(avi.FrameData(i), expected.data(), FRAME_BYTES), 0);
        EXPECT_EQ(avi.index[i].id, AviCode("00db"));
        EXPECT_EQ(avi.index[i].flags, AVIIF_KEYFRAME);
        EXPECT_EQ(avi.index[i].size, FRAME_BYTES);
        // Offsets count from the "movi" code to the chunk's header.
        EXPECT_EQ(avi.moviCodePosition + avi.index[i].offset, avi.frames[i].position);
    }
}

TEST_F(VideoForWindowsTest, SizeCapRefusesTheFrameThatWouldNotFitAndKeepsTheFileComplete)
{
    // One frame alone gives the size of the fixed part.
    {
        Movie movie;
        ASSERT_EQ(movie.Open(Win("one.avi")), AVIERR_OK);
        ASSERT_EQ(movie.Write(0, FramePixels(0)), AVIERR_OK);
        movie.Close();
    }
    const std::uint64_t threeFrames = FinishedSize(Host("one.avi"), 3);
    struct Case {
        std::uint64_t limit;
        unsigned fitting;
    };
    // A limit of exactly three frames admits three, and one byte less admits two. The last limit
    // has 8 + 96 + 15 = 119 spare bytes where a fourth frame needs 120, so its index entry must be
    // counted before the frame is accepted.
    const Case cases[] = {{threeFrames, 3}, {threeFrames - 1, 2}, {threeFrames + 8 + FRAME_BYTES + 15, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        SetAviFileSizeLimit(c.limit);
        Movie movie;
        ASSERT_EQ(movie.Open(Win("capped.avi")), AVIERR_OK);
        unsigned written = 0;
        // The bound of 10 ends the loop even if the cap were ignored.
        while (written < 10 && movie.Write(LONG(written), FramePixels(std::uint8_t(written))) == AVIERR_OK)
            ++written;
        EXPECT_EQ(written, c.fitting);
        // Refused for good: the next position is not written either.
        EXPECT_EQ(movie.Write(LONG(written), FramePixels(0)), AVIERR_FILETOOLARGE);
        movie.Close();
        // Measured after Close, so the index counts against the limit too.
        EXPECT_LE(fs::file_size(Host("capped.avi")), c.limit);
        const ParsedAvi avi = ParseAvi(Host("capped.avi"));
        ASSERT_EQ(avi.error, "");
        EXPECT_EQ(avi.totalFrames, c.fitting);
        EXPECT_EQ(avi.frames.size(), c.fitting);
        EXPECT_EQ(avi.index.size(), c.fitting);
    }
}

TEST_F(VideoForWindowsTest, DefaultCapIsTheRiffSize)
{
    AviWriter writer;
    // Uses the writer directly, without the stream calls around it. No cap is set here, so the
    // default one applies.
    ASSERT_TRUE(writer.Create(Win("w.avi")));
    // 3 x 357913941 pixels are 0xFFFFFFFC bytes: the frame's size fits its
    // field, but the frame with the headers does not fit the RIFF size. It is
    // refused before a byte of it is read.
    BITMAPINFOHEADER huge = Format32(3, 357913941);
    ASSERT_EQ(huge.biSizeImage, 0xFFFFFFFCu);
    ASSERT_EQ(writer.SetFormat(&huge, sizeof huge), AVIERR_OK);
    std::uint8_t unread = 0;
    EXPECT_EQ(writer.WriteFrame(&unread, huge.biSizeImage, AVIIF_KEYFRAME), AVIERR_FILETOOLARGE);
    // Finishing succeeds although no frame was accepted; the missing file is the expected outcome
    // and not an error.
    EXPECT_TRUE(writer.Finish());
    EXPECT_FALSE(fs::exists(Host("w.avi"))) << "a movie without a frame leaves no file";
}

TEST_F(VideoForWindowsTest, AKilledRecordingPlaysTheFramesOfItsLastSecond)
{
    // With the manual clock, more than a second can pass between two frames without any waiting.
    UseManualClock(1000000000ull);
    {
        Movie movie;
        ASSERT_EQ(movie.Open(Win("k.avi")), AVIERR_OK);
        for (LONG i = 0; i < 3; ++i)
            ASSERT_EQ(movie.Write(i, FramePixels(std::uint8_t(i))), AVIERR_OK);
        // 1100 ms takes the clock past one second since the first frames, so the next write has to
        // leave headers and sizes on disk that cover all four frames.
        AdvanceManualClockMs(1100);
        ASSERT_EQ(movie.Write(3, FramePixels(3)), AVIERR_OK);
        // What a process killed here leaves on disk.
        fs::copy_file(Host("k.avi"), Host("killed.avi"));
        // Writing goes on after the headers were brought up to date, and the finished file must
        // hold this fifth frame too.
        ASSERT_EQ(movie.Write(4, FramePixels(4)), AVIERR_OK);
        movie.Close();
    }
    // The fixture does not touch the clock, so the test puts the real one back itself.
    UseRealClock();

    const ParsedAvi killed = ParseAvi(Host("killed.avi"));
    ASSERT_EQ(killed.error, "");
    EXPECT_EQ(killed.totalFrames, 4u);
    EXPECT_EQ(killed.length, 4u);
    ASSERT_EQ(killed.frames.size(), 4u);
    // The index comes only with the finished file, so a killed recording is well formed but has
    // none.
    EXPECT_FALSE(killed.hasIndex);
    const std::vector<std::uint8_t> last = FramePixels(3);
    EXPECT_EQ(std::memcmp(killed.FrameData(3), last.data(), FRAME_BYTES), 0);
    // The finished file is whole as before.
    const ParsedAvi finished = ParseAvi(Host("k.avi"));
    ASSERT_EQ(finished.error, "");
    EXPECT_EQ(finished.totalFrames, 5u);
    EXPECT_EQ(finished.index.size(), 5u);
}

// Follows one file through its life and tries a wrong call at each stage before the right one.
// This also shows that a refused call leaves the objects usable for the next attempt.
TEST_F(VideoForWindowsTest, MisuseIsRefused)
{
    PAVIFILE file = nullptr;
    // Not started.
    EXPECT_NE(AVIFileOpen(&file, Win("a.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    // A failed open must leave the pointer null, or a caller could release something that was
    // never opened.
    EXPECT_EQ(file, nullptr);

    AVIFileInit();
    // Opening without OF_CREATE is not supported; files are only ever made new here.
    EXPECT_EQ(AVIFileOpen(&file, Win("a.avi").c_str(), OF_WRITE, nullptr), AVIERR_UNSUPPORTED);
    // A missing parent folder is an error and is not created.
    EXPECT_EQ(AVIFileOpen(&file, Win("missing\\a.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_FILEOPEN);
    ASSERT_EQ(AVIFileOpen(&file, Win("a.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);

    AVISTREAMINFO audio;
    audio.fccType = mmioFOURCC('a', 'u', 'd', 's');
    PAVISTREAM raw = nullptr;
    EXPECT_EQ(AVIFileCreateStream(file, &raw, &audio), AVIERR_UNSUPPORTED);
    AVISTREAMINFO video;
    video.fccType = streamtypeVIDEO;
    video.dwRate = 33;
    ASSERT_EQ(AVIFileCreateStream(file, &raw, &video), AVIERR_OK);
    PAVISTREAM second = nullptr;
    // A file takes one video stream, so even a valid second description is refused.
    EXPECT_EQ(AVIFileCreateStream(file, &second, &video), AVIERR_UNSUPPORTED);

    AVICOMPRESSOPTIONS options;
    options.fccHandler = mmioFOURCC('X', 'V', 'I', 'D');
    PAVISTREAM compressed = nullptr;
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, raw, &options, nullptr), AVIERR_NOCOMPRESSOR);
    // A handler of 0 is accepted where a named codec was refused.
    options.fccHandler = 0;
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, raw, &options, nullptr), AVIERR_OK);

    std::vector<std::uint8_t> pixels = FramePixels(1);
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, pixels.data(), FRAME_BYTES, 0, nullptr, nullptr), AVIERR_BADPARAM)
        << "no format yet";
    BITMAPINFOHEADER bad = Format32(WIDTH, HEIGHT, 24);
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &bad, sizeof bad), AVIERR_BADFORMAT);
    bad = Format32();
    // 100 bytes where the width, height and depth give 96: the stated size must match exactly.
    bad.biSizeImage += 4;
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &bad, sizeof bad), AVIERR_BADFORMAT);
    BITMAPINFOHEADER format = Format32();
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof format), AVIERR_OK);
    BITMAPINFOHEADER other = Format32(WIDTH * 2);
    // The format is fixed once set. This one is consistent in itself, hence a different error from
    // the malformed ones above.
    EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &other, sizeof other), AVIERR_UNSUPPORTED);

    // Starting at -1 shows that the refused write below really stores a 0.
    LONG samples = -1;
    LONG bytes = -1;
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, pixels.data(), FRAME_BYTES - 4, 0, &samples, &bytes), AVIERR_BADPARAM);
    EXPECT_EQ(samples, 0);
    // The refused write did not use up position 0, so 1 would skip a frame.
    EXPECT_EQ(AVIStreamWrite(compressed, 1, 1, pixels.data(), FRAME_BYTES, 0, nullptr, nullptr), AVIERR_BADPARAM)
        << "a gap";
    EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, pixels.data(), FRAME_BYTES, 0, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, LONG(FRAME_BYTES));

    // Released the other way round from the capture: the file is completed
    // only when the last stream goes.
    EXPECT_EQ(AVIFileRelease(file), 1u);
    // Until the streams go, the file on disk shows no frame to the parser, although one was
    // accepted.
    EXPECT_EQ(ParseAvi(Host("a.avi")).frames.size(), 0u);
    AVIStreamRelease(compressed);
    AVIStreamRelease(raw);
    AVIFileExit();
    const ParsedAvi avi = ParseAvi(Host("a.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 1u);
    EXPECT_EQ(avi.index.size(), 1u);
    EXPECT_EQ(avi.index[0].flags, 0u) << "written without the key-frame flag";
}

TEST_F(VideoForWindowsTest, CancelledDialogAndAFileWithoutFormatLeaveNothing)
{
    SetSaveOptionsCancelled(true);
    Movie movie;
    // The cancel comes after the file and the raw stream were made, so Close still has two objects
    // to release, and TearDown checks that it did.
    EXPECT_EQ(movie.Open(Win("c.avi")), E_FAIL);
    movie.Close();
    EXPECT_FALSE(fs::exists(Host("c.avi")));

    // Switched off so that the refusal below is due to the null stream list and not to the cancel.
    SetSaveOptionsCancelled(false);
    AVICOMPRESSOPTIONS options;
    AVICOMPRESSOPTIONS* list = &options;
    EXPECT_FALSE(AVISaveOptions(nullptr, 0, 1, nullptr, &list));
}

} // namespace
