/*
 * Runs the screen capture against a fed picture source and checks the files it leaves on disk. A
 * test marks commands as not done in the config and calls Update once for each engine frame; the
 * capture then reads a picture from the source, and the test loads the resulting image or parses
 * the resulting AVI file. Since the source tags its pictures with a running number, a test can
 * tell which read ended up in which file. Log texts are compared too, so their wording and order
 * count. The last test replaces the fed source with the fake device's back buffer.
 */
#include "engine/render/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "platform/vfw/VfwTesting.h"
#include "support/TempFolder.h"
#include "tests/engine/render/FakeRenderFixture.h"
#include "tests/platform/vfw/AviParse.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// Pixels of B, G, R, 0, top row first. Blue tags the read, green marks the
// window's top row and red its left column, so order and orientation show.
struct FedSource : ScreenCapture::FrameSource {
    // The size matches the test window, so pictures are accepted unless a test changes it.
    std::uint32_t width = 1024;
    std::uint32_t height = 768;
    bool fail = false;
    // Counts successful reads only: a failing Read returns before it touches the bitmap or this
    // number.
    int reads = 0;

    // Read 0 gives 10 and read 4 gives 14. Starting above zero keeps the first tag apart from a
    // cleared pixel.
    static std::uint8_t Tag(int read) { return static_cast<std::uint8_t>(10 + read); }

    bool Read(ScreenCapture::Bitmap& bitmap) override
    {
        if (fail)
            return false;
        bitmap.width = width;
        bitmap.height = height;
        // Clearing everything first also sets the fourth byte of each pixel, which the loop leaves
        // alone. The cast makes the product a size_t before it can overflow 32 bits.
        bitmap.pixels.assign(std::size_t(width) * height * 4, 0);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* p = &bitmap.pixels[(std::size_t(y) * width + x) * 4];
                p[0] = Tag(reads);
                p[1] = y == 0 ? 255 : 0;
                p[2] = x == 0 ? 255 : 0;
            }
        // Raised after the loop, so the whole picture carries one tag and the first picture is
        // read 0.
        ++reads;
        return true;
    }
};

// Builds a capture with its own folder, log, files and config around the shared window. The
// capture gets plain pointers to the other members, so it is declared last and is destroyed first.
class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FedSource's default size and the byte offsets in the tests rely on this width.
        ASSERT_EQ(window->GetWidth(), 1024u);
        files = std::make_unique<FileManager>(&log, folder.Win(), "");
        config = std::make_unique<Config>(&log, files.get(), folder.Win(), "test", false, "1024x768x32", false, false);
        capture = std::make_unique<ScreenCapture>(&log, files.get(), config.get(), window, &source);
        // Drops whatever was logged during construction, so that Texts() starts with the capture's
        // own messages.
        log.ClearRecords();
    }
    void TearDown() override
    {
        // The capture has to go first: destroying it stops a running movie, and the counts below
        // would otherwise still include that movie's objects.
        capture.reset();
        // The cancel flag and the size limit are set outside the fixture's members, so they are
        // put back here for the next test.
        Platform::SetSaveOptionsCancelled(false);
        Platform::SetAviFileSizeLimit(0);
        EXPECT_EQ(Platform::LiveAviObjects(), 0);
        EXPECT_EQ(Platform::AviLibraryUsers(), 0);
    }

    // A command is pending while its done flag is false; Update handles it and sets the flag
    // again.
    void Issue(const std::string& command) { config->SetDone(command, false); }
    // One engine frame: all commands are pending before the single Update, so several can meet in
    // the same frame.
    void Frame(const std::vector<std::string>& commands = {})
    {
        for (const std::string& c : commands)
            Issue(c);
        capture->Update();
    }
    std::string Capture(const std::string& name) const { return folder.Host("ScreenCaptures/" + name); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // Without the log's line breaks.
        for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
            std::string text = log.GetRecord(i).text;
            text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
            texts.push_back(text);
        }
        return texts;
    }
    // Goes through the file manager with an engine path, whereas Capture() gives the host path for
    // std::filesystem and the AVI parser.
    bool Loads(const std::string& name, Image& image)
    {
        return ImageFile::Load(image, &log, files.get(), "ScreenCaptures\\" + name);
    }

    Window* window = SharedTestWindow(1024, 768);
    TempFolder folder;
    MessageManager log{"Test", false, false, "", ""};
    std::unique_ptr<FileManager> files;
    std::unique_ptr<Config> config;
    FedSource source;
    std::unique_ptr<ScreenCapture> capture;
};

