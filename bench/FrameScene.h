// The representative frame's scene, shared by the engine frame benchmark and
// its plain OpenGL twin so both draw the same meshes, counts and places.
#pragma once

#include <cstdint>
#include <vector>

#include "content/forge/ModelWriter.h"

namespace FrameScene {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int GUI_WIDTH = 800; // the GUI's own screen, stretched over the back buffer
constexpr int GUI_HEIGHT = 600;
constexpr int MODEL_COUNT = 64;
constexpr int PARTICLE_SYSTEM_COUNT = 2;
constexpr std::uint32_t PARTICLES = 1000;
constexpr float PARTICLE_RATE = 2000;   // per second, so the pool is full within a second
constexpr float PARTICLE_LIFE = 10;     // seconds
constexpr float PARTICLE_SIZE = 0.1f;
constexpr float PARTICLE_SPEED = 100;   // units per second: speed 1, as the engine scales it
constexpr float CAMERA_Z = 30;
constexpr float LIGHT_DIRECTION[3] = {0.3f, -0.3f, -1};
constexpr int WARM_UP_FRAMES = 30;      // particles fill up, caches settle
constexpr int BUTTONS = 3;

inline float ModelX(int i) { return -14.0f + (i % 8) * 4.0f; }
inline float ModelY(int i) { return -10.0f + (i / 8) * 3.0f; }
inline float ParticleX(int i) { return i ? 8.0f : -8.0f; }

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

} // namespace FrameScene
