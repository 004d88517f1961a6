/*
 * Sums the playing voices of a device into 16-bit stereo. Mix takes the mutex, asks VoiceGain for
 * each voice's factor and lets MixVoiceInto resample the voice into a float accumulator, which is
 * rounded and clamped at the end. The other SoundMixer methods take no lock and rely on the caller
 * or on Mix holding it. Voices are plain pointers owned elsewhere, so each has to be removed
 * before it is destroyed.
 */
#include "platform/dsound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

// One whole frame in 32.32 fixed point: the upper half of a position is the frame index, the lower
// half the fraction.
constexpr uint64_t ONE = uint64_t(1) << 32;

// One sample of a frame as a float in the 16-bit range.
inline float SampleAt(const uint8_t* bytes, const WAVEFORMATEX& format, DWORD frame, int channel)
{
    if (format.wBitsPerSample == 8) {
        uint8_t v = bytes[size_t(frame) * format.nBlockAlign + channel];
        // 8-bit samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        return float((int(v) - 128) * 256);
    }
    const uint8_t* p = bytes + size_t(frame) * format.nBlockAlign + channel * 2;
    // Put together byte by byte as little-endian, so neither the host's byte order nor alignment
    // matters.
    int16_t v = int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
    return float(v);
}

} // namespace

DWORD MixVoice::FrameCount() const
{
    if (!memory || format.nBlockAlign == 0)
        return 0;
    // Rounds down, so a partial frame at the end is not played: 10 bytes at 4 per frame are 2
    // frames.
    return DWORD(memory->size() / format.nBlockAlign);
}

DWORD MixVoice::BytePosition() const
{
    // The fraction is dropped, so the result lies on a frame boundary: 2.5 frames of 4 bytes give
    // 8.
    return DWORD(position >> 32) * format.nBlockAlign;
}

float AttenuationToGain(LONG volume)
{
    if (volume <= DSBVOLUME_MIN)
        return 0.0f;
    // A volume of 0 gives 1.0 and -2000, which is 20 dB down, gives 0.1.
    return float(std::pow(10.0, double(volume) / 2000.0));
}

void SoundMixer::AddVoice(MixVoice* voice)
{
    voices.push_back(voice);
}

void SoundMixer::RemoveVoice(MixVoice* voice)
{
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void SoundMixer::LoseAll()
{
    primaryLost = true;
    for (MixVoice* voice : voices) {
        voice->lost = true;
        // Playing is cleared as well, so clearing the lost flag alone does not make a voice sound
        // again.
        voice->playing = false;
    }
}

void SoundMixer::CommitDeferred()
{
    if (hasDeferredListener) {
        std::copy(deferredListener, deferredListener + 3, listener);
        hasDeferredListener = false;
    }
    if (hasDeferredOrientation) {
        std::copy(deferredFront, deferredFront + 3, front);
        std::copy(deferredTop, deferredTop + 3, top);
        hasDeferredOrientation = false;
    }
    for (MixVoice* voice : voices) {
        if (voice->hasDeferred3D) {
            std::copy(voice->deferred3D, voice->deferred3D + 3, voice->position3D);
            voice->hasDeferred3D = false;
        }
    }
}

float SoundMixer::VoiceGain(const MixVoice& voice) const
{
    float gain = AttenuationToGain(voice.volume) * AttenuationToGain(masterVolume);
    if (voice.flags & DSBCAPS_CTRL3D) {
        // Inverse distance beyond a minimum distance of one unit, the
        // device's default roll-off; direction plays no part here.
        double dx = voice.position3D[0] - listener[0];
        double dy = voice.position3D[1] - listener[1];
        double dz = voice.position3D[2] - listener[2];
        double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // At distance 4 the gain is a quarter; within one unit it stays full, which also keeps a
        // zero distance out of the division.
        if (distance > 1.0)
            gain = float(gain / distance);
    }
    return gain;
}

void SoundMixer::MixVoiceInto(MixVoice& voice, float* acc, DWORD frames, float gain)
{
    const DWORD count = voice.FrameCount();
    if (count == 0) {
        voice.playing = false;
        voice.position = 0;
        return;
    }
    const uint64_t end = uint64_t(count) << 32;
    // Source frames per output frame: 11025 Hz gives half a frame, so each is spread over two
    // outputs, and 44100 Hz gives two.
    const uint64_t step = (uint64_t(voice.frequency) << 32) / MIXER_RATE;
    const uint8_t* bytes = voice.memory->data();
    const WAVEFORMATEX& format = voice.format;
    const bool stereo = format.nChannels == 2;

    for (DWORD i = 0; i < frames; ++i) {
        // A silent voice skips the sampling but still advances below, so it is at the right place
        // when its volume comes back.
        if (gain != 0.0f) {
            DWORD frame = DWORD(voice.position >> 32);
            float t = float(voice.position & (ONE - 1)) / float(ONE);
            DWORD next = frame + 1;
            // Past the last frame a loop blends into its first one, while a one-shot repeats its
            // last frame instead of reading beyond the memory.
            if (next >= count)
                next = voice.looping ? 0 : frame;
            float left = SampleAt(bytes, format, frame, 0);
            float right = stereo ? SampleAt(bytes, format, frame, 1) : left;
            if (t != 0.0f) {
                float left2 = SampleAt(bytes, format, next, 0);
                float right2 = stereo ? SampleAt(bytes, format, next, 1) : left2;
                left += (left2 - left) * t;
                right += (right2 - right) * t;
            }
            acc[2 * i] += left * gain;
            acc[2 * i + 1] += right * gain;
        }
        voice.position += step;
        if (voice.position >= end) {
            if (voice.looping) {
                // The remainder keeps the overshoot, so loops do not drift, and it copes with a
                // step longer than the whole buffer.
                voice.position %= end;
            } else {
                // The end of a one-shot buffer stops it and rewinds it.
                voice.playing = false;
                voice.position = 0;
                return;
            }
        }
    }
}

void SoundMixer::Mix(int16_t* out, DWORD frames)
{
    std::lock_guard<std::mutex> lock(mutex);
    accumulator.assign(size_t(frames) * MIXER_CHANNELS, 0.0f);
    // With the primary lost the output is silence and no voice moves on.
    if (!primaryLost) {
        for (MixVoice* voice : voices) {
            if (!voice->playing || voice->lost)
                continue;
            MixVoiceInto(*voice, accumulator.data(), frames, VoiceGain(*voice));
        }
    }
    for (size_t i = 0; i < accumulator.size(); ++i) {
        float v = std::nearbyint(accumulator[i]);
        // Clamped only after all voices are summed: two at 20000 make 40000, which becomes 32767
        // instead of wrapping to a negative value.
        v = std::min(32767.0f, std::max(-32768.0f, v));
        out[i] = int16_t(v);
    }
}

} // namespace Platform
