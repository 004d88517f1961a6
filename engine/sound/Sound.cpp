/*
 * Holds the settings common to all voices and ties each voice to one buffer, taken from the buffer
 * manager on construction and released on destruction.
 */
#include "engine/sound/Sound.h"

#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundBufferManager.h"

namespace KestrelEngine {

Sound::Sound(MessageManager* log, SoundBufferManager* bufferManager, const std::string& name)
    : log(log), bufferManager(bufferManager), name(name), buffer(bufferManager->GetBuffer(name))
{ }

Sound::Sound(const Sound& source)
    : log(source.log), bufferManager(source.bufferManager), name(source.name),
      buffer(source.bufferManager->GetBuffer(source.name)), loop(source.loop), volume(source.volume),
      tempo(source.tempo), position(source.position)
{ }

Sound::~Sound()
{
    // This deletes the buffer after the derived destructor has run, so a derived class must finish
    // with it there.
    bufferManager->ReleaseBuffer(buffer);
}

void Sound::Update()
{ }

void Sound::SetLoop(bool newLoop)
{
    loop = newLoop;
    // A streamed sound loops by rewinding its reader during refills, so the buffer has to know;
    // otherwise only the flag is kept.
    if (buffer->IsStreaming())
        buffer->SetLooping(newLoop);
}

void Sound::SetVolume(float newVolume)
{
    volume = newVolume;
}

void Sound::SetTempo(float newTempo)
{
    tempo = newTempo;
}

void Sound::SetPosition(const Vector3& newPosition)
{
    position = newPosition;
}

} // namespace KestrelEngine
