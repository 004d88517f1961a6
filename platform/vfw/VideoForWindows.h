// Video for Windows as the screen capture calls it: the library's start and
// end, one AVI file opened for writing, one video stream in it, the
// compression-options dialog and the compressed stream over the raw one.
//
// Provides: uncompressed 32-bit (BI_RGB) frames written by our own RIFF
// writer with an index; a write that would take the file past the 32-bit
// RIFF size limit is refused and the file stays complete. The options dialog
// shows nothing and answers "uncompressed" (the full-frame DIB handler).
// Does not provide: reading AVI files, audio streams, several streams per
// file, codecs, palettes, 24-bit or compressed formats.
#pragma once

#include <cstdint>

#include "platform/types/WinTypes.h"

namespace Platform {

using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<std::uint8_t>(a)) |
           (static_cast<FOURCC>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<std::uint8_t>(d)) << 24);
}

constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
// The handler of uncompressed full frames.
constexpr FOURCC AVI_HANDLER_DIB = mmioFOURCC('D', 'I', 'B', ' ');

constexpr DWORD BI_RGB = 0;

// AVIFileOpen modes.
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

// AVIStreamWrite flags (also the index flag of a key frame).
constexpr DWORD AVIIF_KEYFRAME = 0x00000010;

// Results. The values are ours; only AVIERR_OK is relied on by callers.
constexpr HRESULT MakeAviResult(unsigned code)
{
    return static_cast<HRESULT>(0x80040000u | (0x4000u + code));
}
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviResult(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviResult(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviResult(103);
constexpr HRESULT AVIERR_BADPARAM = MakeAviResult(106);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviResult(108);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviResult(109);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MakeAviResult(113);
// The write would take the file past the RIFF size limit; nothing was written.
constexpr HRESULT AVIERR_FILETOOLARGE = MakeAviResult(120);

struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0; // positive: rows bottom-up
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is 40 bytes on disk and in memory");

struct AVISTREAMINFOA {
    FOURCC fccType = 0;
    FOURCC fccHandler = 0;
    DWORD dwFlags = 0;
    DWORD dwCaps = 0;
    WORD wPriority = 0;
    WORD wLanguage = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0; // samples per second = dwRate / dwScale
    DWORD dwStart = 0;
    DWORD dwLength = 0;
    DWORD dwInitialFrames = 0;
    DWORD dwSuggestedBufferSize = 0;
    DWORD dwQuality = 0;
    DWORD dwSampleSize = 0;
    RECT rcFrame;
    DWORD dwEditCount = 0;
    DWORD dwFormatChangeCount = 0;
    char szName[64] = {};
};
using AVISTREAMINFO = AVISTREAMINFOA;

struct AVICOMPRESSOPTIONS {
    FOURCC fccType = 0;
    FOURCC fccHandler = 0;
    DWORD dwKeyFrameEvery = 0;
    DWORD dwQuality = 0;
    DWORD dwBytesPerSecond = 0;
    DWORD dwFlags = 0;
    void* lpFormat = nullptr;
    DWORD cbFormat = 0;
    void* lpParms = nullptr;
    DWORD cbParms = 0;
    DWORD dwInterleaveEvery = 0;
};

struct IAVIFile;
struct IAVIStream;
using PAVIFILE = IAVIFile*;
using PAVISTREAM = IAVIStream*;

// The library's version, major in the high word (1.10 is 0x010A....).
DWORD VideoForWindowsVersion();

// Counted: every AVIFileInit wants its AVIFileExit. Opening needs one.
void AVIFileInit();
void AVIFileExit();

// Writing only: mode must hold OF_WRITE; OF_CREATE makes or truncates the
// file. path is a Windows path; handler must be null (the AVI writer).
HRESULT AVIFileOpen(PAVIFILE* file, const char* path, UINT mode, const void* handler);
// The file is completed (index, final sizes) when its last reference goes:
// the file's own and those its streams hold.
ULONG AVIFileRelease(PAVIFILE file);

// One video stream per file.
HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFO* info);

// Fills each options record with the uncompressed choice; FALSE (as a
// cancelled dialog) when the arguments are unusable or a test says so.
BOOL AVISaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, AVICOMPRESSOPTIONS** options);

// Only the uncompressed handlers (0 or "DIB ") are available; the compressed
// stream writes through to its source. handler must be null.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                const void* handler);

// format is a BITMAPINFOHEADER of a 32-bit BI_RGB picture, set once at
// position 0, before the first frame.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, void* format, LONG formatSize);

// One frame per call, at the next position, of exactly the format's image
// size. samplesWritten and bytesWritten may be null.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);

ULONG AVIStreamRelease(PAVISTREAM stream);

} // namespace Platform
