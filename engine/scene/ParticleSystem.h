// An emitter of short-lived camera-facing sprites: particles born at a rate
// that follows six keys over an emission cycle, flying along keyed
// directions and speeds, falling, bouncing on a ground plane, changing colour
// and size over their lives. Drawn as the sprites of one sprite group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/ParticleParameters.h"

namespace KestrelEngine {

class Camera;
class FileManager;
class MessageManager;
class Model;
class ShaderManager;
class SpriteGroup;
class SpriteGroupManager;
class TimerManager;

struct Particle {
    bool free = true;
    int32_t sprite = 0;
    float life = 0.0f;
    float age = 0.0f;
    Vector3 direction;
    Vector3 directionKeys[PARTICLE_KEY_COUNT];
    float speedKeys[PARTICLE_KEY_COUNT] = {};
    float speedFactor = 1.0f;
    float fallSpeed = 0.0f;
};

// The file's parameters are public members (ParticleParameters), as are the
// fields owners drive: cycle time, loop, emitting, the accumulator, the last
// key, the live count, the position, the shape and the box.
class ParticleSystem : public ParticleParameters {
public:
    // The default ("self_made") system.
    ParticleSystem(MessageManager* log, FileManager* files, TimerManager* timers, ShaderManager* shaders,
                   SpriteGroupManager* spriteGroups, Camera* camera);
    // From a "KEPSF" file; logs once and raises Error when it cannot be read.
    ParticleSystem(MessageManager* log, FileManager* files, TimerManager* timers, ShaderManager* shaders,
                   SpriteGroupManager* spriteGroups, const std::string& fileName, Camera* camera);
    ParticleSystem(const ParticleSystem& source);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    virtual ~ParticleSystem();

    void SetPosition(const Vector3& value) { position = value; }
    bool IsVisible() const;
    void SetVisible(bool visible);
    Color* GetColor();
    void SetColor(const Color& colour);
    Model* GetModel() const;
    SpriteGroup* GetSpriteGroup() const { return spriteGroup; }
    const std::string& GetName() const { return name; }
    const std::vector<Particle>& GetParticles() const { return particles; }
    uint32_t GetFreeSlotCount() const { return static_cast<uint32_t>(freeSlots.size()); }

    // Called by the particle-system manager once a frame.
    void Update();

    float cycleTime;
    bool loop;
    bool emitting;
    float emissionAccumulator;
    int32_t liveCount;
    int32_t lastKey;
    Vector3 position;
    BoundingBox box;
    std::vector<Vector3> points;

private:
    void ResetState();
    void ReadFile(const std::string& fileName);
    void StartParticle(float lifeCentre, float lifeSpread);
    void MoveParticles(float dt);

    MessageManager* log;
    FileManager* files;
    TimerManager* timers;
    ShaderManager* shaders;
    SpriteGroupManager* spriteGroups;
    std::string name;
    SpriteGroup* spriteGroup;
    std::vector<uint32_t> freeSlots; // top is back()
    std::vector<Particle> particles;
};

} // namespace KestrelEngine
