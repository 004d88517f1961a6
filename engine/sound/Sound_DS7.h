// The DirectSound voice: plays, pauses and stops its buffer, restarts a
// stream lost to another application and notices when a sound has ended.
#pragma once

#include "engine/sound/Sound.h"

namespace KestrelEngine {

class SoundBuffer_DS7;
class SoundSystem_DS7;

class Sound_DS7 : public Sound {
public:
    Sound_DS7(MessageManager* log, SoundSystem_DS7* system, SoundBufferManager* bufferManager, const std::string& name);
    Sound_DS7(const Sound_DS7& source);

    void Update() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void SetLoop(bool loop) override;
    void SetVolume(float volume) override;
    void SetTempo(float tempo) override;
    void SetPosition(const Vector3& position) override;
    SoundState GetState() override { return state; }

    SoundBuffer_DS7* GetDeviceBuffer() const { return buffer7; }

private:
    SoundSystem_DS7* system;
    SoundBuffer_DS7* buffer7;
    SoundState state = SoundState::Stopped;
};

} // namespace KestrelEngine
