/*
 * Stores the shared services and the listener's state; the setters here only record values, and
 * Refresh does nothing.
 */
#include "engine/sound/SoundSystem.h"

namespace KestrelEngine {

SoundSystem::SoundSystem(MessageManager* log, FileManager* files, Config* config)
    : log(log), files(files), config(config)
{ }

SoundSystem::~SoundSystem() = default;

void SoundSystem::Refresh()
{ }

void SoundSystem::SetListenerPosition(const Vector3& position)
{
    listenerPosition = position;
}

void SoundSystem::SetListenerOrientation(const Vector3& front, const Vector3& top)
{
    listenerFront = front;
    listenerTop = top;
}

void SoundSystem::ResetListener()
{
    // Back to the origin, with negative z as front and positive y as top.
    SetListenerPosition(Vector3(0.0f, 0.0f, 0.0f));
    SetListenerOrientation(Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f));
}

} // namespace KestrelEngine
