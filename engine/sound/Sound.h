// One voice: a playable instance of a sound file with its own loop flag,
// volume, tempo, 3-D position and play state, over a buffer from the pool.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Vector3.h"

namespace KestrelEngine {

class MessageManager;
class SoundBuffer;
class SoundBufferManager;

enum class SoundState : int32_t {
    Playing = 0,
    Paused = 1,
    Stopped = 2
};

class Sound {
public:
    Sound(MessageManager* log, SoundBufferManager* bufferManager, const std::string& name);
    // Same file, a new buffer from the pool, the source's settings.
    Sound(const Sound& source);
    virtual ~Sound();

    Sound& operator=(const Sound&) = delete;

    virtual void Update();
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SetLoop(bool loop);
    virtual void SetVolume(float volume);
    virtual void SetTempo(float tempo);
    virtual void SetPosition(const Vector3& position);
    virtual SoundState GetState() = 0;

    const std::string& GetName() const { return name; }
    SoundBuffer* GetBuffer() const { return buffer; }
    bool GetLoop() const { return loop; }
    float GetVolume() const { return volume; }
    float GetTempo() const { return tempo; }
    const Vector3& GetPosition() const { return position; }

protected:
    MessageManager* log;
    SoundBufferManager* bufferManager;
    std::string name;
    SoundBuffer* buffer;
    bool loop = false;
    float volume = 1.0f;
    float tempo = 1.0f;
    Vector3 position;
};

} // namespace KestrelEngine
