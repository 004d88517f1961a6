// Owns every voice under a small integer id and runs play, pause and stop at
// once or as requests queued until the frame's sound flush.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {

class FileManager;
class MessageManager;
class Sound;
class SoundBufferManager;
class SoundSystem;

struct SoundRequest {
    int32_t kind; // 0 play, 1 pause, 2 stop
    Sound* voice;
};

class SoundManager {
public:
    SoundManager(MessageManager* log, FileManager* files, SoundSystem* system);
    virtual ~SoundManager();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    Sound* CreateSound(const std::string& fileName);
    // Null, or a voice not in the pool, is ignored; queued requests for the
    // voice are dropped with it.
    void DestroySound(Sound* voice);

    void Play(Sound* voice, bool immediate);
    void Pause(Sound* voice, bool immediate);
    void Stop(Sound* voice, bool immediate);

    // With flush the queued requests run first, in order.
    void Update(bool flush);

    int32_t GetSoundCount() const { return int32_t(liveIds.size()); }
    Sound* GetSound(int32_t index) const;
    // The id a live voice is registered under, or -1.
    int32_t GetSoundId(Sound* voice) const;
    size_t GetRequestCount() const { return requests.size(); }
    SoundBufferManager* GetSoundBufferManager() const { return bufferManager; }

private:
    void DestroyAll();

    SoundSystem* system;
    SoundBufferManager* bufferManager;
    int32_t nextId = 0;
    std::vector<int32_t> freeIds; // top = back
    std::vector<int32_t> liveIds; // creation order
    std::vector<Sound*> voices;   // by id
    std::vector<SoundRequest*> requests;
};

} // namespace KestrelEngine
