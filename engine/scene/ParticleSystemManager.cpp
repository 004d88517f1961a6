/*
 * Makes particle systems and keeps the managed ones in `systems`, which Update walks. Loading and
 * cloning register the new system there. The unmanaged makers only return theirs, so Update does
 * not reach it and DestroyParticleSystem will not delete it.
 */
#include "engine/scene/ParticleSystemManager.h"

#include "engine/core/Error.h"

namespace KestrelEngine {

ParticleSystemManager::ParticleSystemManager(MessageManager* log_, FileManager* files_, TimerManager* timers_,
                                             ShaderManager* shaders_, SpriteGroupManager* spriteGroups_)
    : log(log_), files(files_), timers(timers_), shaders(shaders_), spriteGroups(spriteGroups_)
{ }

ParticleSystemManager::~ParticleSystemManager() = default;

ParticleSystem* ParticleSystemManager::LoadParticleSystem(const std::string& fileName, Camera* camera)
{
    ParticleSystem* system = LoadParticleSystemUnmanaged(fileName, camera);
    systems.Add(system);
    return system;
}

ParticleSystem* ParticleSystemManager::LoadParticleSystemUnmanaged(const std::string& fileName, Camera* camera)
{
    // When the constructor throws, the new expression frees the memory itself, so nothing is left
    // to clean up before the default system is made.
    try {
        return new ParticleSystem(log, files, timers, shaders, spriteGroups, fileName, camera);
    } catch (const Error&) {
        // The system has logged its one line.
        return CreateParticleSystemUnmanaged(camera);
    }
}

ParticleSystem* ParticleSystemManager::CreateParticleSystemUnmanaged(Camera* camera)
{
    return new ParticleSystem(log, files, timers, shaders, spriteGroups, camera);
}

ParticleSystem* ParticleSystemManager::CloneParticleSystem(const ParticleSystem& source)
{
    ParticleSystem* system = new ParticleSystem(source);
    systems.Add(system);
    return system;
}

void ParticleSystemManager::DestroyParticleSystem(ParticleSystem* system)
{
    // Remove tells whether the system was held here, and only then is it deleted.
    if (system && systems.Remove(system))
        delete system;
}

void ParticleSystemManager::Update()
{
    // A slot can be empty, so the walk goes by slot count rather than by GetSystemCount and skips
    // the nulls.
    for (size_t i = 0; i < systems.GetSlotCount(); ++i)
        if (ParticleSystem* system = systems.GetSlot(i))
            system->Update();
}

} // namespace KestrelEngine
