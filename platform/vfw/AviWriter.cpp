/*
 * Writes an AVI file with one uncompressed 32-bit video stream, in the order Create, SetFormat,
 * WriteFrame for each frame, Finish. SetFormat writes provisional headers, WriteFrame appends a
 * chunk and notes it in the in-memory index, and Finish writes that index after the last chunk and
 * then the final headers over the first ones. The field end marks where the last complete chunk
 * stops; it moves only after a full write, so a failed write is cut back to it. HeaderBytes builds
 * the headers from the current fields each time, and their length stays the same once the format
 * is set.
 */
#include "platform/vfw/AviWriter.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/FileSystem.h"
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"

namespace Platform {

namespace {

constexpr DWORD AVIF_HASINDEX = 0x00000010;
constexpr std::uint32_t MAIN_HEADER_SIZE = 56;
constexpr std::uint32_t STREAM_HEADER_SIZE = 56;
constexpr std::uint32_t INDEX_ENTRY_SIZE = 16;
constexpr std::uint32_t CHUNK_HEADER_SIZE = 8;

// Appends integers low byte first, as RIFF stores them, whatever the byte order of the host:
// U32(16) adds 10 00 00 00 in hex.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out(out) { }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U16(std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Bytes(const std::vector<std::uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t>& out;
};

// RIFF chunks start at even offsets, so an odd size takes one more byte in the file: 5 becomes 6,
// while 6 stays 6. The size field of the chunk keeps the unpadded number.
std::uint32_t Padded(std::uint32_t size)
{
    return size + (size & 1);
}

} // namespace

// A caller can lower the cap but not raise it past what the 32-bit size fields hold.
AviWriter::AviWriter(std::uint64_t sizeLimit) : limit(std::min(sizeLimit, RIFF_SIZE_LIMIT))
{ }

AviWriter::~AviWriter()
{
    Finish();
}

bool AviWriter::Create(const std::string& windowsPath)
{
    // One file at a time: an open one must go through Finish first.
    if (file)
        return false;
    file = OpenFileStream(windowsPath, "wb");
    if (!file) {
        SetLastErrorFromSystem(errno);
        return false;
    }
    // Kept so that Finish can remove the file if no frame arrives.
    path = windowsPath;
    return true;
}

void AviWriter::SetStreamInfo(DWORD newScale, DWORD newRate, DWORD newSuggestedBufferSize, const RECT& newFrame)
{
    // HeaderBytes divides by scale, so it must not be zero. A zero rate is allowed and gives a
    // frame time of 0.
    scale = newScale ? newScale : 1;
    rate = newRate;
    suggestedBufferSize = newSuggestedBufferSize;
    frame = newFrame;
}

HRESULT AviWriter::SetFormat(const void* data, std::uint32_t size)
{
    if (!file || !data || size < sizeof(BITMAPINFOHEADER))
        return AVIERR_BADPARAM;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    // Each row fills whole 32-bit words. A width of 640 gives 2560 bytes, and with 480 rows
    // biSizeImage must be 1228800. The sums use 64 bits so that large dimensions do not wrap
    // before the comparison.
    const std::uint64_t rowSize = (static_cast<std::uint64_t>(h.biWidth > 0 ? h.biWidth : 0) * 32 + 31) / 32 * 4;
    // A negative height marks a top-down image; its absolute value is the number of rows.
    const std::uint64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biSize != sizeof h || h.biCompression != BI_RGB || h.biBitCount != 32 || h.biPlanes != 1 || h.biWidth <= 0 ||
        rows == 0 || h.biSizeImage != rowSize * rows)
        return AVIERR_BADFORMAT;
    if (HasFormat()) {
        // The same format again changes nothing; another one cannot follow frames.
        return size == format.size() && std::memcmp(data, format.data(), size) == 0 ? AVIERR_OK : AVIERR_UNSUPPORTED;
    }
    // format and header must be set before HeaderBytes is called, since it reads both.
    format.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    header = h;
    // The header's length does not depend on the counts it holds, so it is
    // written now as an empty movie and rewritten with the counts at the end.
    const std::size_t headerSize = HeaderBytes(false, 0).size();
    // The headers end with the four-byte "movi" code. A 40-byte format gives 224 bytes of headers,
    // so the code is at 220 and the first chunk at 224.
    moviCodePosition = headerSize - 4;
    end = headerSize;
    lastRefresh = GetTickCount();
    // Built a second time because the sizes inside depend on moviCodePosition and end, which the
    // first call did not have yet.
    const std::vector<std::uint8_t> bytes = HeaderBytes(false, end);
    if (headerSize + CHUNK_HEADER_SIZE > limit || !WriteAt(0, bytes.data(), bytes.size())) {
        // With the format cleared HasFormat is false again, so frames are refused and Finish
        // removes the file.
        format.clear();
        end = 0;
        Truncate(0);
        return headerSize + CHUNK_HEADER_SIZE > limit ? AVIERR_FILETOOLARGE : AVIERR_FILEWRITE;
    }
    return AVIERR_OK;
}

