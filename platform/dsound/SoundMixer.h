// The software mixer behind the DirectSound stand-in: the state of every
// buffer of one device and the mix of the playing ones into 22050 Hz 16-bit
// stereo, consuming each buffer in real time at its own frequency.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound/DirectSound.h"

namespace Platform {

constexpr DWORD MIXER_RATE = 22050;
constexpr int MIXER_CHANNELS = 2;

// One buffer as the mixer sees it. Fields are guarded by the mixer's mutex.
struct MixVoice {
    bool primary = false;
    DWORD flags = 0;
    WAVEFORMATEX format;
    // Duplicates share this; it outlives whichever buffer goes first.
    std::shared_ptr<std::vector<uint8_t>> memory;
    uint64_t position = 0; // in frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    bool lost = false;
    LONG volume = 0;
    DWORD frequency = 0;
    float position3D[3] = {0, 0, 0};
    float deferred3D[3] = {0, 0, 0};
    bool hasDeferred3D = false;

    DWORD FrameCount() const;
    DWORD BytePosition() const;
};

class SoundMixer {
public:
    SoundMixer() = default;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    std::mutex& GetMutex() { return mutex; }

    // Both under the caller's lock.
    void AddVoice(MixVoice* voice);
    void RemoveVoice(MixVoice* voice);
    const std::vector<MixVoice*>& GetVoices() const { return voices; }

    // Takes the lock itself: called from the audio thread or by a test.
    void Mix(int16_t* out, DWORD frames);

    // Under the caller's lock.
    float VoiceGain(const MixVoice& voice) const;
    void LoseAll();

    // Listener state, under the caller's lock.
    float listener[3] = {0, 0, 0};
    float deferredListener[3] = {0, 0, 0};
    bool hasDeferredListener = false;
    float front[3] = {0, 0, -1};
    float top[3] = {0, 1, 0};
    float deferredFront[3] = {0, 0, -1};
    float deferredTop[3] = {0, 1, 0};
    bool hasDeferredOrientation = false;

    void CommitDeferred();

    // The primary buffer's attenuation, applied to every voice.
    LONG masterVolume = 0;
    bool primaryLost = false;

private:
    void MixVoiceInto(MixVoice& voice, float* accumulator, DWORD frames, float gain);

    std::mutex mutex;
    std::vector<MixVoice*> voices;
    std::vector<float> accumulator;
};

// Hundredths of a decibel to a linear factor; DSBVOLUME_MIN and below is 0.
float AttenuationToGain(LONG volume);

} // namespace Platform
