// Small meshes for the game's generated models: surfaces of revolution,
// extruded outlines, boxes and flat GUI quads, and the key-framing that turns
// one mesh and a per-frame transform into an animated model. Triangles face
// outward (counter-clockwise seen from outside) as the forge box does.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/forge/ModelWriter.h"
#include "engine/core/Vector3.h"

namespace Datagen {

using KestrelEngine::Vector3;

// Scene models: shown, clockwise faces culled, group 1, Z test, lit, list.
constexpr uint32_t SCENE_MODEL_FLAGS = 0x422c8;
// Blended scene models (shadows): shown, clockwise faces culled, group 2 (drawn
// after every opaque model, farthest first), Z test without Z write, unlit,
// list. In group 1 a blob's clear corners would write depth before the cell
// under it is drawn and hide it, leaving a dark square.
constexpr uint32_t BLENDED_MODEL_FLAGS = 0xc2488;
// Models the game moves to group 2 itself (the item vanish models): their
// file names no group, since the loader ORs the game's flags onto the file's
// and a group-1 bit left in the file would win.
constexpr uint32_t UNGROUPED_MODEL_FLAGS = SCENE_MODEL_FLAGS & ~0x200u;
// GUI models: shown, list; the GUI sets its own drawing flags.
constexpr uint32_t GUI_MODEL_FLAGS = 0x40008;

struct Mesh {
    std::vector<Forge::ModelVertex> vertices;
    std::vector<uint32_t> indices;

    void Append(const Mesh& other);
    // Appends a triangle, turned so that it faces away from `inside`.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& inside);
    void Box(const Vector3& min, const Vector3& max);
    Vector3 Min() const;
    Vector3 Max() const;
};

// A closed surface around the z axis: ring r of `rings` + 1 from the bottom
// (t = 0) to the top (t = 1), `segments` + 1 columns around (the seam is
// doubled for the texture). shape(t, phi, radius, z) gives the point; the
// bottom and top rings should have radius 0. Normals are smoothed.
Mesh Revolve(int rings, int segments, const std::function<void(float t, float phi, float& radius, float& z)>& shape);

// An outline in the x-y plane (star-shaped around the origin, counter-
// clockwise) extruded from z0 to z1, with flat caps and walls.
Mesh Extrude(const std::vector<float>& xy, float z0, float z1);

// A flat quad facing +z in the rectangle, texture u along x and v along y.
Mesh Quad(float x0, float y0, float x1, float y1, float z = 0.0f, float u0 = 0, float v0 = 0, float u1 = 1,
          float v1 = 1);

// Smooth normals: faces averaged over vertices at the same place.
void SmoothNormals(Mesh& mesh);

// A rigid-or-scaled change of one frame: scale about `pivot`, turn about z
// by `yaw` and about x by `pitch`, then move by `move`.
struct FrameTransform {
    Vector3 pivot;
    Vector3 scale{1, 1, 1};
    float yaw = 0;
    float pitch = 0;
    Vector3 move;

    void Apply(Forge::ModelVertex& vertex) const;
};

Forge::ModelSpec StaticModel(const Mesh& mesh, uint32_t drawFlags);
// One key frame per entry of `frame(f, mesh)`: the callback edits a copy of
// the mesh for frame f (positions and normals), boxes follow.
Forge::ModelSpec KeyframedModel(const Mesh& mesh, uint32_t frameCount, float framesPerSecond, uint32_t drawFlags,
                                const std::function<void(uint32_t frame, Mesh& copy)>& frame);

} // namespace Datagen
