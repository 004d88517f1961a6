// Owner of one set of loaded resources (shader users, models, sprite groups,
// particle systems), each under a name. The game's keepers derive from it and
// replace Load; GUILoadingWindowBase runs Load on the loading worker.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KestrelEngine {
class Engine;
class FileManager;
class MessageManager;
class Model;
class ModelManager;
class ParticleSystem;
class ParticleSystemManager;
class ShaderManager;
class ShaderUser;
class SpriteGroup;
class SpriteGroupManager;
class TextureManager;
} // namespace KestrelEngine

namespace GameTools {
class XMLNode;
}

namespace GameFramework {

class DataKeeper {
public:
    // Names given to unnamed entries start here (entries in the map + this).
    static constexpr uint32_t FIRST_GENERATED_NAME = 123456789u;

    DataKeeper(KestrelEngine::Engine* engine, const std::string& languageCode);
    virtual ~DataKeeper();

    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    // Runs Load on the calling thread.
    void StartLoad();
    // Builds the default resources, then reads every resource-list file.
    virtual void Load();

    // Each takes ownership and returns true, or, for a name already present,
    // logs the duplicate, destroys the object and returns false (the caller's
    // pointer is then gone). A null object does nothing and returns false.
    bool AddShaderUser(const std::string& name, KestrelEngine::ShaderUser* user);
    bool AddModel(const std::string& name, KestrelEngine::Model* model);
    bool AddParticleSystem(const std::string& name, KestrelEngine::ParticleSystem* system);
    bool AddUnnamedShaderUser(KestrelEngine::ShaderUser* user);
    bool AddUnnamedModel(KestrelEngine::Model* model);
    bool AddUnnamedParticleSystem(KestrelEngine::ParticleSystem* system);

    // Resource-list files read by the base Load, in order; filled by the owner.
    std::vector<std::string>& GetResourceFiles() { return resourceFiles; }
    const std::string& GetLanguageCode() const { return languageCode; }

    const std::map<std::string, KestrelEngine::ShaderUser*>& GetShaderUsers() const { return shaderUsers; }
    const std::map<std::string, KestrelEngine::Model*>& GetModels() const { return models; }
    const std::map<std::string, KestrelEngine::SpriteGroup*>& GetSpriteGroups() const { return spriteGroups; }
    const std::map<std::string, KestrelEngine::ParticleSystem*>& GetParticleSystems() const { return particleSystems; }

    KestrelEngine::ShaderUser* GetDefaultShaderUser() const { return defaultShaderUser; }
    KestrelEngine::Model* GetDefaultModel() const { return defaultModel; }
    KestrelEngine::SpriteGroup* GetDefaultSpriteGroup() const { return defaultSpriteGroup; }
    KestrelEngine::ParticleSystem* GetDefaultParticleSystem() const { return defaultParticleSystem; }

    // "%" + counter name + width + "%" becomes the counter's value, padded to
    // the width; outermost counter first. Unchanged without counters.
    static std::string ExpandCounter(const std::string& text, const std::vector<std::string>& counterNames,
                                     const std::vector<uint32_t>& counterValues);
    // The zero-padded name of an unnamed entry into a map of this size.
    static std::string GeneratedName(std::size_t entries);

    // Resource lists nested deeper than this are cut off with an error, so a
    // hostile file cannot exhaust the loader's stack.
    static constexpr unsigned MAX_RESOURCE_DEPTH = 256;

protected:
    // Reads one resource-list file; a read or format error is logged and what
    // was read before it is still loaded.
    void LoadResourceFile(const std::string& path);
    // One node of a resource list: a loop over its children, a named model or
    // shader, or a group whose tag extends the name prefix.
    void ProcessResourceNode(GameTools::XMLNode* node, const std::string& basePath, const std::string& prefix,
                             std::vector<std::string>& counterNames, std::vector<uint32_t>& counterValues,
                             unsigned depth = 0);

    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::FileManager* fileManager;
    KestrelEngine::ShaderManager* shaderManager;
    KestrelEngine::TextureManager* textureManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::SpriteGroupManager* spriteGroupManager;
    KestrelEngine::ParticleSystemManager* particleSystemManager;

private:
    std::vector<std::string> resourceFiles;
    std::string languageCode;
    KestrelEngine::ShaderUser* defaultShaderUser = nullptr;
    KestrelEngine::Model* defaultModel = nullptr;
    KestrelEngine::SpriteGroup* defaultSpriteGroup = nullptr;
    KestrelEngine::ParticleSystem* defaultParticleSystem = nullptr;
    std::map<std::string, KestrelEngine::ShaderUser*> shaderUsers;
    std::map<std::string, KestrelEngine::Model*> models;
    std::map<std::string, KestrelEngine::SpriteGroup*> spriteGroups;
    std::map<std::string, KestrelEngine::ParticleSystem*> particleSystems;
};

} // namespace GameFramework