HRESULT AviWriter::WriteFrame(const void* data, std::uint32_t size, DWORD flags)
{
    if (!file || !HasFormat())
        return AVIERR_BADPARAM;
    if (!data || size != header.biSizeImage)
        return AVIERR_BADPARAM;
    // Room for this chunk and for the index that will then list it.
    const std::uint64_t chunkEnd = end + CHUNK_HEADER_SIZE + Padded(size);
    // With end at 224, a frame of 1228800 bytes ends at 1229032; an index of one entry adds 8 + 16
    // bytes, so the limit must be at least 1229056. Counting the index now keeps room for it in
    // Finish.
    const std::uint64_t finished =
        chunkEnd + CHUNK_HEADER_SIZE + static_cast<std::uint64_t>(index.size() + 1) * INDEX_ENTRY_SIZE;
    if (finished > limit)
        return AVIERR_FILETOOLARGE;

    // On the stack: a recording frame allocates nothing.
    std::uint8_t chunkHeader[CHUNK_HEADER_SIZE];
    for (int i = 0; i < 4; ++i) {
        chunkHeader[i] = static_cast<std::uint8_t>(FRAME_CHUNK_ID >> (8 * i));
        chunkHeader[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    const std::uint8_t pad = 0;
    // The frame data follows its chunk header directly, as WriteAt leaves the stream position
    // right behind what it wrote.
    if (!WriteAt(end, chunkHeader, sizeof chunkHeader) || std::fwrite(data, 1, size, file) != size ||
        ((size & 1) && std::fwrite(&pad, 1, 1, file) != 1)) {
        Truncate(end);
        return AVIERR_FILEWRITE;
    }
    // Reached only after the whole chunk is written, so the frame count and index never list a
    // partial one. Offsets count from the "movi" code: the first chunk has offset 4.
    index.push_back({(flags & AVIIF_KEYFRAME) ? AVIIF_KEYFRAME : 0, static_cast<DWORD>(end - moviCodePosition), size});
    end = chunkEnd;
    largestChunk = std::max<DWORD>(largestChunk, size);
    // About once a second the headers are brought up to date and the bytes
    // handed to the system, so a killed recording still plays what it holds.
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps past zero.
    if (now - lastRefresh >= REFRESH_MILLISECONDS) {
        lastRefresh = now;
        // The refreshed headers claim no index, because it is not in the file until Finish.
        const std::vector<std::uint8_t> bytes = HeaderBytes(false, end);
        if (WriteAt(0, bytes.data(), bytes.size()))
            std::fflush(file);
        fseeko(file, static_cast<off_t>(end), SEEK_SET);
    }
    return AVIERR_OK;
}

bool AviWriter::Finish()
{
    if (!file)
        return true;
    bool ok = true;
    if (!HasFormat() || index.empty()) {
        // A movie without a frame is no movie: nothing is left behind.
        std::fclose(file);
        // A null file makes later calls, including the one from the destructor, return at once.
        file = nullptr;
        RemoveFile(path);
        return true;
    }
    std::vector<std::uint8_t> indexBytes;
    ByteWriter w(indexBytes);
    w.U32(mmioFOURCC('i', 'd', 'x', '1'));
    w.U32(static_cast<std::uint32_t>(index.size() * INDEX_ENTRY_SIZE));
    for (const IndexEntry& entry : index) {
        w.U32(FRAME_CHUNK_ID);
        w.U32(entry.flags);
        w.U32(entry.offset);
        w.U32(entry.size);
    }
    bool hasIndex = WriteAt(end, indexBytes.data(), indexBytes.size());
    // Without its index the movie keeps its frames: the partial index is cut off, the headers are
    // written without the index flag, and the result is false.
    if (!hasIndex)
        Truncate(end);
    const std::uint64_t fileSize = hasIndex ? end + indexBytes.size() : end;
    const std::vector<std::uint8_t> bytes = HeaderBytes(hasIndex, fileSize);
    ok = WriteAt(0, bytes.data(), bytes.size()) && hasIndex;
    // Written so that the flush and the close below run even after an earlier failure.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    return ok;
}

std::vector<std::uint8_t> AviWriter::HeaderBytes(bool hasIndex, std::uint64_t fileSize) const
{
    const std::uint32_t formatSize = static_cast<std::uint32_t>(format.size());
    // List sizes count the four-byte list code but not the eight bytes before it. A 40-byte format
    // gives 4 + 64 + 48 = 116 here and 4 + 64 + 8 + 116 = 192 for hdrlSize.
    const std::uint32_t strlSize =
        4 + (CHUNK_HEADER_SIZE + STREAM_HEADER_SIZE) + (CHUNK_HEADER_SIZE + Padded(formatSize));
    const std::uint32_t hdrlSize = 4 + (CHUNK_HEADER_SIZE + MAIN_HEADER_SIZE) + (CHUNK_HEADER_SIZE + strlSize);
    const std::uint32_t frames = GetFrameCount();
    const std::uint32_t height = static_cast<std::uint32_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    const std::uint32_t bufferSize = std::max(suggestedBufferSize, largestChunk);
    // The size counts from the "movi" code, so a movie without frames has 4.
    const std::uint64_t moviSize = end > moviCodePosition ? end - moviCodePosition : 4;

    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.U32(mmioFOURCC('R', 'I', 'F', 'F'));
    // The RIFF size leaves out its own eight-byte header.
    w.U32(fileSize >= 8 ? static_cast<std::uint32_t>(fileSize - 8) : 0);
    w.U32(mmioFOURCC('A', 'V', 'I', ' '));

    w.U32(mmioFOURCC('L', 'I', 'S', 'T'));
    w.U32(hdrlSize);
    w.U32(mmioFOURCC('h', 'd', 'r', 'l'));
    w.U32(mmioFOURCC('a', 'v', 'i', 'h'));
    w.U32(MAIN_HEADER_SIZE);
    // Microseconds per frame, rounded to nearest: rate 60 with scale 1 gives 16667.
    w.U32(rate ? static_cast<std::uint32_t>((1000000ull * scale + rate / 2) / rate) : 0);
    w.U32(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(0xFFFFFFFFull, static_cast<std::uint64_t>(bufferSize) * rate / scale)));
    w.U32(0); // padding granularity
    w.U32(hasIndex ? AVIF_HASINDEX : 0);
    w.U32(frames);
    w.U32(0); // initial frames
    w.U32(1); // streams
    w.U32(bufferSize);
    w.U32(static_cast<std::uint32_t>(header.biWidth));
    w.U32(height);
    for (int i = 0; i < 4; ++i)
        w.U32(0);

    w.U32(mmioFOURCC('L', 'I', 'S', 'T'));
    w.U32(strlSize);
    w.U32(mmioFOURCC('s', 't', 'r', 'l'));
    w.U32(mmioFOURCC('s', 't', 'r', 'h'));
    w.U32(STREAM_HEADER_SIZE);
    w.U32(streamtypeVIDEO);
    w.U32(AVI_HANDLER_DIB);
    w.U32(0); // flags
    w.U16(0); // priority
    w.U16(0); // language
    w.U32(0); // initial frames
    w.U32(scale);
    w.U32(rate);
    w.U32(0); // start
    w.U32(frames);
    w.U32(bufferSize);
    w.U32(0xFFFFFFFFu); // default quality
    w.U32(0);           // sample size: one frame per chunk
    w.U16(static_cast<std::uint16_t>(frame.left));
    w.U16(static_cast<std::uint16_t>(frame.top));
    w.U16(static_cast<std::uint16_t>(frame.right));
    w.U16(static_cast<std::uint16_t>(frame.bottom));
    w.U32(mmioFOURCC('s', 't', 'r', 'f'));
    w.U32(formatSize);
    w.Bytes(format);
    if (formatSize & 1)
        out.push_back(0);

    w.U32(mmioFOURCC('L', 'I', 'S', 'T'));
    w.U32(static_cast<std::uint32_t>(moviSize));
    w.U32(mmioFOURCC('m', 'o', 'v', 'i'));
    return out;
}

bool AviWriter::WriteAt(std::uint64_t position, const void* data, std::size_t size)
{
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    return std::fwrite(data, 1, size, file) == size;
}

void AviWriter::Truncate(std::uint64_t size)
{
    // Bytes still buffered must go out before the cut, or a later flush would write them past the
    // new end.
    std::fflush(file);
    if (ftruncate(fileno(file), static_cast<off_t>(size)) != 0) {
        // Nothing better to do: the headers written at the end still describe
        // only the complete chunks.
    }
    fseeko(file, static_cast<off_t>(size), SEEK_SET);
}

} // namespace Platform
