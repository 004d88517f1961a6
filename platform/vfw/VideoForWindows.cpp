/*
 * Serves the AVIFile and AVIStream calls on top of AviWriter, using reference-counted handles. A
 * program calls AVIFileInit, opens a file, creates its one stream, may wrap that in a compressed
 * stream, sets the format and writes frames in order. Format and frame calls follow the source
 * links down to the file and reach its writer. Each stream holds a reference to what lies beneath
 * it, so the last release runs down the chain and finishes the movie. Counters and test settings
 * are in one shared State.
 */
#include "platform/vfw/VideoForWindows.h"

#include <cstring>
#include <string>

#include "platform/vfw/AviWriter.h"
#include "platform/vfw/VfwTesting.h"

namespace Platform {

// A file holds its writer; its streams hold references to it, so it is
// completed only when the last of them goes, whatever the release order.
struct IAVIFile {
    explicit IAVIFile(std::uint64_t sizeLimit) : writer(sizeLimit) { }
    ULONG references = 1;
    AviWriter writer;
    bool hasStream = false;
};

// A raw stream belongs to a file; a compressed one writes through to its
// source (only uncompressed handlers exist).
struct IAVIStream {
    // A new object starts with the one reference that its caller must release.
    ULONG references = 1;
    IAVIFile* file = nullptr;
    IAVIStream* source = nullptr;
};

namespace {

// 1.10, the version whose calls the writer serves.
constexpr DWORD VERSION = 0x010A0000;

struct State {
    int libraryUsers = 0;
    int liveObjects = 0;
    bool cancelOptions = false;
    std::uint64_t sizeLimit = AviWriter::RIFF_SIZE_LIMIT;
};

State& GetState()
{
    // Built on first use, so it does not depend on the order in which other static objects are set
    // up.
    static State state;
    return state;
}

IAVIFile* RootFile(IAVIStream* stream)
{
    // Only a raw stream has a null source, and that one carries the file; wrappers may be stacked
    // to any depth.
    while (stream->source)
        stream = stream->source;
    return stream->file;
}

} // namespace

void SetSaveOptionsCancelled(bool cancelled)
{
    GetState().cancelOptions = cancelled;
}

void SetAviFileSizeLimit(std::uint64_t bytes)
{
    GetState().sizeLimit = bytes ? bytes : AviWriter::RIFF_SIZE_LIMIT;
}

int AviLibraryUsers()
{
    return GetState().libraryUsers;
}

int LiveAviObjects()
{
    return GetState().liveObjects;
}

DWORD VideoForWindowsVersion()
{
    return VERSION;
}

void AVIFileInit()
{
    ++GetState().libraryUsers;
}

void AVIFileExit()
{
    // An exit without a matching init leaves the count at zero.
    if (GetState().libraryUsers > 0)
        --GetState().libraryUsers;
}

HRESULT AVIFileOpen(PAVIFILE* file, const char* path, UINT mode, const void* handler)
{
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    // Opening needs an earlier AVIFileInit, and a custom handler is refused.
    if (!path || handler || GetState().libraryUsers == 0)
        return AVIERR_BADPARAM;
    if ((mode & (OF_WRITE | OF_CREATE)) != (OF_WRITE | OF_CREATE))
        return AVIERR_UNSUPPORTED;
    // The size limit is copied into the writer here, so a later SetAviFileSizeLimit does not
    // affect this file.
    IAVIFile* created = new IAVIFile(GetState().sizeLimit);
    if (!created->writer.Create(path)) {
        // The writer has no open file at this point, so its destructor has nothing to finish or
        // remove.
        delete created;
        return AVIERR_FILEOPEN;
    }
    ++GetState().liveObjects;
    *file = created;
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file)
{
    if (!file)
        return 0;
    // After open and one created stream the count is 2. Releasing the file first leaves 1 and the
    // movie open; the release of the stream then brings it to 0 and completes the file.
    if (--file->references > 0)
        return file->references;
    file->writer.Finish();
    delete file;
    --GetState().liveObjects;
    return 0;
}

HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFO* info)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file || !info)
        return AVIERR_BADPARAM;
    // hasStream is not cleared when the stream is released, so a file accepts one stream in its
    // whole life.
    if (info->fccType != streamtypeVIDEO || file->hasStream)
        return AVIERR_UNSUPPORTED;
    // Handed over now so that the first headers, written when the format is set, already hold the
    // timing and the frame rectangle.
    file->writer.SetStreamInfo(info->dwScale, info->dwRate, info->dwSuggestedBufferSize, info->rcFrame);
    file->hasStream = true;
    // This reference belongs to the stream and is given back in AVIStreamRelease.
    ++file->references;
    IAVIStream* created = new IAVIStream;
    created->file = file;
    ++GetState().liveObjects;
    *stream = created;
    return AVIERR_OK;
}

