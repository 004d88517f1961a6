// One music track of the player: its voice, its fade level and fade, and the
// player's music volume over it (the voice plays at level x master).
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {
class Engine;
class Sound;
class SoundManager;
class TimerManager;
enum class SoundState : int32_t;
} // namespace KestrelEngine

namespace GameFramework {

enum class FadeMode : int32_t {
    None = 0,
    In = 1,
    Out = 2,
    OutThenPause = 3,
    OutThenStop = 4
};

class MusicTrack {
public:
    // Without a sound manager (the silent game) the track has no voice.
    MusicTrack(KestrelEngine::Engine* engine, KestrelEngine::SoundManager* soundManager,
               KestrelEngine::TimerManager* timerManager, int32_t trackId, const std::string& fileName, bool loop);
    ~MusicTrack();

    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    void SetVolume(float volume);
    void SetMasterVolume(float master);
    void SetFade(FadeMode mode, float speed);
    void Play();
    void Pause();
    void Stop();
    KestrelEngine::SoundState GetState() const;
    // Advances the fade by the frame time.
    void Update();

    int32_t GetTrackId() const { return trackId; }
    KestrelEngine::Sound* GetVoice() const { return voice; }
    float GetVolume() const { return volume; }
    FadeMode GetFadeMode() const { return fadeMode; }

private:
    KestrelEngine::SoundManager* soundManager;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::Sound* voice = nullptr;
    int32_t trackId;
    float volume = 1.0f;
    float masterVolume = 1.0f;
    FadeMode fadeMode = FadeMode::None;
    float fadeSpeed = 0.0f;
};

} // namespace GameFramework
