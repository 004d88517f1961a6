// Writes "KESRF" shader files field for field as the engine's shader reader
// expects them, and holds the little-endian byte sink that the scene writers
// (shaders, models, particles) share. Tests use the header options to build
// damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

// Appends little-endian values; Patch writes the total length at the front.
class SceneBytes {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F32(float v);
    void Raw(const void* data, size_t size);
    // One count byte and the bytes; throws std::invalid_argument past 255.
    void String(const std::string& text);
    // The 13-byte header with a zero length, fixed by Finish.
    void Header(const std::string& magic, uint32_t version);
    // Writes size + lengthDelta into the first four bytes and hands the bytes over.
    std::vector<uint8_t> Finish(int64_t lengthDelta = 0);

    std::vector<uint8_t> bytes;
};

// For damaged fixtures; an empty magic keeps the format's own.
struct SceneFileOptions {
    std::string magic;
    int64_t lengthDelta = 0;
    std::vector<uint8_t> trailing; // bytes after the data, counted in the length
};

struct ShaderStageSpec {
    uint32_t flags = 0;
    uint32_t animationMode = 0;
    uint32_t frameCount = 1;   // written when the mode is not 0
    float framesPerSecond = 0; // written when the mode is not 0
    uint32_t columns = 1;      // written for mode 1
    uint32_t rows = 1;         // written for mode 1
    std::string diffuseName;
    std::string opacityName;
    uint32_t addressU = 1;
    uint32_t addressV = 1;
    float scaleU = 1, scaleV = 1, offsetU = 0, offsetV = 0;
};

struct ShaderSpec {
    uint32_t version = 211;
    uint32_t flags = 0;
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float emissive[4] = {0, 0, 0, 1};
    float power = 0;
    float specularIntensity = 0;
    uint32_t sourceBlend = 0;
    uint32_t destinationBlend = 0;
    std::vector<ShaderStageSpec> stages; // any number: the reader refuses a third
};

// The stage record's length in bytes: 8, 24 (mode 1) or 16, plus the names, plus 24.
size_t ShaderStageRecordSize(const ShaderStageSpec& stage);
std::vector<uint8_t> BuildShaderFile(const ShaderSpec& spec, const SceneFileOptions& options = {});

// A one-stage shader on a diffuse image (and an opacity image or "32bit"),
// blended when an opacity name is given.
ShaderSpec SimpleShader(const std::string& diffuseName, const std::string& opacityName = "");

} // namespace Forge
