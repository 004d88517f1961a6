// Makes particle systems from files, from defaults or as copies of a
// template; owns and updates the managed ones. Loads never fail: a file that
// cannot be read gives a default system.
#pragma once

#include <string>

#include "engine/core/ObjectManager.h"
#include "engine/scene/ParticleSystem.h"

namespace KestrelEngine {

class ParticleSystemManager {
public:
    ParticleSystemManager(MessageManager* log, FileManager* files, TimerManager* timers, ShaderManager* shaders,
                          SpriteGroupManager* spriteGroups);
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;
    virtual ~ParticleSystemManager();

    ParticleSystem* LoadParticleSystem(const std::string& fileName, Camera* camera);
    ParticleSystem* LoadParticleSystemUnmanaged(const std::string& fileName, Camera* camera);
    ParticleSystem* CreateParticleSystemUnmanaged(Camera* camera);
    ParticleSystem* CloneParticleSystem(const ParticleSystem& source);
    // Null and systems this manager does not hold are left alone.
    void DestroyParticleSystem(ParticleSystem* system);
    void Update();

    uint32_t GetSystemCount() const { return systems.GetCount(); }

private:
    MessageManager* log;
    FileManager* files;
    TimerManager* timers;
    ShaderManager* shaders;
    SpriteGroupManager* spriteGroups;
    ObjectManager<ParticleSystem> systems;
};

} // namespace KestrelEngine
