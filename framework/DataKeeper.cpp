/*
 * Holds shader users, models, sprite groups and particle systems by name, with one default object
 * of each kind, and destroys them together. Load creates the defaults and then goes through the
 * resource list. The Add methods share Register, which takes over a non-null object whether or not
 * it accepts the name; unnamed objects get a number as their name and follow the same path.
 * ExpandCounter works apart from the maps and fills counter values into text.
 */
#include "framework/DataKeeper.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"
#include "engine/scene/SpriteGroup.h"
#include "engine/scene/SpriteGroupManager.h"

using namespace KestrelEngine;

namespace GameFramework {

DataKeeper::DataKeeper(Engine* engine, const std::string& languageCode)
    : engine(engine),
      messageManager(engine->GetMessageManager()),
      fileManager(engine->GetFileManager()),
      shaderManager(engine->GetShaderManager()),
      textureManager(engine->GetShaderManager()->GetTextureManager()),
      modelManager(engine->GetModelManager()),
      spriteGroupManager(engine->GetSpriteGroupManager()),
      particleSystemManager(engine->GetParticleSystemManager()),
      languageCode(languageCode)
{
}

// Shader users go back through their manager while the rest are deleted directly, so the shader
// manager has to outlive the keeper.
DataKeeper::~DataKeeper()
{
    for (auto& entry : shaderUsers) shaderManager->DestroyShaderUser(entry.second);
    for (auto& entry : models) delete entry.second;
    for (auto& entry : spriteGroups) delete entry.second;
    for (auto& entry : particleSystems) delete entry.second;
    shaderManager->DestroyShaderUser(defaultShaderUser);
    delete defaultModel;
    delete defaultSpriteGroup;
    delete defaultParticleSystem;
}

// Runs Load within the call, so it returns only once Load has finished.
void DataKeeper::StartLoad() { Load(); }

void DataKeeper::Load()
{
    // Created first because the default sprite group takes it as an argument. Load is meant to run
    // once: another call would replace the default pointers without freeing the old objects.
    defaultShaderUser = shaderManager->CreateShaderUser(ShaderDescriptor(0u));
    defaultModel = modelManager->CreateBoxModelUnmanaged(Vector3(-1.0f, -1.0f, -1.0f), Vector3(1.0f, 1.0f, 1.0f),
                                                         nullptr, nullptr, 0);
    defaultSpriteGroup = spriteGroupManager->CreateSpriteGroupUnmanaged(1, defaultShaderUser, nullptr);
    defaultParticleSystem = particleSystemManager->CreateParticleSystemUnmanaged(nullptr);
    defaultSpriteGroup->SetVisible(false);
    defaultParticleSystem->SetVisible(false);
    for (const std::string& path : resourceFiles) LoadResourceFile(path);
}

void DataKeeper::LoadResourceFile(const std::string& path)
{
    // Resource lists are XML; this build has no XML reader, and the game's
    // own keepers never list any. Say so rather than load nothing silently.
    messageManager->LogError("(DataKeeper::LoadResourceFile): Resource list \"" + path +
                             "\" cannot be read without an XML reader");
}

namespace {

// Shared by the three registrations: the first object of a name stays; a
// duplicate is logged and handed to dispose.
template <typename T, typename Dispose>
bool Register(std::map<std::string, T*>& map, const std::string& name, T* object, MessageManager* log,
              const char* operation, const char* kind, Dispose dispose)
{
    // A null object is refused without a log line.
    if (!object) return false;
    // emplace leaves an existing entry alone. A refused duplicate is destroyed below, so after a
    // false result the caller must not use its pointer.
    if (map.emplace(name, object).second) return true;
    log->LogError(std::string("(DataKeeper::") + operation + "): " + kind + " \"" + name + "\" is duplicated");
    dispose(object);
    return false;
}

} // namespace

bool DataKeeper::AddShaderUser(const std::string& name, ShaderUser* user)
{
    return Register(shaderUsers, name, user, messageManager, "AddShaderUser", "Shader User",
                    [this](ShaderUser* refused) { shaderManager->DestroyShaderUser(refused); });
}

bool DataKeeper::AddModel(const std::string& name, Model* model)
{
    return Register(models, name, model, messageManager, "AddModel", "Model", [](Model* refused) { delete refused; });
}

bool DataKeeper::AddParticleSystem(const std::string& name, ParticleSystem* system)
{
    return Register(particleSystems, name, system, messageManager, "AddParticleSystem", "Particle System",
                    [](ParticleSystem* refused) { delete refused; });
}

bool DataKeeper::AddUnnamedShaderUser(ShaderUser* user)
{
    return user && AddShaderUser(GeneratedName(shaderUsers.size()), user);
}

bool DataKeeper::AddUnnamedModel(Model* model) { return model && AddModel(GeneratedName(models.size()), model); }

bool DataKeeper::AddUnnamedParticleSystem(ParticleSystem* system)
{
    return system && AddParticleSystem(GeneratedName(particleSystems.size()), system);
}

// Adds the map's size to FIRST_GENERATED_NAME: with two entries held, named or not, the next gets
// FIRST_GENERATED_NAME + 2. A clash with a name given by hand is refused by Register like any
// duplicate.
std::string DataKeeper::GeneratedName(std::size_t entries)
{
    return UnsignedToString(static_cast<uint32_t>(entries + FIRST_GENERATED_NAME), 9);
}

// Replaces tokens of the form %name% or %nameWIDTH%. For "box%i3%" with counter i at 7, start is
// 3, close is 6 and the width text is "3", so %i3% becomes UnsignedToString(7, 3).
std::string DataKeeper::ExpandCounter(const std::string& text, const std::vector<std::string>& counterNames,
                                      const std::vector<uint32_t>& counterValues)
{
    std::string result = text;
    const std::size_t count = std::min(counterNames.size(), counterValues.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Matches by prefix, so one counter name must not begin another: with i listed before
        // index, "%index%" is taken as i with the width text "ndex".
        const std::string opening = "%" + counterNames[i];
        const std::size_t start = result.find(opening);
        if (start == std::string::npos) continue;
        const std::size_t close = result.find('%', start + opening.size());
        // A token without its closing % stays in the text as written.
        if (close == std::string::npos) continue;
        const std::string widthText = result.substr(start + opening.size(), close - start - opening.size());
        const int width = widthText.empty() ? 0 : StringToInt(widthText);
        const std::string token = result.substr(start, close - start + 1);
        // Replaces every copy of this exact token; the same counter written with another width is
        // left alone.
        ReplaceAll(result, token, UnsignedToString(counterValues[i], width));
    }
    return result;
}

} // namespace GameFramework
