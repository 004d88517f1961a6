/*
 * Answers the screenshot and movie commands by turning the window's picture into numbered image
 * files or the frames of an AVI. Update is the per-frame driver: it reads the commands, then a
 * grab fills a shared bitmap, which is packed as a DIB into a shared frame block. From there the
 * picture goes to an image file or to the compressed stream. StopMovieRecord is also the failure
 * handler, so code that captures during a movie must test the recording flag again afterwards.
 * Both buffers keep their storage between movie frames and give it up when the movie ends.
 */
#include "engine/render/ScreenCapture.h"

#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "platform/ddraw/DirectDraw.h"

namespace KestrelEngine {

const char* const ScreenCapture::CAPTURE_FOLDER = "ScreenCaptures\\";

namespace {

constexpr Platform::DWORD MINIMUM_VFW_VERSION = 0x010A;
constexpr std::uint32_t HEADER_SIZE = sizeof(Platform::BITMAPINFOHEADER);

const char* const PRINT_FAILED = "Failed to print image from screen";
const char* const CREATE_FAILED = "Failed to create avi stream";

} // namespace

// optionsPointer refers to this object's own compressionOptions, because AVISaveOptions wants an
// array of pointers. A member-wise copy would point into the other object.
ScreenCapture::ScreenCapture(MessageManager* log, FileManager* files, Config* config, Window* window,
                             FrameSource* source)
    : log(log), files(files), config(config), window(window), source(source), optionsPointer(&compressionOptions)
{
    // Only the high word of the version is compared. A version that is too old bars movies alone;
    // screenshots still work.
    if (Platform::HIWORD(Platform::VideoForWindowsVersion()) < MINIMUM_VFW_VERSION)
        aviAllowed = false;
}

// Closes a movie still running. That path writes to the log, so the message manager must still
// exist here.
ScreenCapture::~ScreenCapture()
{
    StopMovieRecord();
}

// A screenshot takes precedence over the movie: its branch returns early, so that call writes no
// movie frame and leaves frameIndex unchanged.
void ScreenCapture::Update()
{
    // This is a reference, so a negative format is set to 0 in the engine variable itself. There
    // is no upper clamp; MakeFileName treats 2 and above as "jpg".
    int& format = config->GetEngineVariables().sc_take_screenshot_format;
    if (format < 0)
        format = 0;
    if (config->TakeCommand("sc_take_screenshot")) {
        screenshotPending = true;
        screenshotFormat = format;
    }
    // These two keep the codes they always had: "_tga" writes a BMP file and
    // "_jpg" a TGA file.
    if (config->TakeCommand("sc_take_screenshot_tga")) {
        screenshotPending = true;
        screenshotFormat = 0;
    }
    // Commands arriving together still give one picture, and the last one tested decides: with all
    // three set, the format ends as 1.
    if (config->TakeCommand("sc_take_screenshot_jpg")) {
        screenshotPending = true;
        screenshotFormat = 1;
    }
    if (screenshotPending)
        MakeFileName();
    // The first frame is written further down in this same call. A start and a stop arriving
    // together open the movie and close it again.
    if (config->TakeCommand("sc_start_movie_record")) {
        StartMovieRecord();
    }
    if (config->TakeCommand("sc_stop_movie_record")) {
        StopMovieRecord();
    }

    if (screenshotPending) {
        {
            // The image stays empty when the grab fails, and CaptureWindow destroys it on a size
            // mismatch, so IsEmpty is the only failure test needed.
            Image image;
            CaptureWindow(&image);
            if (!image.IsEmpty())
                ImageFile::Save(image, files, fileName);
        }
        ReleaseFrame();
        screenshotPending = false;
        // A screenshot is rare; its memory need not stay.
        if (!recording)
            FreeCaptureMemory();
        return;
    }
    if (!recording)
        return;
    CaptureWindow(nullptr);
    // The capture may just have stopped the movie, leaving no stream and no frame bits, so the
    // flag is tested a second time.
    if (recording) {
        const Platform::BITMAPINFOHEADER& header = FrameHeader();
        const Platform::HRESULT result = Platform::AVIStreamWrite(compressedStream, frameIndex, 1, FrameBits(),
                                                                  static_cast<Platform::LONG>(header.biSizeImage),
                                                                  Platform::AVIIF_KEYFRAME, nullptr, nullptr);
        if (result != Platform::AVIERR_OK) {
            log->LogError("Failed to write to avi stream");
            StopMovieRecord();
        }
    }
    ReleaseFrame();
    ++frameIndex;
}

void ScreenCapture::MakeFileName()
{
    // Save is given the name but not the format number, so the extension alone carries the choice.
    const char* extension = screenshotFormat == 0 ? "bmp" : screenshotFormat == 1 ? "tga" : "jpg";
    fileName = MakeNumberedName("picture", extension);
}

// The extension is part of the test, so each kind counts separately: with picture000.bmp and
// picture001.bmp on disk the next BMP is 002, while the first TGA is still 000.
std::string ScreenCapture::MakeNumberedName(const std::string& prefix, const std::string& extension) const
{
    std::string name;
    for (int n = 0; n <= 999; ++n) {
        name = std::string(CAPTURE_FOLDER) + prefix + IntToString(n, 3) + "." + extension;
        if (!PathExists(FullPath(name)))
            break;
    }
    return name;
}

std::string ScreenCapture::FullPath(const std::string& name) const
{
    return files->GetBasePath() + "\\" + name;
}

// The first capture comes before the file is opened, because the stream needs the picture's size
// and format. The recording flag is set before that capture, since StopMovieRecord does nothing
// without it and could not undo AVIFileInit.
void ScreenCapture::StartMovieRecord()
{
    if (!aviAllowed) {
        log->LogError("Video For Windiws version is too old");
        return;
    }
    if (recording) {
        log->LogError("AVI recording was already started");
        return;
    }
    // Each exit from here on calls PostFocus.
    window->Minimize();
    movieFileName = MakeNumberedName("movie", "avi");
    const std::string path = FullPath(movieFileName);

    log->LogMessage("AVI recording is starting...");
    recording = true;
    frameIndex = 0;
    Platform::AVIFileInit();

    CaptureWindow(nullptr);
    if (!recording) {
        // The grab failed and stopped the movie: there is no format to record.
        window->PostFocus();
        return;
    }

    // Screenshots have made the folder so far; a movie may come first.
    CreateDirectories(path);
    const Platform::BITMAPINFOHEADER header = FrameHeader();
    bool ok = Platform::AVIFileOpen(&aviFile, path.c_str(), Platform::OF_WRITE | Platform::OF_CREATE, nullptr) ==
              Platform::AVIERR_OK;
    if (ok) {
        streamInfo = Platform::AVISTREAMINFO();
        streamInfo.fccType = Platform::streamtypeVIDEO;
        streamInfo.fccHandler = 0;
        // Rate over scale gives frames per second: 33 / 1, so 99 recorded frames play for three
        // seconds.
        streamInfo.dwScale = 1;
        // Every engine frame becomes one movie frame, played at this rate
        // whatever the game ran at.
        streamInfo.dwRate = MOVIE_FRAME_RATE;
        streamInfo.dwSuggestedBufferSize = header.biSizeImage;
        streamInfo.rcFrame.left = 0;
        streamInfo.rcFrame.top = 0;
        streamInfo.rcFrame.right = header.biWidth;
        streamInfo.rcFrame.bottom = header.biHeight;
        ok = Platform::AVIFileCreateStream(aviFile, &rawStream, &streamInfo) == Platform::AVIERR_OK;
    }
    if (ok) {
        compressionOptions = Platform::AVICOMPRESSOPTIONS();
        // This shows the compression dialog and fills compressionOptions through the pointer.
        // Cancelling answers FALSE and takes the same path as an error.
        ok = Platform::AVISaveOptions(nullptr, 0, 1, &rawStream, &optionsPointer) != Platform::FALSE;
    }
    if (ok)
        ok = Platform::AVIMakeCompressedStream(&compressedStream, rawStream, &compressionOptions, nullptr) ==
             Platform::AVIERR_OK;
    // The format must be set before the first write. The frame block begins with the header, so
    // its first 40 bytes are the format, and the block must not be released earlier.
    if (ok)
        ok = Platform::AVIStreamSetFormat(compressedStream, 0, frame.data(),
                                          static_cast<Platform::LONG>(FrameHeaderBytes())) == Platform::AVIERR_OK;
    if (!ok) {
        log->LogError(WithPlatformCause(CREATE_FAILED));
        ReleaseFrame();
        // Handles not reached are still null, so stopping releases just those that were opened.
        StopMovieRecord();
        window->PostFocus();
        return;
    }
    // This picture only supplied the format; Update grabs a new one for frame 0.
    ReleaseFrame();
    window->PostFocus();
}

// Returns at once when nothing is recording, so error paths may call it freely. Streams go before
// the file, and the file before AVIFileExit. It also empties the frame block and the grab, so
// pointers into them are dead afterwards.
void ScreenCapture::StopMovieRecord()
{
    if (!recording)
        return;
    recording = false;
    if (rawStream) {
        Platform::AVIStreamRelease(rawStream);
        rawStream = nullptr;
    }
    if (compressedStream) {
        Platform::AVIStreamRelease(compressedStream);
        compressedStream = nullptr;
    }
    if (aviFile) {
        Platform::AVIFileRelease(aviFile);
        aviFile = nullptr;
    }
    Platform::AVIFileExit();
    log->LogMessage("AVI record finished");
    FreeCaptureMemory();
}

bool ScreenCapture::GrabWindow(Bitmap& bitmap)
{
    bool ok;
    if (source) {
        ok = source->Read(bitmap);
    } else {
        Platform::DWORD width = 0;
        Platform::DWORD height = 0;
        ok = Platform::ReadBackBufferPixels(bitmap.pixels, width, height);
        bitmap.width = width;
        bitmap.height = height;
    }
    // BitmapToImage copies rows without checking the buffer, so a short one counts as a failed
    // read: 640 x 480 needs 1,228,800 bytes.
    if (ok && bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
        ok = false;
    if (!ok) {
        log->LogError(PRINT_FAILED);
        StopMovieRecord();
    }
    return ok;
}

bool ScreenCapture::BitmapToImage(const Bitmap& bitmap, std::uint32_t bitsPerPixel, Image* image)
{
    // Only the 32-bit form is produced here: the grab is 32-bit already.
    if (bitsPerPixel != 32 || bitmap.width == 0 || bitmap.height == 0 || bitmap.width > 0x7FFFFFFFu ||
        bitmap.height > 0x7FFFFFFFu)
        return false;
    // Rows round up to four bytes. At 32 bits that adds nothing (width 5 gives 191 >> 5 = 5, times
    // 4 = 20), so source and DIB rows have equal length, as the copy below requires.
    const std::uint64_t rowSize = ((static_cast<std::uint64_t>(bitmap.width) * bitsPerPixel + 31) >> 5) * 4;
    const std::uint64_t imageSize = rowSize * bitmap.height;
    // Header and bits together must fit the 32-bit size fields.
    if (imageSize > 0xFFFFFFFFull - HEADER_SIZE)
        return false;

    frameHeader = Platform::BITMAPINFOHEADER();
    frameHeader.biSize = HEADER_SIZE;
    frameHeader.biWidth = static_cast<Platform::LONG>(bitmap.width);
    frameHeader.biHeight = static_cast<Platform::LONG>(bitmap.height);
    frameHeader.biPlanes = 1;
    frameHeader.biBitCount = static_cast<Platform::WORD>(bitsPerPixel);
    frameHeader.biCompression = Platform::BI_RGB;
    frameHeader.biSizeImage = static_cast<Platform::DWORD>(imageSize);
    frameHeader.biClrUsed = 0;
    try {
        frame.resize(HEADER_SIZE + imageSize);
    } catch (const std::bad_alloc&) {
        frame.clear();
        return false;
    }
    std::memcpy(frame.data(), &frameHeader, HEADER_SIZE);
    // The DIB is bottom-up: its first row is the window's bottom row.
    std::uint8_t* bits = FrameBits();
    const std::size_t rowBytes = static_cast<std::size_t>(rowSize);
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        std::memcpy(bits + static_cast<std::size_t>(y) * rowBytes,
                    bitmap.pixels.data() + static_cast<std::size_t>(bitmap.height - 1 - y) * rowBytes, rowBytes);

    if (image) {
        image->Create(log, bitmap.width, bitmap.height, 32);
        std::memcpy(image->GetData(), bits, static_cast<std::size_t>(imageSize));
        // The fourth byte is dropped first, then B, G, R becomes R, G, B.
        image->ConvertBitsPerPixel(24);
        image->SwapRedBlue();
    }
    return true;
}

// Returns nothing: callers learn of a failure from an empty image or a cleared recording flag.
void ScreenCapture::CaptureWindow(Image* image)
{
    if (!GrabWindow(grab))
        return;
    if (!BitmapToImage(grab, 32, image)) {
        log->LogError(PRINT_FAILED);
        StopMovieRecord();
        return;
    }
    const Platform::BITMAPINFOHEADER& header = FrameHeader();
    if (static_cast<std::uint32_t>(header.biWidth) != window->GetWidth() ||
        static_cast<std::uint32_t>(header.biHeight) != window->GetHeight()) {
        log->LogError(PRINT_FAILED);
        ReleaseFrame();
        // A picture of another size is not the window's: nothing is saved.
        if (image)
            image->Destroy();
        StopMovieRecord();
    }
}

const Platform::BITMAPINFOHEADER& ScreenCapture::FrameHeader() const
{
    return frameHeader;
}

std::uint32_t ScreenCapture::FrameHeaderBytes() const
{
    return frameHeader.biSize + frameHeader.biClrUsed * 4;
}

std::uint8_t* ScreenCapture::FrameBits()
{
    return frame.data() + FrameHeaderBytes();
}

// Swapping with an empty vector really frees the storage, which clear would keep.
void ScreenCapture::FreeCaptureMemory()
{
    std::vector<std::uint8_t>().swap(frame);
    std::vector<std::uint8_t>().swap(grab.pixels);
    grab.width = grab.height = 0;
}

void ScreenCapture::ReleaseFrame()
{
    // clear keeps the storage for the next movie frame; the block itself is
    // gone, and releasing it twice is harmless.
    frame.clear();
}

} // namespace KestrelEngine
