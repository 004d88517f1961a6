// The parameter block of a particle system as a particle file stores it, with
// the one field walk that both the engine's reader and the content writer use,
// so the two can never disagree on order or size.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/SceneFileFormats.h"

namespace KestrelEngine {

constexpr int PARTICLE_KEY_COUNT = 6;

struct ParticleParameters {
    uint32_t maxParticles = 100;
    float cycleLength = 1.0f;
    bool gravityOn = true;
    float gravity = 1.0f;
    bool groundOn = true;
    float groundHeight = -1.0f;
    float bounce = 0.9f;
    bool killWhenSlow = true;
    float minSpeedFactor = 0.4f;
    bool interpolateEmission = true;
    float emissionRate[PARTICLE_KEY_COUNT] = {10, 10, 10, 10, 10, 10};
    float lifeCentre[PARTICLE_KEY_COUNT] = {1, 1, 1, 1, 1, 1};
    float lifeSpread[PARTICLE_KEY_COUNT] = {0, 0, 0, 0, 0, 0};
    Vector3 directionCentre[PARTICLE_KEY_COUNT];
    Vector3 directionSpread[PARTICLE_KEY_COUNT] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    Color colour[PARTICLE_KEY_COUNT] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    float size[PARTICLE_KEY_COUNT] = {1, 1, 1, 1, 1, 1};
    float speedCentre[PARTICLE_KEY_COUNT] = {1, 1, 1, 1, 1, 1};
    float speedSpread[PARTICLE_KEY_COUNT] = {0, 0, 0, 0, 0, 0};
    int32_t emitterShape = 0;
    Vector3 boxMin{-0.5f, -0.5f, -0.5f};
    Vector3 boxMax{0.5f, 0.5f, 0.5f};
};

// Calls visit(bool&), visit(uint32_t&), visit(int32_t&) or visit(float&) for
// every field after the 13-byte header, in file order. Version 203 has no
// speed spreads.
template <typename P, typename F>
void VisitParticleFields(P& p, uint32_t version, F&& visit)
{
    auto floats = [&](auto& array) {
        for (auto& value : array)
            visit(value);
    };
    auto vectors = [&](auto& array) {
        for (auto& v : array) {
            visit(v.x);
            visit(v.y);
            visit(v.z);
        }
    };
    visit(p.maxParticles);
    visit(p.cycleLength);
    visit(p.gravityOn);
    visit(p.gravity);
    visit(p.groundOn);
    visit(p.groundHeight);
    visit(p.bounce);
    visit(p.killWhenSlow);
    visit(p.minSpeedFactor);
    visit(p.interpolateEmission);
    floats(p.emissionRate);
    floats(p.lifeCentre);
    floats(p.lifeSpread);
    vectors(p.directionCentre);
    vectors(p.directionSpread);
    for (auto& c : p.colour) {
        visit(c.r);
        visit(c.g);
        visit(c.b);
        visit(c.a);
    }
    floats(p.size);
    floats(p.speedCentre);
    if (version != PARTICLE_FILE_VERSION_OLD)
        floats(p.speedSpread);
    visit(p.emitterShape);
    visit(p.boxMin.x);
    visit(p.boxMin.y);
    visit(p.boxMin.z);
    visit(p.boxMax.x);
    visit(p.boxMax.y);
    visit(p.boxMax.z);
}

} // namespace KestrelEngine
