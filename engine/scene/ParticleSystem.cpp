/*
 * Simulates particles by pairing each live slot with one sprite of a sprite group sized to
 * maxParticles. Each constructor settles the parameters first, then obtains the group, then calls
 * ResetState, since both depend on the particle limit. Update advances the emission cycle, turns
 * the keyed rate into births through StartParticle, and hands over to MoveParticles, which ages,
 * moves and recolours. A birth takes a slot from freeSlots and adds a sprite; a death removes the
 * sprite and gives the slot back.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/SpriteGroup.h"
#include "engine/scene/SpriteGroupManager.h"

namespace KestrelEngine {

namespace {

// More slots than this is refused: each is a sprite of 4
// vertices and 6 indices.
constexpr uint32_t MAX_PARTICLES = 100000;

// Key step k (0..4), the blend t toward the next key and the next key for a
// fraction f of a cycle or a life; anything outside [0, 1) is held inside.
void KeyStep(float f, int& k, float& t, int& next)
{
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(f >= 0.0f))
        f = 0.0f;
    // Six keys leave five steps. A fraction of 0.5 scales to 2.5, giving key 2, blend 0.5 and next
    // key 3. The cap keeps the key at 4 for 1 and above, where the blend is set to 1 so that the
    // result is exactly the last key.
    const float scaled = std::min(f * 5.0f, 4.99999f);
    k = std::min(static_cast<int>(scaled), 4);
    t = f >= 1.0f ? 1.0f : scaled - static_cast<float>(k);
    next = k + 1 >= PARTICLE_KEY_COUNT ? 0 : k + 1;
}

// The visitor for VisitParticleFields; the overload follows the type of each field, so changing a
// field's type changes how many bytes are read.
struct FieldReader {
    FileBinary& file;
    void operator()(bool& v)
    {
        // Read as a byte first, because a bool holding anything but 0 or 1 is undefined behaviour;
        // every nonzero byte counts as true.
        uint8_t b;
        file.Read(&b, 1);
        v = b != 0;
    }
    void operator()(uint32_t& v) { file.Read(&v, 4); }
    void operator()(int32_t& v) { file.Read(&v, 4); }
    void operator()(float& v) { file.Read(&v, 4); }
};

} // namespace

ParticleSystem::ParticleSystem(MessageManager* log_, FileManager* files_, TimerManager* timers_,
                               ShaderManager* shaders_, SpriteGroupManager* spriteGroups_, Camera* camera)
    : log(log_), files(files_), timers(timers_), shaders(shaders_), spriteGroups(spriteGroups_), name("self_made"),
      spriteGroup(nullptr)
{
    box.Set(boxMin, boxMax);
    // The descriptor ends with this constructor, so the group must not hold on to its address.
    const ShaderDescriptor descriptor(0);
    spriteGroup = spriteGroups->CreateSpriteGroup(maxParticles, &descriptor, camera);
    ResetState();
}

ParticleSystem::ParticleSystem(MessageManager* log_, FileManager* files_, TimerManager* timers_,
                               ShaderManager* shaders_, SpriteGroupManager* spriteGroups_, const std::string& fileName,
                               Camera* camera)
    : log(log_), files(files_), timers(timers_), shaders(shaders_), spriteGroups(spriteGroups_), name(fileName),
      spriteGroup(nullptr)
{
    // Runs before any group is created. The destructor does not run when a constructor throws, so
    // a group made earlier would have nobody to destroy it.
    try {
        ReadFile(fileName);
    } catch (const FileError& error) {
        if (log)
            log->LogError(error.GetText());
        throw Error(error.GetText());
    }
    std::string shaderName = fileName;
    ChangeExtension(shaderName, "srf");
    std::unique_ptr<ShaderDescriptor> descriptor;
    // The shader file beside the particle file is optional: if it cannot be loaded, the system
    // uses the same descriptor as the default one.
    try {
        descriptor = std::make_unique<ShaderDescriptor>(log, files, shaderName);
    } catch (const Error&) {
        descriptor = std::make_unique<ShaderDescriptor>(0);
    }
    spriteGroup = spriteGroups->CreateSpriteGroup(maxParticles, descriptor.get(), camera);
    ResetState();
}

// Copies the parameters, the box and the name but no running state: the copy starts at the origin,
// not emitting, with no particles and an empty points list.
ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : ParticleParameters(source), box(source.box), log(source.log), files(source.files), timers(source.timers),
      shaders(source.shaders), spriteGroups(source.spriteGroups), name(source.name), spriteGroup(nullptr)
{
    emitterShape = source.emitterShape;
    spriteGroup = spriteGroups->CloneSpriteGroup(*source.spriteGroup, false);
    ResetState();
}

ParticleSystem::~ParticleSystem()
{
    spriteGroups->DestroySpriteGroup(spriteGroup);
}

// Leaves the sprite group alone, so calling it while particles live would strand their sprites.
void ParticleSystem::ResetState()
{
    particles.assign(maxParticles, Particle());
    freeSlots.clear();
    freeSlots.reserve(maxParticles);
    // Pushed in descending order so that the lowest slot is on top: for three particles the stack
    // is 2, 1, 0 and the first birth takes slot 0.
    for (uint32_t i = maxParticles; i > 0; --i)
        freeSlots.push_back(i - 1);
    cycleTime = 0.0f;
    loop = false;
    emitting = false;
    emissionAccumulator = 0.0f;
    liveCount = 0;
    // Matches no key, so the first key counts as newly entered when emission is not interpolated.
    lastKey = -1;
    position = Vector3();
    points.clear();
}

void ParticleSystem::ReadFile(const std::string& fileName)
{
    std::unique_ptr<FileBinary> file(files->Open(GetDataPath(fileName), false));
    const std::string badText = "Incorrect \"" + fileName + "\" file format";
    FileHeader header;
    ReadFileHeader(*file, header);
    if (!HeaderMagicIs(header, PARTICLE_FILE_MAGIC) || header.length != file->GetSize())
        throw FileError(badText);
    if (header.version != PARTICLE_FILE_VERSION_OLD && header.version != PARTICLE_FILE_VERSION)
        throw FileError("Incorrect \"" + fileName + "\" format version, current is " +
                        UnsignedToString(PARTICLE_FILE_VERSION));
    VisitParticleFields(static_cast<ParticleParameters&>(*this), header.version, FieldReader{*file});
    // The field walk skips the speed spreads for the old version, so they are set here.
    if (header.version == PARTICLE_FILE_VERSION_OLD)
        std::fill(std::begin(speedSpread), std::end(speedSpread), 0.0f);
    if (maxParticles == 0 || maxParticles > MAX_PARTICLES)
        throw FileError(badText);
    // The box is derived from the two corners and must be set again whenever they change, as here
    // after the read.
    box.Set(boxMin, boxMax);
}

bool ParticleSystem::IsVisible() const
{
    return spriteGroup->IsVisible();
}

void ParticleSystem::SetVisible(bool visible)
{
    spriteGroup->SetVisible(visible);
}

Color* ParticleSystem::GetColor()
{
    // Points into the sprite group, so writes take effect there and the pointer is good only as
    // long as the group.
    return &spriteGroup->colour;
}

void ParticleSystem::SetColor(const Color& colour_)
{
    spriteGroup->colour = colour_;
}

Model* ParticleSystem::GetModel() const
{
    return spriteGroup->GetModel();
}

// Needs a free slot, since back() on an empty vector is undefined; Update limits its births to the
// slots left.
void ParticleSystem::StartParticle(float centre, float spread)
{
    const uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    Particle& p = particles[slot];

    Vector3 start = position;
    // Shape 1 picks a point in the box relative to the position. Shape 2 picks one of the points
    // as it stands, without adding the position, or the origin if there are none. Other shapes
    // start at the position itself.
    if (emitterShape == 1) {
        start =
            position + Vector3(RandomFloat(box.worldMin.x, box.worldMax.x), RandomFloat(box.worldMin.y, box.worldMax.y),
                               RandomFloat(box.worldMin.z, box.worldMax.z));
    } else if (emitterShape == 2) {
        start = points.empty() ? Vector3() : points[RandomIndex(static_cast<uint32_t>(points.size()))];
    }
    p.free = false;
    p.sprite = static_cast<int32_t>(spriteGroup->AddSprite(start, size[0], colour[0]));
    p.life = RandomAround(centre, spread);
    p.age = 0.0f;
    p.direction = Vector3();
    for (int j = 0; j < PARTICLE_KEY_COUNT; ++j) {
        // A key whose centre and spread are both shorter than 0.05 gives no direction of its own
        // and repeats the previous key's. Key 0 has no predecessor, so it is always drawn.
        if (j > 0 && directionCentre[j].Length() < 0.05f && directionSpread[j].Length() < 0.05f) {
            p.directionKeys[j] = p.directionKeys[j - 1];
        } else {
            const float x = RandomAround(directionCentre[j].x, directionSpread[j].x);
            const float y = RandomAround(directionCentre[j].y, directionSpread[j].y);
            const float z = RandomAround(directionCentre[j].z, directionSpread[j].z);
            p.directionKeys[j] = Vector3(x, y, z);
        }
        p.directionKeys[j].SetLength(1.0f);
    }
    for (int j = 0; j < PARTICLE_KEY_COUNT; ++j)
        p.speedKeys[j] = RandomAround(speedCentre[j], speedSpread[j]);
    p.fallSpeed = 0.0f;
    p.speedFactor = 1.0f;
}

void ParticleSystem::MoveParticles(float dt)
{
    liveCount = 0;
    for (uint32_t slot = 0; slot < particles.size(); ++slot) {
        Particle& p = particles[slot];
        if (p.free)
            continue;
        p.age += dt;
        // A life of zero or less ends here, before the division below. The freed slot goes on top
        // of the stack and is the next to be reused.
        if (p.age >= p.life) {
            spriteGroup->RemoveSprite(static_cast<uint32_t>(p.sprite));
            p.free = true;
            freeSlots.push_back(slot);
            continue;
        }
        int k, next;
        float t;
        KeyStep(p.age / p.life, k, t, next);
        const float speed = (p.speedKeys[k] * (1.0f - t) + p.speedKeys[next] * t) * p.speedFactor;
        p.direction = p.directionKeys[k] * (1.0f - t) + p.directionKeys[next] * t;
        p.direction.SetLength(1.0f);
        Vector3 step = p.direction * (speed * 100.0f * dt);
        if (gravityOn) {
            // Fall speed builds up from frame to frame: with gravity 1 and dt 0.1 it reaches 0.1
            // after one step, which lowers z by 1.
            p.fallSpeed += gravity * dt;
            step.z -= p.fallSpeed * 100.0f * dt;
        }
        Sprite& sprite = spriteGroup->GetSprite(static_cast<uint32_t>(p.sprite));
        sprite.position += step;
        if (groundOn && sprite.position.z < groundHeight) {
            // Placed just above the plane, so the strict test does not count the same contact
            // again.
            sprite.position.z = groundHeight + 0.001f;
            p.fallSpeed = 0.0f;
            // With the defaults, bounce 0.9 and minimum 0.4, the factor is about 0.43 after eight
            // bounces and 0.39 after the ninth, which stops the particle. If killWhenSlow is set,
            // its age is pushed past its life, so it is removed on the next call and still counts
            // as live in this one.
            p.speedFactor *= bounce;
            if (p.speedFactor < minSpeedFactor) {
                p.speedFactor = 0.0f;
                if (killWhenSlow)
                    p.age = p.life + 0.0001f;
            }
            // The step is mirrored upwards and replaces every direction key; otherwise the next
            // blend would steer the particle back into the ground.
            Vector3 bounced(step.x, step.y, std::fabs(step.z));
            bounced.SetLength(1.0f);
            p.direction = bounced;
            for (Vector3& key : p.directionKeys)
                key = bounced;
        }
        sprite.colour = colour[k] * (1.0f - t) + colour[next] * t;
        sprite.size = size[k] * (1.0f - t) + size[next] * t;
        ++liveCount;
    }
}

void ParticleSystem::Update()
{
    // A hidden system stands still: neither its cycle nor its particles age.
    if (!IsVisible())
        return;
    const float dt = timers ? timers->GetFrameTime() : 0.0f;

    if (emitting) {
        cycleTime += dt;
        if (loop) {
            // A looping cycle needs a length to wrap by.
            if (cycleLength > 0.0f && cycleLength <= cycleTime)
                cycleTime = std::fmod(cycleTime, cycleLength);
        } else if (cycleLength <= cycleTime) {
            // Only emission ends here; particles already in flight are still moved below until
            // their lives run out.
            cycleTime = 0.0f;
            lastKey = -1;
            emitting = false;
        }
    }

    if (emitting) {
        // A cycle without length stays at its first key.
        const float f = cycleLength > 0.0f ? cycleTime / cycleLength : 0.0f;
        int k, next;
        float t;
        KeyStep(f, k, t, next);
        float centre, spread;
        if (interpolateEmission) {
            // The rate is per unit of frame time and fractions carry over: at rate 10 and dt 0.016
            // each frame adds 0.16, so the first birth comes on the seventh frame.
            emissionAccumulator += (emissionRate[k] * (1.0f - t) + emissionRate[next] * t) * dt;
            centre = lifeCentre[k] * (1.0f - t) + lifeCentre[next] * t;
            spread = lifeSpread[k] * (1.0f - t) + lifeSpread[next] * t;
        } else {
            // Without interpolation the rate is a number of births made once on entering a key,
            // however long the key lasts.
            if (k != lastKey)
                emissionAccumulator += emissionRate[k];
            centre = lifeCentre[k];
            spread = lifeSpread[k];
        }
        const double whole = std::floor(static_cast<double>(emissionAccumulator));
        if (whole > 0.0) {
            // The whole part is taken off before the cap, so births that find no free slot are
            // dropped rather than saved up for later frames.
            emissionAccumulator = static_cast<float>(emissionAccumulator - whole);
            const double count = std::min<double>(whole, static_cast<double>(freeSlots.size()));
            for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
                StartParticle(centre, spread);
        }
        lastKey = k;
    }

    // Runs after the births, so new particles already age and move by dt in their first frame.
    MoveParticles(dt);
}

} // namespace KestrelEngine
