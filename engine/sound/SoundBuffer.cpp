/*
 * Loads a sound in one of three ways: as a duplicate of a loaded buffer, whole into device memory,
 * or as a stream. FillBuffer serves the last two, reading PCM, padding it with silence and writing
 * it to the device. A stream keeps its reader open; SetStreamState fills the ring at the start and
 * Update refills segments as they are played. Derived classes supply the device calls.
 */
#include "engine/sound/SoundBuffer.h"

#include <cstring>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/SoundFileReaderWAV.h"

namespace KestrelEngine {

// The lower-case name lets the extension tests and the buffer manager's lookup ignore case.
SoundBuffer::SoundBuffer(MessageManager* log, FileManager* files, const std::string& name)
    : log(log), files(files), name(ToLowerAscii(name))
{ }

// The derived part is already gone here, so device memory must be freed by the derived destructor.
SoundBuffer::~SoundBuffer()
{
    DeleteReader();
}

void SoundBuffer::DeleteReader()
{
    delete reader;
    reader = nullptr;
}

void SoundBuffer::Release()
{
    DeleteReader();
}

void SoundBuffer::OpenReader()
{
    const std::string extension = GetExtension(name);
    try {
        if (name.empty()) {
            reader = new SoundFileReaderEMP(log, files, name);
        } else if (extension == "wav") {
            reader = new SoundFileReaderWAV(log, files, name);
        } else if (extension == "ogg") {
            reader = new SoundFileReaderOGG(log, files, name);
        } else {
            log->LogError("Failed to load \"" + name + "\" sound file - unknown type");
            reader = new SoundFileReaderEMP(log, files, name);
        }
    } catch (const FileError& error) {
        log->LogError(error.GetText());
        reader = new SoundFileReaderEMP(log, files, name);
    }
    dataSize = reader->GetDataSize();
    sampleRate = reader->GetSampleRate();
    bits = reader->GetBits();
    channels = reader->GetChannels();
    // Exactly 1048576 bytes still loads whole, one more streams; at 44100 Hz, 16-bit stereo the
    // limit is about 5.9 seconds.
    streaming = dataSize > STREAM_THRESHOLD;
}

void SoundBuffer::Load(SoundBuffer* source)
{
    if (source) {
        dataSize = source->dataSize;
        sampleRate = source->sampleRate;
        bits = source->bits;
        channels = source->channels;
        streaming = false;
    } else if (!reader) {
        OpenReader();
    }
    // Runs after both branches so that size and format are already set when the device buffer is
    // made.
    CreateDeviceBuffer(source);
    if (source)
        return; // the duplicate plays the source's memory
    if (streaming) {
        looping = false;
        streamState = StreamState::Stopped;
        return; // the reader stays open; nothing is read before playing
    }
    std::vector<uint8_t> staging;
    if (!FillBuffer(0, staging, dataSize))
        log->LogError("Failed to load \"" + name + "\" sound file - incorrect format");
    DeleteReader();
}

bool SoundBuffer::FillBuffer(uint32_t index, std::vector<uint8_t>& staging, uint32_t count)
{
    if (count == 0 || !reader)
        return false;
    staging.resize(count);
    uint32_t delivered = 0;
    bool end = false;
    reader->Read(staging.data(), count, &delivered, &end);
    if (streaming && looping) {
        // If 10000 bytes remain for a 32768-byte segment, the reader rewinds and the other 22768
        // come from the start, leaving no gap at the loop.
        while (delivered < count) {
            reader->Rewind();
            uint32_t more = 0;
            reader->Read(staging.data() + delivered, count - delivered, &more, &end);
            if (more == 0)
                break; // nothing after a rewind: an empty stream
            delivered += more;
        }
    }
    // 8-bit PCM is unsigned with its midpoint at 0x80; for wider samples silence is zero.
    const uint8_t silence = bits == 8 ? 0x80 : 0;
    if (delivered < count)
        std::memset(staging.data() + delivered, silence, count - delivered);
    if (!WriteBuffer(index, staging.data(), count))
        return false;
    if (!streaming)
        return delivered == count;
    // False only for a stream that does not loop, has ended and gave no bytes; the segment is then
    // not queued and playback runs out.
    return looping || delivered > 0 || !end;
}

void SoundBuffer::SetStreamState(StreamState state)
{
    if (state == streamState)
        return;
    // Only a start from Stopped rewinds and fills all 32 segments; resuming from Paused goes on
    // with what is queued.
    if (state == StreamState::Playing && streamState == StreamState::Stopped) {
        if (reader)
            reader->Rewind();
        for (uint32_t i = 0; i < SEGMENT_COUNT; ++i)
            if (FillBuffer(i, scratch, SEGMENT_SIZE))
                QueueBuffer(i);
    }
    streamState = state;
}

void SoundBuffer::Update()
{
    if (!streaming || streamState != StreamState::Playing)
        return;
    // Nothing here clears playedSegments, so the derived call must replace its contents; leftover
    // indices would be refilled and queued again.
    UnqueueProcessedBuffers(&playedSegments);
    for (uint32_t index : playedSegments)
        if (FillBuffer(index, scratch, SEGMENT_SIZE))
            QueueBuffer(index);
}

} // namespace KestrelEngine
