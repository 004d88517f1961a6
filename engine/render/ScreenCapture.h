// Numbered screenshots (BMP, TGA, JPEG) and AVI movies of the window's
// picture, driven by the "sc_" commands once per frame after presenting. The
// picture is the back buffer last presented, unless a test hands in its own
// frame source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vfw/VideoForWindows.h"

namespace KestrelEngine {

class Config;
class FileManager;
class Image;
class MessageManager;
class Window;

class ScreenCapture {
public:
    // The window's picture: width * height pixels of B, G, R, 0, top row first.
    struct Bitmap {
        std::vector<std::uint8_t> pixels;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // Where pictures come from.
    class FrameSource {
    public:
        virtual ~FrameSource() = default;
        // False when there is nothing to read.
        virtual bool Read(Bitmap& bitmap) = 0;
    };

    // source null: the live device's back buffer. A source stays the caller's.
    ScreenCapture(MessageManager* log, FileManager* files, Config* config, Window* window,
                  FrameSource* source = nullptr);
    virtual ~ScreenCapture();

    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    void Update();
    // The screenshot's name for the current format.
    void MakeFileName();
    void StartMovieRecord();
    void StopMovieRecord();
    // False (logged, a movie stopped) when the picture cannot be read.
    bool GrabWindow(Bitmap& bitmap);
    // Packs the bitmap as a bottom-up DIB into the frame block (header, colour
    // table, bits); with an image, also a 24-bit copy in the engine's layout.
    // False when the block cannot be had.
    bool BitmapToImage(const Bitmap& bitmap, std::uint32_t bitsPerPixel, Image* image);
    // Grabs the frame block, checked against the window's client size.
    void CaptureWindow(Image* image);

    bool IsAviAllowed() const { return aviAllowed; }
    bool IsRecording() const { return recording; }
    std::int32_t GetFrameIndex() const { return frameIndex; }
    // Relative to the file manager's base folder.
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetMovieFileName() const { return movieFileName; }
    bool HasFrame() const { return !frame.empty(); }

    static const char* const CAPTURE_FOLDER;
    static constexpr std::uint32_t MOVIE_FRAME_RATE = 33;

private:
    // "ScreenCaptures\" + prefix + nnn + "." + extension: the first free one,
    // else the one numbered 999.
    std::string MakeNumberedName(const std::string& prefix, const std::string& extension) const;
    std::string FullPath(const std::string& name) const;
    const Platform::BITMAPINFOHEADER& FrameHeader() const;
    std::uint32_t FrameHeaderBytes() const;
    std::uint8_t* FrameBits();
    // Safe to call with no block.
    void ReleaseFrame();
    // Gives back the storage kept between movie frames.
    void FreeCaptureMemory();

    MessageManager* log;
    FileManager* files;
    Config* config;
    Window* window;
    FrameSource* source;
    bool aviAllowed = true;
    bool screenshotPending = false;
    std::int32_t screenshotFormat = 0;
    // A screenshot and a movie started in one frame each keep their own name.
    std::string fileName;
    std::string movieFileName;
    bool recording = false;
    std::int32_t frameIndex = 0;
    Platform::AVISTREAMINFO streamInfo;
    Platform::PAVIFILE aviFile = nullptr;
    Platform::PAVISTREAM rawStream = nullptr;
    Platform::PAVISTREAM compressedStream = nullptr;
    Platform::AVICOMPRESSOPTIONS compressionOptions;
    Platform::AVICOMPRESSOPTIONS* optionsPointer;
    // The last grabbed frame as a packed DIB; empty when released. Its
    // storage and the grab's are kept while recording, so frames allocate
    // nothing.
    std::vector<std::uint8_t> frame;
    Platform::BITMAPINFOHEADER frameHeader;
    Bitmap grab;
};

} // namespace KestrelEngine
