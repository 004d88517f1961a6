// A sound buffer on a DirectSound secondary buffer: the device calls, the
// static upload and, for streams, the play-position estimate from a timer.
#pragma once

#include "engine/core/Vector3.h"
#include "engine/sound/SoundBuffer.h"
#include "platform/dsound/DirectSound.h"

namespace KestrelEngine {

class SoundSystem_DS7;
class Timer;
class TimerManager;

class SoundBuffer_DS7 : public SoundBuffer {
public:
    SoundBuffer_DS7(MessageManager* log, FileManager* files, TimerManager* timers, SoundSystem_DS7* system,
                    const std::string& name);
    // A duplicate playing the source's memory; only for static sources.
    explicit SoundBuffer_DS7(SoundBuffer_DS7* source);
    ~SoundBuffer_DS7() override;

    void Update() override;
    void Release() override;
    void CreateDeviceBuffer(SoundBuffer* source) override;
    void ReleaseDeviceBuffer() override;
    bool WriteBuffer(uint32_t index, const uint8_t* bytes, uint32_t count) override;
    void QueueBuffer(uint32_t index) override;
    void UnqueueProcessedBuffers(std::vector<uint32_t>* list) override;

    void Play(bool loop);
    void Pause();
    void Stop();
    bool IsPlaying();
    bool IsLost();
    bool Restore();
    void SetVolume(float volume);
    void SetTempo(float tempo);
    void SetPosition(const Vector3& position);

    Platform::IDirectSoundBuffer* GetDeviceBuffer() const { return buffer; }
    Platform::IDirectSound3DBuffer* GetDevice3DBuffer() const { return buffer3D; }
    uint32_t GetRingPosition() const { return ringPosition; }
    uint32_t GetPlayedBytes() const { return playedBytes; }
    bool IsEndReached() const { return endReached; }
    Timer* GetStreamTimer() const { return streamTimer; }

private:
    // The status flags; a failed query counts as none.
    Platform::DWORD Status(const char* label);

    TimerManager* timers;
    SoundSystem_DS7* system;
    Platform::IDirectSound* device;
    Platform::IDirectSoundBuffer* buffer = nullptr;
    Platform::IDirectSound3DBuffer* buffer3D = nullptr;
    uint32_t ringPosition = 0;
    uint32_t playedBytes = 0;
    bool endReached = false;
    Timer* streamTimer = nullptr;
};

} // namespace KestrelEngine
