/*
 * Plays one sound through a DirectSound secondary buffer, which holds either a whole static sound
 * or a ring that a stream keeps refilling. CreateDeviceBuffer makes the buffer and WriteBuffer
 * fills it by segment. For a stream, UnqueueProcessedBuffers turns timer time into a byte position
 * and lists the segments to refill, so Play, Pause and Stop keep the timer in step with the
 * device. If creation fails the buffer stays null and the playback calls do nothing. A finished
 * stream needs Stop before it plays again, since only Stop clears the played byte count.
 */
#include "engine/sound/SoundBuffer_DS7.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/MessageManager.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/SoundSystem_DS7.h"

namespace KestrelEngine {

using namespace Platform;

SoundBuffer_DS7::SoundBuffer_DS7(MessageManager* log, FileManager* files, TimerManager* timers, SoundSystem_DS7* system,
                                 const std::string& name)
    : SoundBuffer(log, files, name), timers(timers), system(system), device(system->GetDevice())
{
    Load(nullptr);
}

SoundBuffer_DS7::SoundBuffer_DS7(SoundBuffer_DS7* source)
    : SoundBuffer(source->log, source->files, source->name), timers(source->timers), system(source->system),
      device(source->device)
{
    Load(source);
}

SoundBuffer_DS7::~SoundBuffer_DS7()
{
    if (streamTimer) {
        timers->DestroyTimer(streamTimer);
        streamTimer = nullptr;
    }
    Release();
}

void SoundBuffer_DS7::Update()
{
    SoundBuffer::Update();
}

void SoundBuffer_DS7::Release()
{
    SoundBuffer::Release();
    ReleaseDeviceBuffer();
}

void SoundBuffer_DS7::ReleaseDeviceBuffer()
{
    if (buffer3D) {
        buffer3D->Release();
        buffer3D = nullptr;
    }
    if (buffer) {
        buffer->Release();
        buffer = nullptr;
    }
}

void SoundBuffer_DS7::CreateDeviceBuffer(SoundBuffer* source)
{
    if (buffer)
        return;
    if (streaming && !streamTimer) {
        streamTimer = timers->CreateTimer(0.0f, false);
        streamTimer->SetTime(0.0f);
        streamTimer->SetPaused(true);
    }
    // DirectSound's 3D control is meant for mono sound, so a stereo one gets no 3D buffer and
    // SetPosition ignores it.
    const bool mono3D = system->GetUse3D() && channels == 1;
    HRESULT result = DSERR_GENERIC;
    IDirectSoundBuffer* created = nullptr;
    if (!source) {
        WAVEFORMATEX format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = WORD(channels);
        format.nSamplesPerSec = DWORD(sampleRate);
        format.nBlockAlign = WORD(channels * bits / 8);
        format.nAvgBytesPerSec = DWORD(sampleRate) * format.nBlockAlign;
        format.wBitsPerSample = WORD(bits);
        format.cbSize = 18; // ignored for PCM
        DSBUFFERDESC desc;
        desc.dwSize = 36;
        desc.dwFlags = (mono3D ? 0xB0 : 0xA0) | (streaming ? 0 : DSBCAPS_STATIC);
        desc.dwBufferBytes = streaming ? RING_SIZE : dataSize;
        desc.lpwfxFormat = &format;
        desc.guid3DAlgorithm = DS3DALG_DEFAULT;
        result = device->CreateSoundBuffer(&desc, &created, nullptr);
    } else {
        // A source whose own device buffer failed has nothing to share.
        IDirectSoundBuffer* original = static_cast<SoundBuffer_DS7*>(source)->buffer;
        if (original)
            result = device->DuplicateSoundBuffer(original, &created);
    }
    if (FAILED(result) || !created) {
        log->LogError("Sound System: DirectSound buffers overflow");
        return;
    }
    buffer = created;
    if (mono3D) {
        void* found = nullptr;
        if (FAILED(buffer->QueryInterface(IID_IDirectSound3DBuffer, &found)) || !found)
            log->LogError("Sound System: Failed to get the 3D buffer from the secondary buffer");
        else
            buffer3D = static_cast<IDirectSound3DBuffer*>(found);
    }
}

bool SoundBuffer_DS7::WriteBuffer(uint32_t index, const uint8_t* bytes, uint32_t count)
{
    if (!buffer)
        return true;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstSize = 0;
    DWORD secondSize = 0;
    // Lock returns a second region when the range runs past the buffer's end. With count 1000 and
    // a first region of 600, the second takes the last 400 from bytes + 600.
    if (FAILED(buffer->Lock(index * SEGMENT_SIZE, count, &first, &firstSize, &second, &secondSize, 0)))
        return false;
    const uint32_t n1 = std::min<uint32_t>(firstSize, count);
    std::memcpy(first, bytes, n1);
    if (second) {
        const uint32_t n2 = std::min<uint32_t>(secondSize, count - n1);
        std::memcpy(second, bytes + firstSize, n2);
    }
    HRESULT result = buffer->Unlock(first, firstSize, second, secondSize);
    system->ReportResult("SoundBuffer_DS7::WriteBuffer", result);
    return SUCCEEDED(result);
}

void SoundBuffer_DS7::QueueBuffer(uint32_t)
{
    // The ring is the device buffer itself.
}

DWORD SoundBuffer_DS7::Status(const char* label)
{
    DWORD status = 0;
    HRESULT result = buffer->GetStatus(&status);
    system->ReportResult(label, result);
    return FAILED(result) ? 0 : status;
}

void SoundBuffer_DS7::UnqueueProcessedBuffers(std::vector<uint32_t>* list)
{
    if (!list)
        return;
    list->clear();
    if (!buffer || !(Status("SoundBuffer_DS7::UnqueueProcessedBuffers") & DSBSTATUS_PLAYING) || endReached)
        return;
    // Bytes played per second: 22050 Hz, mono, 16-bit gives 44100, so half a second on the timer
    // is byte 22050.
    const uint32_t B = uint32_t(sampleRate) * uint32_t(channels) * uint32_t(bits) / 8;
    if (B == 0 || !streamTimer)
        return;

    const float seconds = streamTimer->GetTime();
    uint32_t p = seconds > 0.0f ? uint32_t(double(seconds) * B) : 0;
    // Whole turns are dropped, leaving p as an offset in the ring. Polls must come more often than
    // the ring turns, or the dropped turns go uncounted.
    if (p >= RING_SIZE) {
        while (p >= RING_SIZE)
            p -= RING_SIZE;
        streamTimer->SetTime(float(double(p) / B)); // time within this turn of the ring
    }
    // Distance since the last poll, across the wrap if needed: from 50 bytes before the ring's end
    // to offset 100 is 100 + RING_SIZE - (RING_SIZE - 50) = 150.
    const uint32_t d = p >= ringPosition ? p - ringPosition : p + RING_SIZE - ringPosition;
    // The stretch from start to end is what was played since the last poll, shifted back so that a
    // segment is offered only some way after play has left it. Capping the lag at the bytes played
    // keeps start from wrapping below zero.
    const uint32_t lag = std::min(playedBytes, REFILL_LAG);
    uint32_t start = playedBytes - lag;
    playedBytes += d;
    uint32_t end = playedBytes - lag;
    // Folded into two turns, so a stretch crossing the ring's end stays one unbroken range. As d
    // is less than one turn, start cannot drop below zero here.
    while (end >= 2 * RING_SIZE) {
        end -= RING_SIZE;
        start -= RING_SIZE;
    }
    const uint32_t halfWindow = (end - start) / 2;
    const uint32_t centre = start + halfWindow;
    for (uint32_t k = 0; k < 2 * SEGMENT_COUNT; ++k) {
        const uint32_t a = k * SEGMENT_SIZE;
        const uint32_t b = (k + 1) * SEGMENT_SIZE;
        // The segment holding end is not finished yet. Both bounds count, so with end exactly on a
        // boundary both neighbours wait; the finished one still touches the next window and is
        // listed once end moves on.
        if (end >= a && end <= b)
            continue;
        const int32_t difference = int32_t(a + SEGMENT_SIZE / 2 - centre);
        // Overlap test: the centres lie no further apart than half a segment plus half the window.
        // Both turns can yield the same index, hence the search before adding.
        if (std::llabs(int64_t(difference)) <= int64_t(SEGMENT_SIZE / 2 + halfWindow)) {
            const uint32_t index = k % SEGMENT_COUNT;
            if (std::find(list->begin(), list->end(), index) == list->end())
                list->push_back(index);
        }
    }
    ringPosition = p;

    // The device loops the ring and does not stop by itself, so a stream that is not looping is
    // ended here, once the played count passes the data by END_MARGIN.
    if (!looping && playedBytes > dataSize + END_MARGIN && !endReached) {
        system->ReportResult("SoundBuffer_DS7::UnqueueProcessedBuffers", buffer->Stop());
        endReached = true;
        streamTimer->SetTime(0.0f);
        streamTimer->SetPaused(true);
    }
}

void SoundBuffer_DS7::Play(bool loop)
{
    if (!buffer)
        return;
    // A stream loops on the device whatever the argument says, since the ring must wrap; its real
    // end is decided in UnqueueProcessedBuffers from looping.
    const DWORD flags = (streaming || loop) ? DSBPLAY_LOOPING : 0;
    system->ReportResult("SoundBuffer_DS7::Play", buffer->Play(0, 0, flags));
    endReached = false;
    if (streaming && streamTimer)
        streamTimer->SetPaused(false);
}

void SoundBuffer_DS7::Pause()
{
    if (!buffer)
        return;
    system->ReportResult("SoundBuffer_DS7::Pause", buffer->Stop());
    if (streaming && streamTimer)
        streamTimer->SetPaused(true);
}

void SoundBuffer_DS7::Stop()
{
    if (!buffer)
        return;
    system->ReportResult("SoundBuffer_DS7::Stop", buffer->Stop());
    // Device position, counters and timer return to zero together, or the next estimate would see
    // a jump.
    system->ReportResult("SoundBuffer_DS7::Stop", buffer->SetCurrentPosition(0));
    ringPosition = 0;
    playedBytes = 0;
    if (streaming && streamTimer) {
        streamTimer->SetTime(0.0f);
        streamTimer->SetPaused(true);
    }
}

bool SoundBuffer_DS7::IsPlaying()
{
    if (!buffer)
        return false;
    return (Status("SoundBuffer_DS7::IsPlaying") & DSBSTATUS_PLAYING) != 0;
}

bool SoundBuffer_DS7::IsLost()
{
    if (!buffer)
        return false;
    return (Status("SoundBuffer_DS7::IsLost") & DSBSTATUS_BUFFERLOST) != 0;
}

bool SoundBuffer_DS7::Restore()
{
    if (!buffer)
        return false;
    HRESULT result = buffer->Restore();
    system->ReportResult("SoundBuffer_DS7::Restore", result);
    if (FAILED(result))
        return false;
    if (!streaming)
        Load(nullptr); // the memory came back blank
    return true;
}

void SoundBuffer_DS7::SetVolume(float volume)
{
    if (!buffer)
        return;
    system->ReportResult("SoundBuffer_DS7::SetVolume", buffer->SetVolume(SoundSystem_DS7::VolumeToAttenuation(volume)));
}

void SoundBuffer_DS7::SetTempo(float tempo)
{
    if (!buffer)
        return;
    // 22050 Hz at tempo 1.5 gives 33075. A NaN fails both comparisons below and so takes the
    // rejected value too.
    const double frequency = double(sampleRate) * double(tempo);
    // Out-of-range products have no integer; the device rejects them anyway.
    const DWORD value = frequency >= 0.0 && frequency < 4294967296.0 ? DWORD(frequency) : DSBFREQUENCY_MAX + 1;
    system->ReportResult("SoundBuffer_DS7::SetTempo", buffer->SetFrequency(value));
}

void SoundBuffer_DS7::SetPosition(const Vector3& position)
{
    if (!buffer3D)
        return;
    // Deferred: the move takes effect only when the listener's deferred settings are committed.
    system->ReportResult("SoundBuffer_DS7::SetPosition",
                         buffer3D->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED));
}

} // namespace KestrelEngine
