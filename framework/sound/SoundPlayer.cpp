/*
 * Plays music through numbered channels and effects through pools of ready voices, under one
 * volume for each kind. PlayMusic binds a track to a channel, the stop and pause calls find the
 * track through it, and Update advances the fades of all tracks, even of those a channel has let
 * go. Effects bypass channels: PlaySound picks a voice from the pool of its id. Without a sound
 * manager nothing is loaded or played, but both volumes are kept and clamped.
 */
#include "framework/sound/SoundPlayer.h"

#include <cmath>

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"

namespace GameFramework {

using namespace KestrelEngine;

SoundPlayer::SoundPlayer(Engine* engine, float defaultMusicVolume, float defaultSoundVolume)
    : SoundPlayer(engine, engine->GetConfig(), engine->GetSoundManager(), engine->GetTimerManager(), defaultMusicVolume,
                  defaultSoundVolume)
{ }

SoundPlayer::SoundPlayer(Engine* engine, Config* config, SoundManager* soundManager, TimerManager* timerManager,
                         float defaultMusicVolume, float defaultSoundVolume)
    : engine(engine), config(config), soundManager(soundManager), timerManager(timerManager)
{
    // The configuration gets the addresses of the two volume fields, so they must stay valid until
    // the destructor unregisters the variables.
    config->Register("g_music_volume", VariableType::Float, false, true, &musicVolume,
                     FloatToString(defaultMusicVolume, 6), false);
    config->Register("g_sound_volume", VariableType::Float, false, true, &soundVolume,
                     FloatToString(defaultSoundVolume, 6), false);
    SetMusicVolume(musicVolume);
    SetSoundVolume(soundVolume);
}

SoundPlayer::~SoundPlayer()
{
    if (soundManager) {
        for (SoundInstance* instance : effects) {
            soundManager->DestroySound(instance->voice);
            delete instance;
        }
    }
    effects.clear();
    // Tracks destroy their own voices through the sound manager, so it must outlive this player;
    // channels only borrow the tracks.
    for (MusicTrack* track : tracks)
        delete track;
    tracks.clear();
    channels.clear();
    config->Unregister("g_music_volume");
    config->Unregister("g_sound_volume");
}

void SoundPlayer::AddMusic(int32_t trackId, const std::string& fileName, bool loop)
{
    if (!soundManager)
        return;
    auto* track = new MusicTrack(engine, soundManager, timerManager, trackId, fileName, loop);
    track->SetMasterVolume(musicVolume);
    tracks.push_back(track);
}

void SoundPlayer::AddSound(int32_t soundId, const std::string& fileName, bool loop, int32_t count)
{
    if (!soundManager)
        return;
    // Each copy has its own voice, so with a count of 3 an effect can sound three times at once.
    for (int32_t i = 0; i < count; ++i) {
        auto* instance = new SoundInstance;
        instance->soundId = soundId;
        instance->fileName = fileName;
        instance->voice = soundManager->CreateSound(fileName);
        instance->loop = loop;
        instance->voice->SetLoop(loop);
        instance->voice->SetVolume(soundVolume);
        effects.push_back(instance);
    }
}

void SoundPlayer::ApplySoundVolume()
{
    SetSoundVolume(soundVolume);
}

MusicTrack* SoundPlayer::FindTrack(int32_t trackId) const
{
    for (MusicTrack* track : tracks)
        if (track->GetTrackId() == trackId)
            return track;
    return nullptr;
}

MusicTrack* SoundPlayer::GetChannelTrack(int32_t channel) const
{
    auto it = channels.find(channel);
    return it == channels.end() ? nullptr : it->second;
}

SoundState SoundPlayer::GetChannelState(int32_t channel) const
{
    MusicTrack* track = soundManager ? GetChannelTrack(channel) : nullptr;
    return track ? track->GetState() : SoundState::Stopped;
}

void SoundPlayer::PlayMusic(const MusicRequest& request)
{
    if (!soundManager)
        return;
    MusicTrack* track = FindTrack(request.trackId);
    if (!track)
        return;
    auto it = channels.find(request.channel);
    if (it != channels.end()) {
        if (it->second == track) {
            // Playing, even while fading out after a stop with fade: left alone.
            if (track->GetState() == SoundState::Playing)
                return;
        } else {
            // The replaced track loses this channel, so stop and pause calls on it no longer reach
            // the track; Update carries its fade down to the stop. At speed 1 a full level takes
            // about one unit of frame time.
            it->second->SetFade(FadeMode::OutThenStop, 1.0f);
            it->second = track;
        }
    } else {
        channels[request.channel] = track;
    }
    if (request.fadeIn) {
        // Level 0 comes before Play so that the start is silent, and SetFade comes after it
        // because Play clears the fade. A paused or stopped track already on its channel also gets
        // here and plays from that level.
        track->SetVolume(0.0f);
        track->Play();
        track->SetFade(FadeMode::In, request.fadeSpeed);
    } else {
        track->SetVolume(1.0f);
        track->Play();
    }
}

void SoundPlayer::StopChannel(int32_t channel, bool fade, float speed)
{
    if (!soundManager)
        return;
    MusicTrack* track = GetChannelTrack(channel);
    if (!track)
        return;
    switch (track->GetState()) {
    case SoundState::Paused: track->Stop(); break;
    case SoundState::Playing:
        if (fade)
            track->SetFade(FadeMode::OutThenStop, speed);
        else
            track->Stop();
        break;
    case SoundState::Stopped: break;
    }
}

void SoundPlayer::PauseChannel(int32_t channel, bool pause, bool fade, float speed)
{
    if (!soundManager)
        return;
    MusicTrack* track = GetChannelTrack(channel);
    if (!track)
        return;
    const SoundState state = track->GetState();
    if (pause && state == SoundState::Playing) {
        if (fade) {
            // An earlier stop wins over a pause: a fade towards a stop is left to finish, and a
            // pause without fade completes that stop at once. Otherwise a later resume could bring
            // back music that was told to stop.
            if (track->GetFadeMode() != FadeMode::OutThenStop)
                track->SetFade(FadeMode::OutThenPause, speed);
        } else if (track->GetFadeMode() == FadeMode::OutThenStop) {
            track->Stop();
        } else {
            track->Pause();
        }
    } else if (!pause && state == SoundState::Paused) {
        if (fade) {
            track->SetVolume(0.0f);
            track->Play();
            track->SetFade(FadeMode::In, speed);
        } else {
            track->SetVolume(1.0f);
            track->Play();
        }
    }
}

void SoundPlayer::StopAllMusic(bool fade, float speed)
{
    // StopChannel never adds or removes channels, so the loop may call it while walking the map.
    for (const auto& entry : channels)
        StopChannel(entry.first, fade, speed);
}

void SoundPlayer::PauseAllMusic(bool pause, bool fade, float speed)
{
    for (const auto& entry : channels)
        PauseChannel(entry.first, pause, fade, speed);
}

void SoundPlayer::PlaySound(int32_t soundId)
{
    if (!soundManager)
        return;
    const float now = timerManager->GetMainTimer()->GetTime();
    SoundInstance* chosen = nullptr;
    for (SoundInstance* instance : effects) {
        if (instance->soundId != soundId)
            continue;
        // One copy started less than MIN_REPEAT ago refuses the whole request, even if other
        // copies are idle, so a burst of requests does not stack up.
        if (std::fabs(now - instance->lastStart) < MIN_REPEAT)
            return; // started a moment ago
        // The oldest start, however long the game has run.
        if (!chosen || instance->lastStart < chosen->lastStart)
            chosen = instance;
    }
    if (!chosen)
        return;
    // With last starts at 5, 3 and 4 the copy from 3 is taken. A looping copy still playing is not
    // restarted, yet its start time is renewed.
    if (!(chosen->loop && chosen->voice->GetState() == SoundState::Playing))
        soundManager->Play(chosen->voice, false);
    chosen->lastStart = now;
}

void SoundPlayer::StopSound(int32_t soundId)
{
    if (!soundManager)
        return;
    for (SoundInstance* instance : effects)
        if (instance->soundId == soundId)
            soundManager->Stop(instance->voice, false);
}

SoundState SoundPlayer::GetSoundState(int32_t soundId) const
{
    if (!soundManager)
        return SoundState::Stopped;
    for (SoundInstance* instance : effects)
        if (instance->soundId == soundId)
            return instance->voice->GetState();
    return SoundState::Stopped;
}

// 1.7 becomes 1 and -0.2 becomes 0; values in between pass unchanged.
float SoundPlayer::Clamp(float volume)
{
    // Not a number fails both tests and ends at 1.
    if (!(volume < 1.0f))
        volume = 1.0f;
    if (!(volume > 0.0f))
        volume = 0.0f;
    return volume;
}

void SoundPlayer::SetMusicVolume(float volume)
{
    // Stored even when silent: the profiles read the volumes back.
    musicVolume = Clamp(volume);
    for (MusicTrack* track : tracks)
        track->SetMasterVolume(musicVolume);
}

bool SoundPlayer::IsMusicVoice(Sound* voice) const
{
    for (MusicTrack* track : tracks)
        if (track->GetVoice() == voice)
            return true;
    return false;
}

void SoundPlayer::SetSoundVolume(float volume)
{
    soundVolume = Clamp(volume);
    if (!soundManager)
        return; // kept for the profiles; there is no voice to apply it to
    // The walk covers the manager's voices, not only this player's effects, so music voices must
    // be skipped or they would lose their level times master.
    const int32_t count = soundManager->GetSoundCount();
    for (int32_t i = 0; i < count; ++i) {
        Sound* voice = soundManager->GetSound(i);
        if (!IsMusicVoice(voice))
            voice->SetVolume(soundVolume);
    }
}

float SoundPlayer::ReadDefaultMusicVolume() const
{
    // Reads the registered default text, not the current volume; SetMusicVolume clamps the number
    // when it is applied.
    return StringToFloat(config->GetDefault("g_music_volume"));
}

float SoundPlayer::ReadDefaultSoundVolume() const
{
    return StringToFloat(config->GetDefault("g_sound_volume"));
}

void SoundPlayer::Update()
{
    if (!soundManager)
        return;
    for (MusicTrack* track : tracks)
        track->Update();
    // Applied again on each update, so a value written straight into the registered fields is
    // clamped and reaches the voices, including voices created elsewhere.
    SetSoundVolume(soundVolume);
    SetMusicVolume(musicVolume);
}

} // namespace GameFramework
