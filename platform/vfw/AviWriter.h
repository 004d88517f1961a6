// Our RIFF writer of one uncompressed video stream: the header list, the
// movie list of frame chunks and an idx1 index. It refuses a frame that would
// take the finished file past its byte cap (the 32-bit RIFF size by default),
// so a stopped recording is always a complete file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/vfw/VideoForWindows.h"

namespace Platform {

class AviWriter {
public:
    // The whole file stays under 4 GiB, so the RIFF size, the movie list's
    // size and every index offset fit their 32-bit fields.
    static constexpr std::uint64_t RIFF_SIZE_LIMIT = 0xFFFFFFFFull;
    static constexpr FOURCC FRAME_CHUNK_ID = mmioFOURCC('0', '0', 'd', 'b');
    // How often, while frames come, the headers on disk are brought up to date.
    static constexpr DWORD REFRESH_MILLISECONDS = 1000;

    explicit AviWriter(std::uint64_t sizeLimit = RIFF_SIZE_LIMIT);
    ~AviWriter();

    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Makes or truncates the file (Windows path); false when it cannot.
    bool Create(const std::string& windowsPath);
    void SetStreamInfo(DWORD scale, DWORD rate, DWORD suggestedBufferSize, const RECT& frame);
    // A 32-bit BI_RGB BITMAPINFOHEADER, once, before the first frame; writes
    // the headers.
    HRESULT SetFormat(const void* format, std::uint32_t size);
    bool HasFormat() const { return !format.empty(); }
    const BITMAPINFOHEADER& GetFormat() const { return header; }
    // One frame chunk of exactly the format's image size.
    HRESULT WriteFrame(const void* data, std::uint32_t size, DWORD flags);
    // The index and the final sizes, then closed. A file that never got a
    // frame holds nothing and is removed. Safe to call again.
    bool Finish();

    std::uint32_t GetFrameCount() const { return static_cast<std::uint32_t>(index.size()); }
    std::uint64_t GetFileSize() const { return end; }

private:
    struct IndexEntry {
        DWORD flags;
        DWORD offset; // of the chunk header, from the "movi" code
        DWORD size;
    };

    std::vector<std::uint8_t> HeaderBytes(bool hasIndex, std::uint64_t fileSize) const;
    bool WriteAt(std::uint64_t position, const void* data, std::size_t size);
    // Undoes a partial write: the file ends again where the last good chunk ended.
    void Truncate(std::uint64_t size);

    std::uint64_t limit;
    std::string path;
    std::FILE* file = nullptr;
    DWORD scale = 1;
    DWORD rate = 0;
    DWORD suggestedBufferSize = 0;
    RECT frame;
    std::vector<std::uint8_t> format;
    BITMAPINFOHEADER header;
    std::uint64_t moviCodePosition = 0; // where "movi" is written
    std::uint64_t end = 0;              // end of the last complete chunk
    DWORD largestChunk = 0;
    DWORD lastRefresh = 0;
    std::vector<IndexEntry> index;
};

} // namespace Platform
