// The game's front to sound: music tracks on numbered channels with fades,
// effects with several voices each so quick repeats overlap, and the music
// and sound volumes as saved configuration variables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/sound/MusicTrack.h"

namespace KestrelEngine {
class Config;
class Engine;
class Sound;
class SoundManager;
class TimerManager;
} // namespace KestrelEngine

namespace GameFramework {

struct MusicRequest {
    int32_t channel = 0;
    int32_t trackId = 0;
    bool fadeIn = false;
    float fadeSpeed = 0.0f; // volume units per second
};

struct SoundInstance {
    int32_t soundId = 0;
    std::string fileName;
    KestrelEngine::Sound* voice = nullptr;
    bool loop = false;
    float lastStart = 0.0f; // seconds on the main timer
};

class SoundPlayer {
public:
    // Effects started again within this many seconds are not restarted.
    static constexpr float MIN_REPEAT = 0.02f;

    // The framework's form: the services are the engine's own.
    SoundPlayer(KestrelEngine::Engine* engine, float defaultMusicVolume, float defaultSoundVolume);

    // The services given one by one; a null sound manager is the silent game.
    SoundPlayer(KestrelEngine::Engine* engine, KestrelEngine::Config* config, KestrelEngine::SoundManager* soundManager,
                KestrelEngine::TimerManager* timerManager, float defaultMusicVolume, float defaultSoundVolume);
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void AddMusic(int32_t trackId, const std::string& fileName, bool loop);
    void AddSound(int32_t soundId, const std::string& fileName, bool loop, int32_t count);
    void ApplySoundVolume();

    void PlayMusic(const MusicRequest& request);
    void StopAllMusic(bool fade, float speed);
    void PauseAllMusic(bool pause, bool fade, float speed);
    void StopChannel(int32_t channel, bool fade, float speed);
    void PauseChannel(int32_t channel, bool pause, bool fade, float speed);
    MusicTrack* GetChannelTrack(int32_t channel) const;
    KestrelEngine::SoundState GetChannelState(int32_t channel) const;
    MusicTrack* FindTrack(int32_t trackId) const;

    void PlaySound(int32_t soundId);
    void StopSound(int32_t soundId);
    KestrelEngine::SoundState GetSoundState(int32_t soundId) const;

    float GetMusicVolume() const { return musicVolume; }
    float GetSoundVolume() const { return soundVolume; }
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    float ReadDefaultMusicVolume() const;
    float ReadDefaultSoundVolume() const;

    void Update();

    const std::vector<SoundInstance*>& GetSoundInstances() const { return effects; }
    const std::vector<MusicTrack*>& GetTracks() const { return tracks; }

private:
    static float Clamp(float volume);
    bool IsMusicVoice(KestrelEngine::Sound* voice) const;

    KestrelEngine::Engine* engine;
    KestrelEngine::Config* config;
    KestrelEngine::SoundManager* soundManager;
    KestrelEngine::TimerManager* timerManager;
    std::vector<SoundInstance*> effects;
    std::vector<MusicTrack*> tracks;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    std::map<int32_t, MusicTrack*> channels;
};

} // namespace GameFramework