TEST_F(ScreenCaptureTest, ScreenshotsAreNumberedPerExtensionInTheCommandsFormat)
{
    // Empty files are enough to occupy the numbers 000 and 001, so the first bitmap becomes 002.
    folder.WriteFile("ScreenCaptures/picture000.bmp", "");
    folder.WriteFile("ScreenCaptures/picture001.bmp", "");
    struct Step {
        std::vector<std::string> commands;
        int format;
        const char* expected;
    };
    // The order matters, because each saved file moves the next free number of its extension. The
    // bitmap steps run 002, 003, 004 although TGA and JPG files are saved in between, as those
    // have their own numbering.
    const Step steps[] = {
        {{"sc_take_screenshot"}, 0, "picture002.bmp"},
        {{"sc_take_screenshot_tga"}, 2, "picture003.bmp"}, // code 0 whatever the format
        {{"sc_take_screenshot_jpg"}, 0, "picture000.tga"}, // code 1
        {{"sc_take_screenshot"}, 1, "picture001.tga"},
        {{"sc_take_screenshot"}, 7, "picture000.jpg"},
        {{"sc_take_screenshot"}, -3, "picture004.bmp"},
        // The last of the three commands sets the format.
        {{"sc_take_screenshot", "sc_take_screenshot_jpg"}, 7, "picture002.tga"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        // The plain command takes its format from this variable. The _tga and _jpg commands
        // replace it with their own code, so a 7 set here does not lead to a JPG in the last step.
        config->GetEngineVariables().sc_take_screenshot_format = step.format;
        Frame(step.commands);
        EXPECT_EQ(capture->GetFileName(), std::string("ScreenCaptures\\") + step.expected);
        for (const std::string& c : step.commands)
            EXPECT_TRUE(config->IsDone(c));
        // Loaded by its extension: a file in another format would not load.
        Image image;
        ASSERT_TRUE(Loads(step.expected, image));
        EXPECT_EQ(image.GetWidth(), 1024u);
        EXPECT_EQ(image.GetHeight(), 768u);
        // A negative format is not just treated as 0 but also written back, so the config reports
        // "0" after the step with -3.
        if (step.format < 0) {
            EXPECT_EQ(config->GetValue("sc_take_screenshot_format"), "0");
        }
        // The picture is dropped within the same Update once it has been saved.
        EXPECT_FALSE(capture->HasFrame());
    }
    // Still empty, so numbering skipped the existing file instead of writing over it.
    EXPECT_EQ(fs::file_size(Capture("picture000.bmp")), 0u);
}

TEST_F(ScreenCaptureTest, WithAllThousandNamesTakenThe999thIsOverwritten)
{
    // Padding to three digits gives the names picture000 to picture999, the whole range the
    // capture can choose from.
    for (int n = 0; n < 1000; ++n)
        folder.WriteFile("ScreenCaptures/picture" + IntToString(n, 3) + ".bmp", "");
    Frame({"sc_take_screenshot"});
    EXPECT_EQ(capture->GetFileName(), "ScreenCaptures\\picture999.bmp");
    // The files were created empty, so any size above zero shows which one was written.
    EXPECT_GT(fs::file_size(Capture("picture999.bmp")), 0u);
    EXPECT_EQ(fs::file_size(Capture("picture998.bmp")), 0u);
}

TEST_F(ScreenCaptureTest, ScreenshotIsA24BitImageWithTheWindowsBottomRowFirst)
{
    Frame({"sc_take_screenshot"});
    Image image;
    ASSERT_TRUE(Loads("picture000.bmp", image));
    ASSERT_EQ(image.GetBitsPerPixel(), 24u);
    const std::uint8_t* pixels = image.GetPixels();
    // Rows are counted in memory order, so memoryRow 0 is the window's bottom row. For example
    // at(0, 767) is byte 767 * 1024 * 3 = 2356224.
    auto at = [&](std::uint32_t x, std::uint32_t memoryRow) { return pixels + (memoryRow * 1024 + x) * 3; };
    // Red first; the top row (green) is the last in memory.
    const std::uint8_t* topLeft = at(0, 767);
    EXPECT_EQ(topLeft[0], 255);
    EXPECT_EQ(topLeft[1], 255);
    EXPECT_EQ(topLeft[2], FedSource::Tag(0));
    const std::uint8_t* bottomRight = at(1023, 0);
    EXPECT_EQ(bottomRight[0], 0);
    EXPECT_EQ(bottomRight[1], 0);
    EXPECT_EQ(bottomRight[2], FedSource::Tag(0));
}

TEST_F(ScreenCaptureTest, MovieGetsOneFramePerEngineFrameExceptScreenshotFrames)
{
    Frame({"sc_start_movie_record"}); // read 0 gives the format, read 1 frame 0
    EXPECT_TRUE(capture->IsRecording());
    EXPECT_EQ(capture->GetMovieFileName(), "ScreenCaptures\\movie000.avi");
    Frame({"sc_start_movie_record"}); // refused; read 2 is frame 1
    Frame({"sc_take_screenshot"});    // read 3: the screenshot only
    // The index is that of the next frame: frames 0 and 1 are written, and the screenshot in
    // between did not advance it.
    EXPECT_EQ(capture->GetFrameIndex(), 2);
    Frame(); // read 4 is frame 2
    Frame({"sc_stop_movie_record"});
    EXPECT_FALSE(capture->IsRecording());
    // Reads 0 to 4. The frame with the stop command reads no picture, as the movie ends before one
    // is taken.
    EXPECT_EQ(source.reads, 5);
    const unsigned logged = log.GetRecordCount();
    Frame({"sc_stop_movie_record"});
    EXPECT_EQ(log.GetRecordCount(), logged) << "stopping while idle logs nothing";

    const std::vector<std::string> expectedLog = {"AVI recording is starting...",
                                                  "Error: AVI recording was already started!", "AVI record finished"};
    EXPECT_EQ(Texts(), expectedLog);
    EXPECT_TRUE(fs::exists(Capture("picture000.bmp")));

    const ParsedAvi avi = ParseAvi(Capture("movie000.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.rate, 33u);
    EXPECT_EQ(avi.scale, 1u);
    EXPECT_EQ(avi.width, 1024u);
    EXPECT_EQ(avi.height, 768u);
    ASSERT_EQ(avi.totalFrames, 3u);
    ASSERT_EQ(avi.frames.size(), 3u);
    ASSERT_EQ(avi.index.size(), 3u);
    // Read 0 was used up for the format and read 3 for the screenshot, so both are absent from the
    // movie.
    const int reads[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(avi.index[i].flags, Platform::AVIIF_KEYFRAME);
        ASSERT_EQ(avi.frames[i].size, 1024u * 768u * 4u);
        const std::uint8_t* bits = avi.FrameData(i);
        // Bottom-up BGR0: the first row is the window's bottom row.
        EXPECT_EQ(bits[0], FedSource::Tag(reads[i]));
        EXPECT_EQ(bits[1], 0);
        EXPECT_EQ(bits[2], 255);
        // Green byte of the first pixel in the last row in memory, which is the window's top row.
        EXPECT_EQ(bits[767 * 1024 * 4 + 1], 255);
    }
}

TEST_F(ScreenCaptureTest, ScreenshotAndMovieStartedInOneFrameKeepTheirOwnNames)
{
    Frame({"sc_take_screenshot", "sc_start_movie_record"});
    EXPECT_EQ(capture->GetFileName(), "ScreenCaptures\\picture000.bmp");
    EXPECT_EQ(capture->GetMovieFileName(), "ScreenCaptures\\movie000.avi");
    Image image;
    EXPECT_TRUE(Loads("picture000.bmp", image));
    // The movie is open but the screenshot took this frame's picture, so nothing has been written
    // to it.
    EXPECT_EQ(capture->GetFrameIndex(), 0);
    capture.reset(); // destruction stops the movie
    EXPECT_FALSE(fs::exists(Capture("movie000.avi"))) << "a movie that got no frame leaves no file";
}

TEST_F(ScreenCaptureTest, CancelledDialogLogsTheFailureAndLeavesTheCaptureIdle)
{
    Platform::SetSaveOptionsCancelled(true);
    Frame({"sc_start_movie_record"});
    EXPECT_FALSE(capture->IsRecording());
    const std::vector<std::string> expectedLog = {"AVI recording is starting...", "Error: Failed to create avi stream!",
                                                  "AVI record finished"};
    EXPECT_EQ(Texts(), expectedLog);
    EXPECT_FALSE(fs::exists(Capture("movie000.avi")));
    EXPECT_FALSE(capture->HasFrame());
    EXPECT_EQ(Platform::LiveAviObjects(), 0);
    EXPECT_EQ(Platform::AviLibraryUsers(), 0);

    Platform::SetSaveOptionsCancelled(false);
    // The same capture object can start again after a cancelled dialog, and movie000 is still free
    // because no file was left.
    Frame({"sc_start_movie_record"});
    EXPECT_TRUE(capture->IsRecording());
    EXPECT_EQ(capture->GetMovieFileName(), "ScreenCaptures\\movie000.avi");
}

TEST_F(ScreenCaptureTest, MovieStopsCleanlyBeforeTheFileSizeCap)
{
    // One frame is 3145728 bytes. The cap is then 9437183, and two frames leave 3145727 bytes for
    // headers and index, one byte too few for a third.
    const std::uint64_t frameBytes = 1024u * 768u * 4u;
    // Room for two frames with headers and index, not for three.
    Platform::SetAviFileSizeLimit(3 * frameBytes - 1);
    // The starting frame already records frame 0, so the next one is the second and the one after
    // it hits the cap.
    Frame({"sc_start_movie_record"});
    Frame();
    EXPECT_TRUE(capture->IsRecording());
    Frame();
    EXPECT_FALSE(capture->IsRecording());
    const std::vector<std::string> texts = Texts();
    // Guards the index below, which would wrap around for fewer than two texts.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Error: Failed to write to avi stream!");
    EXPECT_EQ(texts.back(), "AVI record finished");

    EXPECT_LT(fs::file_size(Capture("movie000.avi")), 3 * frameBytes);
    // The parser finding no error and two index entries shows that the file was finished properly
    // after the failed write.
    const ParsedAvi avi = ParseAvi(Capture("movie000.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 2u);
    EXPECT_EQ(avi.index.size(), 2u);
}

TEST_F(ScreenCaptureTest, UnreadableOrMisSizedPicturesAreLoggedAndStopTheMovie)
{
    const std::string printFailed = "Error: Failed to print image from screen!";
    // A picture of another size than the window is not saved.
    source.width = 640;
    source.height = 480;
    Frame({"sc_take_screenshot"});
    EXPECT_EQ(Texts(), std::vector<std::string>{printFailed});
    EXPECT_FALSE(fs::exists(Capture("picture000.bmp")));

    // Failing at the start: no format, so no movie at all.
    log.ClearRecords();
    source.fail = true;
    Frame({"sc_start_movie_record"});
    EXPECT_FALSE(capture->IsRecording());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"AVI recording is starting...", printFailed, "AVI record finished"}));
    EXPECT_FALSE(fs::exists(Capture("movie000.avi")));

    // Failing while recording: what was recorded stays a complete movie.
    source.fail = false;
    source.width = 1024;
    source.height = 768;
    Frame({"sc_start_movie_record"});
    ASSERT_TRUE(capture->IsRecording());
    // Leaves out the starting message, so the list below holds just what the failing frame logs.
    log.ClearRecords();
    source.fail = true;
    Frame();
    EXPECT_FALSE(capture->IsRecording());
    EXPECT_EQ(Texts(), (std::vector<std::string>{printFailed, "AVI record finished"}));
    const ParsedAvi avi = ParseAvi(Capture("movie000.avi"));
    ASSERT_EQ(avi.error, "");
    // Frame 0 was recorded by the Update that started the movie; the failed read adds nothing.
    EXPECT_EQ(avi.totalFrames, 1u);
}

// Without a source of its own the capture reads the device's back buffer.
struct ScreenCaptureBackBufferTest : FakeRenderFixture { };

TEST_F(ScreenCaptureBackBufferTest, DefaultSourceIsTheBackBuffer)
{
    TempFolder folder;
    FileManager files(&log, folder.Win(), "");
    // Passing no source as the fifth argument selects the default one, which this test is about.
    ScreenCapture capture(&log, &files, &config, window);
    EXPECT_TRUE(capture.IsAviAllowed());
    // The two marked corners lie diagonally opposite, so a picture flipped in either direction
    // would fail.
    ASSERT_TRUE(fake.SetRenderTargetPixel(0, 0, 0x00FF0000));      // top left red
    ASSERT_TRUE(fake.SetRenderTargetPixel(1023, 767, 0x000000FF)); // bottom right blue
    config.SetDone("sc_take_screenshot", false);
    capture.Update();

    Image image;
    ASSERT_TRUE(ImageFile::Load(image, &log, &files, "ScreenCaptures\\picture000.bmp"));
    ASSERT_EQ(image.GetWidth(), 1024u);
    ASSERT_EQ(image.GetHeight(), 768u);
    // The loaded image has its bottom row first: the window's top left is at memory row 767, and
    // its bottom right is pixel 1023 of row 0.
    const std::uint8_t* topLeft = image.GetPixels() + (767u * 1024u) * 3;
    const std::uint8_t* bottomRight = image.GetPixels() + 1023u * 3;
    EXPECT_EQ(std::vector<int>(topLeft, topLeft + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::vector<int>(bottomRight, bottomRight + 3), (std::vector<int>{0, 0, 255}));
}

} // namespace