BOOL AVISaveOptions(HWND, UINT, int streamCount, PAVISTREAM* streams, AVICOMPRESSOPTIONS** options)
{
    if (streamCount <= 0 || !streams || !options || GetState().cancelOptions)
        return FALSE;
    // All pointers are checked before anything is filled in, so a FALSE result leaves every
    // options structure untouched.
    for (int i = 0; i < streamCount; ++i)
        if (!streams[i] || !options[i])
            return FALSE;
    for (int i = 0; i < streamCount; ++i) {
        *options[i] = AVICOMPRESSOPTIONS();
        options[i]->fccType = streamtypeVIDEO;
        options[i]->fccHandler = AVI_HANDLER_DIB;
    }
    return TRUE;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                const void* handler)
{
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    if (!source || !options || handler)
        return AVIERR_BADPARAM;
    // Zero counts as no choice and is accepted like the uncompressed handler.
    if (options->fccHandler != 0 && options->fccHandler != AVI_HANDLER_DIB)
        return AVIERR_NOCOMPRESSOR;
    // The wrapper keeps its source alive, so the caller may release the raw stream right away and
    // still write through the wrapper.
    ++source->references;
    IAVIStream* created = new IAVIStream;
    created->source = source;
    ++GetState().liveObjects;
    *compressed = created;
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, void* format, LONG formatSize)
{
    if (!stream || position != 0 || !format || formatSize <= 0)
        return AVIERR_BADPARAM;
    return RootFile(stream)->writer.SetFormat(format, static_cast<std::uint32_t>(formatSize));
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten)
{
    // Cleared before the checks, so both counts read 0 after a failure.
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (!stream || samples != 1 || !buffer || bufferSize <= 0)
        return AVIERR_BADPARAM;
    AviWriter& writer = RootFile(stream)->writer;
    // Frames come one at a time without gaps or repeats: start is 0 for the first call, 1 for the
    // second. A failed write leaves the count as it was, so the same start remains the next one.
    if (start < 0 || static_cast<std::uint32_t>(start) != writer.GetFrameCount())
        return AVIERR_BADPARAM;
    const HRESULT result = writer.WriteFrame(buffer, static_cast<std::uint32_t>(bufferSize), flags);
    if (result == AVIERR_OK) {
        if (samplesWritten)
            *samplesWritten = 1;
        // The size of the frame data alone, without the chunk header.
        if (bytesWritten)
            *bytesWritten = bufferSize;
    }
    return result;
}

ULONG AVIStreamRelease(PAVISTREAM stream)
{
    if (!stream)
        return 0;
    if (--stream->references > 0)
        return stream->references;
    // A wrapper has only a source and a raw stream only a file. Releasing a wrapper whose source
    // has no other reference therefore releases the raw stream, which in turn releases the file
    // and may complete the movie.
    if (stream->source)
        AVIStreamRelease(stream->source);
    if (stream->file)
        AVIFileRelease(stream->file);
    delete stream;
    --GetState().liveObjects;
    return 0;
}

} // namespace Platform
