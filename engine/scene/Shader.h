// The device-side part that equal shader descriptors share: the textures of
// each stage, loaded once through the texture manager and released with the
// last user; it sets the render states a user asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {

class Config;
class FileManager;
class MessageManager;
class RenderSystem;
class ShaderDescriptor;
class ShaderUser;
class Texture2D;
class TextureManager;
struct ShaderStage;

class Shader {
public:
    Shader(MessageManager* log, FileManager* files, Config* config, RenderSystem* renderSystem,
           TextureManager* textures, const ShaderDescriptor& descriptor);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    virtual ~Shader();

    void AddStage(const ShaderStage& stage);
    void ReleaseStage(uint32_t index);
    void Apply(const ShaderUser& user);

    // Kept by the users; the last one to leave deletes the shader.
    uint32_t AddUse() { return ++useCount; }
    uint32_t RemoveUse() { return --useCount; }
    uint32_t GetUseCount() const { return useCount; }
    uint32_t GetStageCount() const { return static_cast<uint32_t>(stageTextures.size()); }
    const std::vector<Texture2D*>& GetTextures(uint32_t stage) const { return stageTextures[stage]; }

private:
    // The name's jpg, else jp2, else bmp form, whichever exists; jpg when none does.
    std::string ProbeImageName(const std::string& name) const;

    FileManager* files;
    RenderSystem* renderSystem;
    TextureManager* textures;
    std::vector<std::vector<Texture2D*>> stageTextures;
    uint32_t useCount;
};

} // namespace KestrelEngine
