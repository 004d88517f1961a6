// Buffers and 3-D buffers of the DirectSound stand-in.
#include <algorithm>
#include <cstring>

#include "platform/dsound/DirectSoundObjects.h"

namespace Platform {

namespace {

// Accepts 8 or 16-bit mono or stereo PCM within the frequency limits. The block size must match
// the frame: 16-bit stereo needs 2 * 16 / 8 = 4. nAvgBytesPerSec is not checked.
bool ValidPcm(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

} // namespace

// A primary buffer adds no voice to the mixer. Its volume and lost flag live in the mixer and its
// format in the context, so primary objects on one context share them.
SoundBufferObject::SoundBufferObject(std::shared_ptr<DeviceContext> context, DWORD flags)
    : context(std::move(context)), primary(true), flags(flags)
{ }

SoundBufferObject::SoundBufferObject(std::shared_ptr<DeviceContext> ctx, DWORD flags, const WAVEFORMATEX& format,
                                     DWORD size)
    : context(std::move(ctx)), primary(false), flags(flags)
{
    voice.flags = flags;
    voice.format = format;
    // Silence is 0x80 for 8-bit samples, which are unsigned, and 0 for signed 16-bit ones.
    voice.memory = std::make_shared<std::vector<uint8_t>>(size, format.wBitsPerSample == 8 ? 0x80 : 0);
    voice.frequency = format.nSamplesPerSec;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    // The mixer is given the address of a member, so the voice is filled in beforehand and the
    // destructor has to take it off again.
    context->mixer.AddVoice(&voice);
}

// Makes a duplicate that shares the sample memory, so data written through one is heard from both.
// Volume and frequency are copied once and then go their own way; position, play state, lost flag
// and 3-D position are not taken over.
SoundBufferObject::SoundBufferObject(const SoundBufferObject& source)
    : RefCounted<IDirectSoundBuffer>(), context(source.context), primary(false), flags(source.flags)
{
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    voice.flags = source.voice.flags;
    voice.format = source.voice.format;
    voice.memory = source.voice.memory;
    voice.volume = source.voice.volume;
    voice.frequency = source.voice.frequency;
    context->mixer.AddVoice(&voice);
}

SoundBufferObject::~SoundBufferObject()
{
    if (!primary) {
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        context->mixer.RemoveVoice(&voice);
    }
}

// Hands out the 3-D side of a buffer created with DSBCAPS_CTRL3D: a listener from a primary
// buffer, a 3-D buffer from a secondary one. Every successful call makes a new object, and any
// other interface id is refused.
HRESULT SoundBufferObject::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    const DirectSoundFaults& faults = CurrentDirectSoundFaults();
    if (iid == IID_IDirectSound3DListener && primary && (flags & DSBCAPS_CTRL3D)) {
        if (faults.listener != DS_OK)
            return faults.listener;
        *out = static_cast<IDirectSound3DListener*>(new Listener3DObject(this));
        return DS_OK;
    }
    if (iid == IID_IDirectSound3DBuffer && !primary && (flags & DSBCAPS_CTRL3D)) {
        if (faults.buffer3D != DS_OK)
            return faults.buffer3D;
        *out = static_cast<IDirectSound3DBuffer*>(new Buffer3DObject(this));
        return DS_OK;
    }
    return DSERR_NOINTERFACE;
}

HRESULT SoundBufferObject::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    if (CurrentDirectSoundFaults().status != DS_OK)
        return CurrentDirectSoundFaults().status;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (primary) {
        *status = context->mixer.primaryLost ? DSBSTATUS_BUFFERLOST : 0;
        return DS_OK;
    }
    if (voice.lost) {
        // Lost and nothing else: the callers compare with exactly this value.
        *status = DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }
    *status = 0;
    // A looping buffer reports 1 | 4 = 5. Stop leaves the loop flag set in the voice, so it is
    // reported only together with playing.
    if (voice.playing)
        *status |= DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SoundBufferObject::SetFormat(const WAVEFORMATEX* format)
{
    if (!primary)
        return DSERR_INVALIDCALL;
    if (!format)
        return DSERR_INVALIDPARAM;
    if (CurrentDirectSoundFaults().setFormat != DS_OK)
        return CurrentDirectSoundFaults().setFormat;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    // The level is checked before the format, so at DSSCL_NORMAL even an invalid format answers
    // DSERR_PRIOLEVELNEEDED.
    if (context->cooperativeLevel < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (!ValidPcm(*format))
        return DSERR_BADFORMAT;
    // The mix itself stays at 22050 Hz 16-bit stereo whatever is asked.
    context->primaryFormat = *format;
    return DS_OK;
}

// Gives the caller a staging copy of the range, filled with the current samples, so bytes left
// unwritten keep their value when Unlock commits them. Several locks may be open at once, each
// with its own record.
HRESULT SoundBufferObject::Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
                                DWORD lockFlags)
{
    if (primary)
        return DSERR_INVALIDCALL;
    if (!audio1 || !bytes1 || lockFlags != 0)
        return DSERR_INVALIDPARAM;
    if (CurrentDirectSoundFaults().lock != DS_OK)
        return CurrentDirectSoundFaults().lock;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (voice.lost)
        return DSERR_BUFFERLOST;
    const DWORD size = DWORD(voice.memory->size());
    if (bytes == 0 || bytes > size || offset >= size)
        return DSERR_INVALIDPARAM;
    // A range that runs past the end wraps to the start. With 1000 bytes, offset 900 and a length
    // of 300, the first part is 100 bytes and the second 200.
    const DWORD first = std::min(bytes, size - offset);
    const DWORD second = bytes - first;
    // Refused before a record is taken, so a failed call leaves both lists unchanged.
    if (second != 0 && !audio2)
        return DSERR_INVALIDPARAM;
    // A copy the caller writes at leisure; the mixer keeps reading the real
    // memory until Unlock commits it. A record unlocked before is reused, so
    // a stream's refills allocate nothing.
    if (spareLocks.empty())
        spareLocks.emplace_back();
    // Splicing moves the list node itself, so the record and its staging memory are neither copied
    // nor moved.
    locks.splice(locks.end(), spareLocks, spareLocks.begin());
    PendingLock& held = locks.back();
    held.offset = offset;
    held.bytes1 = first;
    held.bytes2 = second;
    const uint8_t* memory = voice.memory->data();
    held.staging.assign(memory + offset, memory + offset + first);
    // Both parts lie end to end in one vector. The pointers are handed out only after this insert,
    // since it may reallocate.
    held.staging.insert(held.staging.end(), memory, memory + second);
    *audio1 = held.staging.data();
    *bytes1 = held.bytes1;
    if (audio2)
        *audio2 = held.bytes2 ? held.staging.data() + held.bytes1 : nullptr;
    if (bytes2)
        *bytes2 = held.bytes2;
    return DS_OK;
}

HRESULT SoundBufferObject::Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2)
{
    if (primary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    // The address given out by Lock identifies the record, so locks can be released in any order.
    auto it =
        std::find_if(locks.begin(), locks.end(), [&](const PendingLock& p) { return p.staging.data() == audio1; });
    // Smaller counts than were locked are allowed, and only that many bytes are committed. audio2
    // matters only when bytes2 is not zero. On failure the record stays open, so the caller can
    // unlock again with correct arguments.
    if (it == locks.end() || audio1 == nullptr || bytes1 > it->bytes1 || bytes2 > it->bytes2 ||
        (bytes2 != 0 && audio2 != it->staging.data() + it->bytes1)) {
        return DSERR_INVALIDPARAM;
    }
    // A buffer lost while locked keeps nothing of what was written.
    if (!voice.lost) {
        uint8_t* memory = voice.memory->data();
        // In the example of 1000 bytes locked from 900, 100 bytes go back to offset 900 and the
        // other 200 to the start.
        std::memcpy(memory + it->offset, it->staging.data(), bytes1);
        if (bytes2 != 0)
            std::memcpy(memory, it->staging.data() + it->bytes1, bytes2);
    }
    // From here the staging memory may serve the next Lock, so the caller's pointers must no
    // longer be used.
    spareLocks.splice(spareLocks.end(), locks, it);
    return DS_OK;
}

HRESULT SoundBufferObject::Play(DWORD, DWORD, DWORD playFlags)
{
    if (primary)
        return DS_OK; // the mix runs whenever a secondary buffer plays
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (voice.lost)
        return DSERR_BUFFERLOST;
    // On a playing buffer only the loop flag changes; the position stays.
    voice.looping = (playFlags & DSBPLAY_LOOPING) != 0;
    voice.playing = true;
    return DS_OK;
}

// Only the playing flag is cleared. The position stays, so a later Play goes on from there unless
// SetCurrentPosition moves it first.
HRESULT SoundBufferObject::Stop()
{
    if (primary)
        return DS_OK;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    voice.playing = false;
    return DS_OK;
}

HRESULT SoundBufferObject::SetCurrentPosition(DWORD position)
{
    if (primary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (position >= voice.memory->size())
        return DSERR_INVALIDPARAM;
    // The upper 32 bits hold the whole frame and the lower ones start at zero. Byte 10 with 4-byte
    // frames becomes frame 2, so playback starts at byte 8.
    voice.position = uint64_t(position / voice.format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT SoundBufferObject::SetVolume(LONG volume)
{
    if (!(flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    // The primary buffer's volume is the master volume of the mixer, not that of a single voice.
    if (primary)
        context->mixer.masterVolume = volume;
    else
        voice.volume = volume;
    return DS_OK;
}

HRESULT SoundBufferObject::SetFrequency(DWORD frequency)
{
    if (primary || !(flags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    // DSBFREQUENCY_ORIGINAL is 0 and means the buffer's own rate: a 22050 Hz buffer set to 44100
    // returns to 22050.
    voice.frequency = frequency == DSBFREQUENCY_ORIGINAL ? voice.format.nSamplesPerSec : frequency;
    return DS_OK;
}

HRESULT SoundBufferObject::Restore()
{
    const DirectSoundFaults& faults = CurrentDirectSoundFaults();
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (primary) {
        if (faults.restore != DS_OK)
            return faults.restore;
        context->mixer.primaryLost = false;
        return DS_OK;
    }
    // A buffer that is not lost returns before the fill below, which would wipe its samples. A
    // forced failure therefore reaches a secondary buffer only when it is lost.
    if (!voice.lost)
        return DS_OK;
    if (faults.restore != DS_OK)
        return faults.restore;
    // The memory comes back blank: the owner has to write it again.
    voice.lost = false;
    // Filled in place, so the size stays and duplicates sharing this memory are blanked too. The
    // buffer also stays stopped, since Lose cleared its playing flag.
    std::fill(voice.memory->begin(), voice.memory->end(), voice.format.wBitsPerSample == 8 ? 0x80 : 0);
    return DS_OK;
}

// Takes the whole snapshot under one lock so that its values belong together. For a primary buffer
// the fields about samples and playback keep their defaults.
SoundBufferInfo SoundBufferObject::Info()
{
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    SoundBufferInfo info;
    info.primary = primary;
    info.flags = flags;
    if (primary) {
        info.lost = context->mixer.primaryLost;
        info.volume = context->mixer.masterVolume;
        info.format = context->primaryFormat;
        info.frequency = info.format.nSamplesPerSec;
        return info;
    }
    info.size = DWORD(voice.memory->size());
    info.position = voice.BytePosition();
    info.playing = voice.playing;
    info.looping = voice.looping;
    info.lost = voice.lost;
    info.volume = voice.volume;
    info.frequency = voice.frequency;
    info.format = voice.format;
    std::copy(voice.position3D, voice.position3D + 3, info.position3D);
    info.gain = context->mixer.VoiceGain(voice);
    // This points at the live samples, not at a copy, so later writes show through it.
    info.memory = voice.memory->data();
    return info;
}

// Marks the buffer lost as if the device had taken its memory. Locks still open stay valid for
// Unlock, which then discards their data. Duplicates have their own flag and are not affected.
void SoundBufferObject::Lose()
{
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    if (primary) {
        context->mixer.primaryLost = true;
        return;
    }
    voice.lost = true;
    voice.playing = false;
}

Buffer3DObject::Buffer3DObject(SoundBufferObject* buffer) : buffer(buffer)
{
    // The reference keeps the voice alive even if the caller releases the sound buffer first.
    buffer->AddRef();
}

Buffer3DObject::~Buffer3DObject()
{
    buffer->Release();
}

HRESULT Buffer3DObject::QueryInterface(REFIID iid, void** out)
{
    // Forwarded to the sound buffer, so asking for the 3-D interface again gives a new object, not
    // this one.
    return buffer->QueryInterface(iid, out);
}

HRESULT Buffer3DObject::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(buffer->Context().mixer.GetMutex());
    MixVoice& voice = buffer->Voice();
    // A deferred position waits in its own array and leaves the current one untouched; a second
    // deferred call replaces the first.
    float* target = apply == DS3D_DEFERRED ? voice.deferred3D : voice.position3D;
    target[0] = x;
    target[1] = y;
    target[2] = z;
    // A separate flag is needed because 0, 0, 0 is a valid position and cannot stand for nothing
    // pending.
    if (apply == DS3D_DEFERRED)
        voice.hasDeferred3D = true;
    return DS_OK;
}

} // namespace Platform
