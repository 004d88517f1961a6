// How a surface is drawn, as a plain value: material colours, blending and up
// to two texture stages with addressing, transform and frame animation. Equal
// descriptors (by hash and Equals) share one device-side Shader. Whoever is
// handed a descriptor only reads it: `const ShaderDescriptor*` where null
// means the default look, `const ShaderDescriptor&` where one is required.
// Only the Make...ShaderDescriptor builders write through a reference.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/RenderStates.h"

namespace KestrelEngine {

class FileManager;
class MessageManager;

struct ShaderStage {
    // Stage flag bits.
    static constexpr uint32_t FLAG_MIPMAP = 0x1;
    static constexpr uint32_t FLAG_RANDOM_START = 0x2;
    static constexpr uint32_t FLAG_NO_TEXTURES = 0x4;
    // Animation modes.
    static constexpr uint32_t ANIMATION_NONE = 0;
    static constexpr uint32_t ANIMATION_SHEET = 1;
    static constexpr uint32_t ANIMATION_NUMBERED_DIFFUSE = 2;
    static constexpr uint32_t ANIMATION_NUMBERED_OPACITY = 3;
    static constexpr uint32_t ANIMATION_NUMBERED_BOTH = 4;

    uint32_t flags = 0;
    uint32_t animationMode = 0;
    uint32_t columns = 1;
    uint32_t rows = 1;
    uint32_t frameCount = 0;
    float framesPerSecond = 0.0f;
    std::string diffuseName;
    std::string opacityName;
    TextureAddress addressU = TextureAddress::Wrap;
    TextureAddress addressV = TextureAddress::Wrap;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    uint32_t frameIndex = 0;

    bool IsNumbered() const { return animationMode >= 2 && animationMode <= 4; }
};

class ShaderDescriptor {
public:
    static constexpr uint32_t FLAG_ALPHA_BLEND = 0x1;

    explicit ShaderDescriptor(uint32_t flags = 0);
    ShaderDescriptor(const ShaderDescriptor& other);
    ShaderDescriptor& operator=(const ShaderDescriptor& other);
    // One stage from its parameters; "32bit" (any case) as opacity name turns
    // blending on without an opacity image.
    ShaderDescriptor(bool mipMapping, uint32_t animationMode, uint32_t columns, uint32_t rows, uint32_t frameCount,
                     float framesPerSecond, const std::string& diffuseName, const std::string& opacityName, bool clamp);
    // One unanimated stage, none when the diffuse name is empty.
    ShaderDescriptor(bool mipMapping, const std::string& diffuseName, const std::string& opacityName, bool clamp);
    // From a "KESRF" file; logs and raises Error on a bad file.
    ShaderDescriptor(MessageManager* log, FileManager* files, const std::string& fileName);
    virtual ~ShaderDescriptor();

    void SetDiffuseColor(const Color& color) { diffuseColor = color; }
    void SetAmbientColor(const Color& color) { ambientColor = color; }
    void SetSpecularColor(const Color& color) { specularColor = color; }
    void SetEmissiveColor(const Color& color) { emissiveColor = color; }
    void SetPower(float value) { power = value; }
    void SetSpecularIntensity(float value) { specularIntensity = value; }
    // ORs the bits in; nothing clears them.
    void SetFlags(uint32_t bits) { flags |= bits; }
    // 0 the source factor, 1 the destination factor.
    void SetBlendFactor(uint32_t index, BlendFactor factor);

    // Raises FatalError when two stages exist already.
    uint32_t AddStage(uint32_t stageFlags, uint32_t animationMode, uint32_t columns, uint32_t rows, uint32_t frameCount,
                      float framesPerSecond, const std::string& diffuseName, const std::string& opacityName,
                      TextureAddress address);
    uint32_t AddSimpleStage(uint32_t stageFlags, const std::string& diffuseName, const std::string& opacityName,
                            TextureAddress address);

    void UpdateHash();
    bool Equals(const ShaderDescriptor& other) const;

    uint32_t GetFlags() const { return flags; }
    bool IsAlphaBlended() const { return (flags & FLAG_ALPHA_BLEND) != 0; }
    const Color& GetDiffuseColor() const { return diffuseColor; }
    const Color& GetAmbientColor() const { return ambientColor; }
    const Color& GetSpecularColor() const { return specularColor; }
    const Color& GetEmissiveColor() const { return emissiveColor; }
    float GetPower() const { return power; }
    float GetSpecularIntensity() const { return specularIntensity; }
    BlendFactor GetSourceBlend() const { return sourceBlend; }
    BlendFactor GetDestinationBlend() const { return destinationBlend; }
    uint32_t GetStageCount() const { return stageCount; }
    const ShaderStage& GetStage(uint32_t index) const { return stages[index]; }
    // Per-use fields (addressing, transform, frame index) may be edited; the
    // names must stay, the hash and the sharing depend on them.
    ShaderStage& GetStage(uint32_t index) { return stages[index]; }
    uint32_t GetHash() const { return hash; }

protected:
    uint32_t flags;
    Color diffuseColor;
    Color ambientColor;
    Color specularColor;
    Color emissiveColor;
    float power;
    float specularIntensity;
    BlendFactor sourceBlend;
    BlendFactor destinationBlend;
    uint32_t stageCount;
    ShaderStage stages[2];
    uint32_t hash;

private:
    void SetDefaults(uint32_t flags);
    void ReadFile(FileManager* files, const std::string& fileName);
};

// The switch for the mip flag of sprite stages; off until the game says otherwise.
void SetSpriteMipMapping(bool on);
bool GetSpriteMipMapping();
void MakeSpriteShaderDescriptor(ShaderDescriptor& out, uint32_t columns, uint32_t rows, const std::string& diffuseName,
                                const std::string& opacityName, bool clamp);
void MakeShaderDescriptor(ShaderDescriptor& out, const std::string& diffuseName, const std::string& opacityName,
                          bool clamp);

// The image name of frame j of a numbered sequence: the template's last digits
// (as many as the frame count has) replaced by j. False when the name is too
// short to hold them.
bool MakeNumberedName(const std::string& name, uint32_t frameCount, uint32_t frame, std::string& result);

} // namespace KestrelEngine
