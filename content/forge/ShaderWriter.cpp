/*
 * Serialises shader descriptions into one growing byte vector, low byte first. A header has to be
 * written before anything else, because the final step overwrites the first four bytes with the
 * total length. The field writers then append in call order, and finishing moves the buffer out,
 * which ends the sink's use.
 */
#include "content/forge/ShaderWriter.h"

#include <cstring>
#include <stdexcept>

#include "engine/core/FileBinary.h"
#include "engine/scene/SceneFileFormats.h"

namespace Forge {

void SceneBytes::U16(uint16_t v)
{
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void SceneBytes::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SceneBytes::F32(float v)
{
    // The bit pattern is copied through memcpy because reading a float through an integer pointer
    // is undefined behaviour.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void SceneBytes::Raw(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void SceneBytes::String(const std::string& text)
{
    // The check runs before anything is appended, so a throw leaves the sink as it was.
    if (text.size() > 255)
        throw std::invalid_argument("string longer than 255 bytes: " + text);
    U8(static_cast<uint8_t>(text.size()));
    Raw(text.data(), text.size());
}

void SceneBytes::Header(const std::string& magic, uint32_t version)
{
    U32(0);
    // Exactly five bytes are written: a short magic is padded with zeros and a long one is cut. A
    // wrong magic therefore never shifts the version, and 4 + 5 + 4 stays 13.
    for (size_t i = 0; i < 5; ++i)
        U8(i < magic.size() ? static_cast<uint8_t>(magic[i]) : 0);
    U32(version);
    static_assert(KestrelEngine::FILE_HEADER_SIZE == 13, "the shared header is 13 bytes");
}

std::vector<uint8_t> SceneBytes::Finish(int64_t lengthDelta)
{
    // The sum is signed so that a negative delta can understate the length: 100 bytes with a delta
    // of -4 store 96.
    const uint32_t length = static_cast<uint32_t>(static_cast<int64_t>(bytes.size()) + lengthDelta);
    for (int i = 0; i < 4 && static_cast<size_t>(i) < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    return std::move(bytes);
}

size_t ShaderStageRecordSize(const ShaderStageSpec& stage)
{
    // Flags and mode take 8 bytes, frame count and rate 8 more, columns and rows another 8. Mode 1
    // with a five-letter diffuse name and no opacity name gives 24 + 1 + 5 + 1 + 0 + 24 = 55. Keep
    // this in step with the stage loop in BuildShaderFile.
    const size_t fixed = stage.animationMode == 0 ? 8 : (stage.animationMode == 1 ? 24 : 16);
    return fixed + 1 + stage.diffuseName.size() + 1 + stage.opacityName.size() + 24;
}

std::vector<uint8_t> BuildShaderFile(const ShaderSpec& spec, const SceneFileOptions& options)
{
    SceneBytes out;
    out.Header(options.magic.empty() ? KestrelEngine::SHADER_FILE_MAGIC : options.magic, spec.version);
    out.U32(spec.flags);
    for (const float* colour : {spec.diffuse, spec.ambient, spec.specular, spec.emissive})
        for (int i = 0; i < 4; ++i)
            out.F32(colour[i]);
    out.F32(spec.power);
    out.F32(spec.specularIntensity);
    out.U32(spec.sourceBlend);
    out.U32(spec.destinationBlend);
    out.U32(static_cast<uint32_t>(spec.stages.size()));
    for (const ShaderStageSpec& stage : spec.stages) {
        out.U32(stage.flags);
        out.U32(stage.animationMode);
        if (stage.animationMode != 0) {
            out.U32(stage.frameCount);
            out.F32(stage.framesPerSecond);
        }
        if (stage.animationMode == 1) {
            out.U32(stage.columns);
            out.U32(stage.rows);
        }
        out.String(stage.diffuseName);
        out.String(stage.opacityName);
        out.U32(stage.addressU);
        out.U32(stage.addressV);
        out.F32(stage.scaleU);
        out.F32(stage.scaleV);
        out.F32(stage.offsetU);
        out.F32(stage.offsetV);
    }
    // Appended before Finish, which is what makes the stored length include these bytes.
    out.Raw(options.trailing.data(), options.trailing.size());
    return out.Finish(options.lengthDelta);
}

ShaderSpec SimpleShader(const std::string& diffuseName, const std::string& opacityName)
{
    ShaderSpec spec;
    if (!opacityName.empty()) {
        spec.flags = 1;
        spec.sourceBlend = 4;
        spec.destinationBlend = 5;
    }
    ShaderStageSpec stage;
    stage.diffuseName = diffuseName;
    // "32bit" is a marker, not an image: the blend settings above still apply, but an empty name
    // is stored.
    stage.opacityName = opacityName == "32bit" ? std::string() : opacityName;
    spec.stages.push_back(stage);
    return spec;
}

} // namespace Forge
