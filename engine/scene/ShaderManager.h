// Turns shader descriptors into shader users that share one Shader per set of
// equal descriptors; owns every user and the texture manager, and advances
// the users' frame animations once per frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace KestrelEngine {

class Config;
class FileManager;
class MessageManager;
class RenderSystem;
class ShaderDescriptor;
class ShaderUser;
class TextureManager;
class TimerManager;

class ShaderManager {
public:
    ShaderManager(MessageManager* log, FileManager* files, TimerManager* timers, Config* config,
                  RenderSystem* renderSystem);
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;
    virtual ~ShaderManager();

    TextureManager* GetTextureManager() const { return textureManager; }
    ShaderUser* CreateShaderUser(const ShaderDescriptor& descriptor);
    // Never fails: a shader file that cannot be read gives the default descriptor.
    ShaderUser* LoadShaderUser(const std::string& fileName);
    ShaderUser* CopyShaderUser(const ShaderDescriptor& descriptor);
    // Null is ignored; a user this manager does not hold is fatal.
    void DestroyShaderUser(ShaderUser* user);
    void Update();

    uint32_t GetUserCount() const { return static_cast<uint32_t>(users.size()); }
    uint32_t GetShaderCount() const { return shaderCount; }

private:
    MessageManager* log;
    FileManager* files;
    TimerManager* timers;
    Config* config;
    RenderSystem* renderSystem;
    TextureManager* textureManager;
    std::multimap<uint32_t, ShaderUser*> users;
    uint32_t shaderCount;
};

} // namespace KestrelEngine
