// The fixed facts of the scene file formats (shader, model and particle
// files), shared by the engine's readers and the content writers so that
// both sides speak the same layout.
#pragma once

#include <cstdint>

namespace KestrelEngine {

constexpr const char* SHADER_FILE_MAGIC = "KESRF";
constexpr uint32_t SHADER_FILE_VERSION = 211;
// Header through the stage count.
constexpr uint32_t SHADER_FILE_HEADER_SIZE = 101;
constexpr uint32_t SHADER_MAX_STAGES = 2;
// A numbered stage loads one image per frame; more than this is a bad file.
constexpr uint32_t SHADER_MAX_NUMBERED_FRAMES = 1024;

constexpr const char* MODEL_FILE_MAGIC = "KEMLF";
constexpr uint32_t MODEL_FILE_VERSION_OLD = 201; // bone records without a pivot
constexpr uint32_t MODEL_FILE_VERSION = 202;
// u, v, normal, position: the order the file stores a vertex in.
constexpr uint32_t MODEL_VERTEX_RECORD_SIZE = 32;
// bone index, weight, normal, position.
constexpr uint32_t MODEL_INFLUENCE_RECORD_SIZE = 30;
constexpr uint32_t MODEL_MAX_INFLUENCES = 4;
constexpr uint32_t MODEL_POSE_FLOATS = 10; // position, rotation, scale
constexpr uint32_t MODEL_BOX_RECORD_SIZE = 24;

constexpr const char* PARTICLE_FILE_MAGIC = "KEPSF";
constexpr uint32_t PARTICLE_FILE_VERSION_OLD = 203; // no speed spreads
constexpr uint32_t PARTICLE_FILE_VERSION = 204;
constexpr uint32_t PARTICLE_FILE_SIZE_OLD = 429;
constexpr uint32_t PARTICLE_FILE_SIZE = 453;

// Model flag bits that decide what a model file holds.
constexpr uint32_t MODEL_FLAG_STATIC = 0x1;
constexpr uint32_t MODEL_FLAG_KEYFRAMED = 0x2;
constexpr uint32_t MODEL_FLAG_SKINNED = 0x4;

} // namespace KestrelEngine
