/*
 * Plays one sound through its DirectSound buffer and keeps the buffer, the stream state of a
 * streaming sound and the voice's own state in step. Setters go through the base class first and
 * then pass the value to the buffer. Update has to be called regularly, since it restores a lost
 * buffer and moves an ended sound to Stopped.
 */
#include "engine/sound/Sound_DS7.h"

#include "engine/sound/SoundBuffer_DS7.h"

namespace KestrelEngine {

Sound_DS7::Sound_DS7(MessageManager* log, SoundSystem_DS7* system, SoundBufferManager* bufferManager,
                     const std::string& name)
    : Sound(log, bufferManager, name), system(system), buffer7(static_cast<SoundBuffer_DS7*>(buffer))
{
    SetVolume(volume);
    SetTempo(tempo);
    SetPosition(position);
}

// The play state is not copied, so a clone starts Stopped even when its source is playing.
Sound_DS7::Sound_DS7(const Sound_DS7& source)
    : Sound(source), system(source.system), buffer7(static_cast<SoundBuffer_DS7*>(buffer))
{
    SetVolume(volume);
    SetTempo(tempo);
    SetPosition(position);
}

bool Sound_DS7::Play()
{
    if (buffer7->IsPlaying()) {
        buffer7->Stop();
        if (buffer7->IsStreaming())
            buffer7->SetStreamState(StreamState::Stopped);
    }
    if (buffer7->IsStreaming())
        buffer7->SetStreamState(StreamState::Playing);
    buffer7->Play(loop);
    state = SoundState::Playing;
    return true;
}

void Sound_DS7::Pause()
{
    buffer7->Pause();
    // A stream paused before it ever started has no ring to resume: it stays
    // stopped, so the next Play rewinds and fills it.
    if (buffer7->IsStreaming() && buffer7->GetStreamState() != StreamState::Stopped)
        buffer7->SetStreamState(StreamState::Paused);
    state = SoundState::Paused;
}

void Sound_DS7::Stop()
{
    buffer7->Stop();
    if (buffer7->IsStreaming())
        buffer7->SetStreamState(StreamState::Stopped);
    state = SoundState::Stopped;
}

void Sound_DS7::Update()
{
    if (buffer7->IsLost()) {
        if (!buffer7->Restore())
            return; // tried again next frame
        if (buffer7->IsStreaming()) {
            // Saved because Stop overwrites state. A paused stream is played and paused again, so
            // that it is started afresh yet stays paused.
            const SoundState before = state;
            Stop();
            if (before == SoundState::Paused) {
                Play();
                Pause();
            } else if (before == SoundState::Playing) {
                Play();
            }
        }
    }
    // Tests the state as well, because a paused sound is not playing either and must not be taken
    // for an ended one.
    if (state == SoundState::Playing && !buffer7->IsPlaying())
        Stop();
}

void Sound_DS7::SetLoop(bool newLoop)
{
    Sound::SetLoop(newLoop);
    // Looping is an argument of the buffer's Play, so a playing non-streaming buffer is played
    // again to receive the new flag.
    if (!buffer7->IsStreaming() && buffer7->IsPlaying())
        buffer7->Play(loop);
}

void Sound_DS7::SetVolume(float newVolume)
{
    Sound::SetVolume(newVolume);
    buffer7->SetVolume(newVolume);
}

void Sound_DS7::SetTempo(float newTempo)
{
    Sound::SetTempo(newTempo);
    buffer7->SetTempo(newTempo);
}

void Sound_DS7::SetPosition(const Vector3& newPosition)
{
    Sound::SetPosition(newPosition);
    buffer7->SetPosition(newPosition);
}

} // namespace KestrelEngine
