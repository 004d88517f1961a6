// Writes "KEMLF" model files (static, key-framed and skinned; versions 201
// and 202; 16- or 32-bit indices by count) as the engine's model reader
// expects them, plus small meshes the sample data and the tests are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/forge/ShaderWriter.h"
#include "engine/core/Vector3.h"

namespace Forge {

using KestrelEngine::Vector3;

struct ModelVertex {
    float u = 0, v = 0;
    Vector3 normal;
    Vector3 position;
};

struct ModelInfluence {
    uint16_t bone = 0;
    float weight = 1;
    Vector3 normal;   // in the bone's space
    Vector3 position; // in the bone's space
};

struct ModelSkinVertex {
    float u = 0, v = 0;
    std::vector<ModelInfluence> influences;
};

struct ModelBone {
    uint8_t boundsFlag = 0;
    std::string name;
    Vector3 pivot; // written by version 202 only
    Vector3 boxMin{-0.5f, -0.5f, -0.5f};
    Vector3 boxMax{0.5f, 0.5f, 0.5f};
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
};

struct ModelPose {
    Vector3 position;
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    Vector3 scale{1, 1, 1};
};

struct ModelBox {
    Vector3 min;
    Vector3 max;
};

struct ModelSpec {
    uint32_t version = 202;
    uint32_t flags = 0x1; // 0x1 static, 0x2 key-framed, 0x4 skinned (first match wins)
    uint32_t frameCount = 1;
    float framesPerSecond = 0;
    std::vector<ModelBone> bones;
    std::vector<ModelPose> poses;      // frame after frame, bone after bone
    std::vector<uint32_t> indices;     // 16-bit when at most 65535 of them
    std::vector<ModelVertex> vertices; // static: once; key-framed: frame after frame
    std::vector<ModelSkinVertex> skin; // skinned
    std::vector<ModelBox> boxes;       // key-framed: one per frame; else one
    // For damaged fixtures: counts written instead of the real ones (-1 = real).
    int64_t indexCountOverride = -1;
    int64_t vertexCountOverride = -1;
    int64_t boneCountOverride = -1;
    int64_t frameCountOverride = -1;
};

// The vertex count the file states: skin records, or vertices per frame.
uint32_t ModelVertexCount(const ModelSpec& spec);
std::vector<uint8_t> BuildModelFile(const ModelSpec& spec, const SceneFileOptions& options = {});

// Appends an axis-aligned box as 24 vertices and 36 list indices (outward
// normals, counter-clockwise seen from outside).
void AppendBox(std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices, const Vector3& min,
               const Vector3& max);
// A static, list-indexed box model with its own box record, flagged like the
// engine's box (shown, group 1, Z test, lit, clockwise faces culled).
ModelSpec StaticBoxModel(const Vector3& min, const Vector3& max);
// A key-framed box whose size swings between frames (frame f scaled by
// 1 + 0.5 f / frameCount), with a box per frame.
ModelSpec KeyframedBoxModel(const Vector3& min, const Vector3& max, uint32_t frameCount, float framesPerSecond);

} // namespace Forge
