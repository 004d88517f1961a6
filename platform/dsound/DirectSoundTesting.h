// Test controls of the DirectSound stand-in: choose the null output, inject
// failing results and buffer loss, advance the mixer by hand and look at a
// buffer's inner state. The game never calls these.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsound/DirectSound.h"

namespace Platform {

enum class SoundOutputKind {
    Sdl,
    Null
};

// A non-zero code makes that call return it (and do nothing) until cleared.
struct DirectSoundFaults {
    HRESULT create = DS_OK;           // DirectSoundCreate
    HRESULT cooperativeLevel = DS_OK; // SetCooperativeLevel
    HRESULT createPrimary = DS_OK;    // CreateSoundBuffer of the primary buffer
    HRESULT setFormat = DS_OK;        // primary SetFormat
    HRESULT listener = DS_OK;         // QueryInterface for the 3-D listener
    HRESULT createSecondary = DS_OK;  // CreateSoundBuffer of a secondary buffer
    HRESULT duplicate = DS_OK;        // DuplicateSoundBuffer
    HRESULT buffer3D = DS_OK;         // QueryInterface for a 3-D buffer
    HRESULT lock = DS_OK;             // Lock of a secondary buffer
    HRESULT status = DS_OK;           // GetStatus of any buffer
    HRESULT commit = DS_OK;           // CommitDeferredSettings
    HRESULT restore = DS_OK;          // Restore of a lost buffer
};

// What DirectSoundCreate opens next: the SDL device (the default) or a null
// output that only moves when AdvanceSoundOutput is called.
void SetSoundOutputKind(SoundOutputKind kind);
SoundOutputKind GetSoundOutputKind();
void SetDirectSoundFaults(const DirectSoundFaults& faults);
void ClearDirectSoundFaults();

// Mixes the next frames of a null-output device and returns them as 16-bit
// stereo, interleaved left first. Empty for a device on the SDL output.
std::vector<int16_t> AdvanceSoundOutput(IDirectSound* device, DWORD frames);

// Loss as another application taking the device: every buffer, the primary
// included, stops and reports lost until restored.
void InjectSoundLoss(IDirectSound* device);
void InjectSoundLoss(IDirectSoundBuffer* buffer);

struct SoundBufferInfo {
    bool primary = false;
    DWORD flags = 0;
    DWORD size = 0;     // bytes
    DWORD position = 0; // play position in bytes
    bool playing = false;
    bool looping = false;
    bool lost = false;
    LONG volume = 0;     // hundredths of a decibel
    DWORD frequency = 0; // samples per second in use
    WAVEFORMATEX format;
    float position3D[3] = {0, 0, 0}; // applied, not deferred
    float gain = 0;                  // volume and distance together
    const void* memory = nullptr;    // shared between duplicates
};

SoundBufferInfo GetSoundBufferInfo(IDirectSoundBuffer* buffer);
// The applied listener position.
void GetListenerPosition(IDirectSound* device, float position[3]);
// Number of secondary buffers still alive on the device.
int GetSoundBufferCount(IDirectSound* device);

} // namespace Platform
