// The representative frame's scene, shared by the engine frame benchmarks,
// their plain OpenGL twin (the same meshes, counts and places) and the pixel
// test that draws it with the render-state caches on and off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/forge/ModelWriter.h"

namespace KestrelEngine {
class Engine;
class GUIWindow;
class ParticleSystem;
} // namespace KestrelEngine

namespace FrameScene {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int GUI_WIDTH = 800; // the GUI's own screen, stretched over the back buffer
constexpr int GUI_HEIGHT = 600;
constexpr int MODEL_COUNT = 64;
constexpr int PARTICLE_SYSTEM_COUNT = 2;
constexpr std::uint32_t PARTICLES = 1000; // per system
// Per second, per particle of the pool: a pool fills within half a second.
constexpr float PARTICLE_RATE_PER_SLOT = 2;
constexpr float PARTICLE_LIFE = 10; // seconds
constexpr float PARTICLE_SIZE = 0.1f;
constexpr float PARTICLE_SPEED = 100; // units per second: speed 1, as the engine scales it
constexpr float CAMERA_Z = 30;
constexpr float LIGHT_DIRECTION[3] = {0.3f, -0.3f, -1};
constexpr int WARM_UP_FRAMES = 30; // caches settle; the pools are filled on top
constexpr int BUTTONS = 3;

// Rows of eight models; beyond 64 the grid grows upwards and away.
inline float ModelX(int i)
{
    return -14.0f + (i % 8) * 4.0f;
}
inline float ModelY(int i)
{
    return -10.0f + ((i / 8) % 8) * 3.0f;
}
inline float ModelZ(int i)
{
    return -6.0f * float(i / 64);
}
inline float ParticleX(int i)
{
    return i ? 8.0f : -8.0f;
}

// 42 boxes in a row, 504 triangles, swinging over four key frames.
inline Forge::ModelSpec Mesh()
{
    Forge::ModelSpec spec = Forge::KeyframedBoxModel({-1, -1, -1}, {1, 1, 1}, 4, 4.0f);
    std::vector<Forge::ModelVertex> frames;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t f = 0; f < spec.frameCount; ++f) {
        std::vector<Forge::ModelVertex> vertices;
        indices.clear();
        const float s = 1.0f + 0.5f * f / spec.frameCount;
        for (int i = 0; i < 42; ++i) {
            const float x = -1.0f + i * (2.0f / 42.0f);
            Forge::AppendBox(vertices, indices, Forge::Vector3(x, -0.2f * s, -0.2f * s),
                             Forge::Vector3(x + 0.04f, 0.2f * s, 0.2f * s));
        }
        frames.insert(frames.end(), vertices.begin(), vertices.end());
    }
    spec.vertices = frames;
    spec.indices = indices;
    return spec;
}

// The scene's size: the representative frame is 64 models and two systems
// of 1000 particles; the scaling benchmarks vary both.
struct Size {
    int models = MODEL_COUNT;
    std::uint32_t particlesPerSystem = PARTICLES;
};

// The engine's side: its data tree under hostRoot/data, the scene built on an
// Engine over it, and one frame with the title queued.
void WriteData(const std::string& hostRoot, const Size& size = Size());

struct Scene {
    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::GUIWindow* panel = nullptr;
    std::vector<KestrelEngine::ParticleSystem*> systems;
    // Kept as a string, as screens keep their texts, so queuing it each frame
    // builds nothing.
    std::u16string title = u"SETTINGS";

    void Frame();
    // Live particles in every system.
    std::uint32_t Particles() const;
    // Frames until every pool is full (at most `limit` frames).
    void FillPools(int limit = 100000);
};

Scene Build(KestrelEngine::Engine& engine, const Size& size = Size());

} // namespace FrameScene
