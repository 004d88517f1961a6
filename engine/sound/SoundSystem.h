// The engine's abstract sound device: factory of voices and sound buffers,
// holder of the 3-D listener, refreshed once per frame.
#pragma once

#include <string>

#include "engine/core/Vector3.h"

namespace KestrelEngine {

class Config;
class FileManager;
class MessageManager;
class Sound;
class SoundBuffer;
class SoundBufferManager;

class SoundSystem {
public:
    SoundSystem(MessageManager* log, FileManager* files, Config* config);
    virtual ~SoundSystem();

    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    virtual void Refresh();
    virtual Sound* CreateSound(const std::string& fileName) = 0;
    // The source must be non-null and come from the same kind of device, because the DirectSound
    // version downcasts it without a run-time check.
    virtual Sound* CloneSound(Sound* source) = 0;
    virtual SoundBuffer* CreateSoundBuffer(const std::string& fileName) = 0;
    virtual SoundBuffer* DuplicateSoundBuffer(SoundBuffer* source) = 0;
    virtual void SetListenerPosition(const Vector3& position);
    virtual void SetListenerOrientation(const Vector3& front, const Vector3& top);
    virtual void ResetListener();

    // Stores the pointer only, and it is null until then; set it before creating sounds, since the
    // DirectSound device hands its current value to a new voice.
    void SetSoundBufferManager(SoundBufferManager* manager) { bufferManager = manager; }
    SoundBufferManager* GetSoundBufferManager() const { return bufferManager; }

    const Vector3& GetListenerPosition() const { return listenerPosition; }
    const Vector3& GetListenerFront() const { return listenerFront; }
    const Vector3& GetListenerTop() const { return listenerTop; }
    // Tells whether 3-D is in effect, not whether it was asked for: the DirectSound constructor
    // clears the flag when it cannot get a listener.
    bool GetUse3D() const { return use3D; }

protected:
    MessageManager* log;
    FileManager* files;
    Config* config;
    SoundBufferManager* bufferManager = nullptr;
    Vector3 listenerPosition;
    Vector3 listenerFront;
    Vector3 listenerTop;
    bool use3D = false;
};

} // namespace KestrelEngine
