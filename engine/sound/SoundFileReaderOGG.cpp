/*
 * Feeds vorbisfile from the engine's file through four callbacks and hands out the decoded PCM.
 * The constructor opens the decoder and works out format and size, Read pulls bytes until the
 * request is filled or the stream ends, and Rewind seeks back to the first sample. The decoder has
 * to be closed before the base closes the file it reads from.
 */
#include "engine/sound/SoundFileReaderOGG.h"

#include <climits>
#include <cstdio>

#include <vorbis/vorbisfile.h>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"

namespace KestrelEngine {

SoundFileReaderOGG::SoundFileReaderOGG(MessageManager* log, FileManager* files, const std::string& name)
    : SoundFileReader(log, files, name)
{
    decoder = new OggVorbis_File();
    ov_callbacks callbacks;
    callbacks.read_func = &SoundFileReaderOGG::ReadCallback;
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int origin) {
        return SoundFileReaderOGG::SeekCallback(source, int64_t(offset), origin);
    };
    callbacks.close_func = &SoundFileReaderOGG::CloseCallback;
    callbacks.tell_func = &SoundFileReaderOGG::TellCallback;
    const std::string failure = "Failed to load \"" + fileName + "\" sound file - incorrect format";
    // The destructor does not run when its constructor throws, so each failure closes the decoder
    // itself; the base destructor still closes the file.
    if (ov_open_callbacks(file, decoder, nullptr, -1, callbacks) < 0) {
        Close();
        throw FileError(failure);
    }
    vorbis_info* info = ov_info(decoder, -1);
    ogg_int64_t total = ov_pcm_total(decoder, -1);
    if (!info || total == OV_EINVAL) {
        Close();
        throw FileError(failure);
    }
    channels = info->channels;
    sampleRate = int32_t(info->rate);
    bits = 16;
    // Samples per channel, times channels, times two bytes: 22050 stereo samples give 88200.
    dataSize = uint32_t(uint64_t(total) * uint64_t(channels) * 2u);
}

SoundFileReaderOGG::~SoundFileReaderOGG()
{
    Close();
}

void SoundFileReaderOGG::Close()
{
    if (decoder) {
        ov_clear(decoder);
        delete decoder;
        decoder = nullptr;
    }
}

void SoundFileReaderOGG::Rewind()
{
    if (decoder)
        ov_pcm_seek(decoder, 0);
}

void SoundFileReaderOGG::Read(void* destination, uint32_t count, uint32_t* delivered, bool* end)
{
    *delivered = 0;
    *end = count == 0;
    if (!decoder)
        return;
    char* out = static_cast<char*>(destination);
    int errors = 0;
    while (*delivered < count) {
        const uint32_t left = count - *delivered;
        int bitstream = 0;
        // One call may return less than was asked, hence the loop. When the last bytes exactly
        // fill the request, end stays false and the next Read reports it with 0 bytes.
        long result = ov_read(decoder, out + *delivered, int(left > INT_MAX ? INT_MAX : left), 0, 2, 1, &bitstream);
        if (result == 0) {
            *end = true;
            break;
        }
        if (result < 0) {
            // A gap in the data is skipped; a run of them ends the stream.
            if (++errors > MAX_DECODE_ERRORS) {
                *end = true;
                break;
            }
            continue;
        }
        // Decoded data clears the count, so it takes nine errors in a row to end the stream.
        errors = 0;
        *delivered += uint32_t(result);
    }
}

size_t SoundFileReaderOGG::ReadCallback(void* destination, size_t size, size_t count, void* source)
{
    auto* file = static_cast<FileBinary*>(source);
    uint64_t want = uint64_t(size) * count;
    uint32_t got = 0;
    file->Read(destination, want > UINT32_MAX ? UINT32_MAX : uint32_t(want), &got);
    return got;
}

int SoundFileReaderOGG::SeekCallback(void* source, int64_t offset, int origin)
{
    auto* file = static_cast<FileBinary*>(source);
    const uint32_t low = uint32_t(uint64_t(offset));
    // The file numbers its origins differently from stdio: 2 is the current position and 1 is the
    // end.
    switch (origin) {
    case SEEK_SET: file->Seek(0, low); return 0;
    case SEEK_CUR: file->Seek(2, low); return 0;
    case SEEK_END: file->Seek(1, low); return 0;
    default: return -1;
    }
}

int SoundFileReaderOGG::CloseCallback(void*)
{
    return 0; // the file belongs to the reader's base
}

long SoundFileReaderOGG::TellCallback(void* source)
{
    return long(static_cast<FileBinary*>(source)->GetPosition());
}

} // namespace KestrelEngine
