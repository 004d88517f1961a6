/*
 * Plays one music voice and ramps its level over time. Update moves the level by the frame time
 * and ends in SetVolume, where level and master are multiplied for the voice. With no voice,
 * levels are still stored, but Update does nothing and the state reads as stopped.
 */
#include "framework/sound/MusicTrack.h"

#include "engine/core/TimerManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"

namespace GameFramework {

using namespace KestrelEngine;

MusicTrack::MusicTrack(Engine* /*engine*/, SoundManager* soundManager, TimerManager* timerManager, int32_t trackId,
                       const std::string& fileName, bool loop)
    : soundManager(soundManager), timerManager(timerManager), trackId(trackId)
{
    if (!soundManager)
        return;
    voice = soundManager->CreateSound(fileName);
    volume = voice->GetVolume();
    voice->SetLoop(loop);
}

MusicTrack::~MusicTrack()
{
    if (soundManager && voice)
        soundManager->DestroySound(voice);
}

void MusicTrack::SetVolume(float newVolume)
{
    volume = newVolume;
    // A level of 0.5 under a master of 0.4 plays at 0.2, and the level itself stays 0.5, so a
    // master change does not disturb a fade.
    if (voice)
        voice->SetVolume(volume * masterVolume);
}

void MusicTrack::SetMasterVolume(float master)
{
    masterVolume = master;
    SetVolume(volume);
}

void MusicTrack::SetFade(FadeMode mode, float speed)
{
    fadeMode = mode;
    fadeSpeed = speed;
}

void MusicTrack::Play()
{
    // Clears any fade, so a caller that wants a fade-in calls SetFade after Play, not before.
    fadeMode = FadeMode::None;
    if (voice)
        soundManager->Play(voice, true);
}

void MusicTrack::Pause()
{
    if (voice)
        soundManager->Pause(voice, true);
}

void MusicTrack::Stop()
{
    if (voice)
        soundManager->Stop(voice, true);
}

SoundState MusicTrack::GetState() const
{
    return voice ? voice->GetState() : SoundState::Stopped;
}

void MusicTrack::Update()
{
    if (!voice)
        return;
    const float dt = timerManager->GetFrameTime();
    switch (fadeMode) {
    case FadeMode::In:
        volume += dt * fadeSpeed;
        if (volume >= 1.0f) {
            volume = 1.0f;
            fadeMode = FadeMode::None;
        }
        break;
    case FadeMode::Out:
    case FadeMode::OutThenPause:
    case FadeMode::OutThenStop:
        volume -= dt * fadeSpeed;
        // From level 0.1, a step of 0.25 gives -0.15: the stop or pause runs first, then the level
        // is set to 0.
        if (volume < 0.0f) {
            if (fadeMode == FadeMode::OutThenStop)
                Stop();
            else if (fadeMode == FadeMode::OutThenPause)
                Pause();
            volume = 0.0f;
            fadeMode = FadeMode::None;
        }
        break;
    case FadeMode::None: break;
    }
    SetVolume(volume);
}

} // namespace GameFramework
