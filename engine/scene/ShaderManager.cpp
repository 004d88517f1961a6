/*
 * Hands out shader users and lets those with matching descriptors share one Shader. `users` is
 * keyed by descriptor hash: creation searches the entries under that hash for a Shader to share,
 * and removal finds the user there again. A user's hash must therefore not change while it is
 * listed.
 */
#include "engine/scene/ShaderManager.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/Shader.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

ShaderManager::ShaderManager(MessageManager* log_, FileManager* files_, TimerManager* timers_, Config* config_,
                             RenderSystem* renderSystem_)
    : log(log_), files(files_), timers(timers_), config(config_), renderSystem(renderSystem_),
      textureManager(new TextureManager(log_, files_, config_, timers_, renderSystem_)), shaderCount(0)
{ }

ShaderManager::~ShaderManager()
{
    // Users go first, because a Shader releases its textures through the texture manager when it
    // is deleted.
    for (auto& entry : users)
        delete entry.second;
    users.clear();
    delete textureManager;
}

ShaderUser* ShaderManager::CreateShaderUser(const ShaderDescriptor& descriptor)
{
    Shader* shader = nullptr;
    const auto range = users.equal_range(descriptor.GetHash());
    for (auto it = range.first; it != range.second; ++it) {
        // Different names can have the same hash, so Equals makes the decision.
        if (it->second->Equals(descriptor)) {
            shader = it->second->GetShader();
            break;
        }
    }
    if (!shader) {
        shader = new Shader(log, files, config, renderSystem, textureManager, descriptor);
        ++shaderCount;
    }
    ShaderUser* user = new ShaderUser(log, timers, shader, descriptor);
    users.emplace(user->GetHash(), user);
    return user;
}

ShaderUser* ShaderManager::LoadShaderUser(const std::string& fileName)
{
    ShaderDescriptor descriptor(0);
    try {
        descriptor = ShaderDescriptor(log, files, fileName);
    } catch (const Error&) {
        // The reader has logged a bad file; a third stage is not logged.
        descriptor = ShaderDescriptor(0);
    }
    return CreateShaderUser(descriptor);
}

ShaderUser* ShaderManager::CopyShaderUser(const ShaderDescriptor& descriptor)
{
    return CreateShaderUser(descriptor);
}

void ShaderManager::DestroyShaderUser(ShaderUser* user)
{
    if (!user)
        return;
    const auto range = users.equal_range(user->GetHash());
    for (auto it = range.first; it != range.second; ++it) {
        // Matched by address, since equal users can stand under the same hash. The use count is
        // read before the delete: 1 means this user is the last, and its Shader goes with it.
        if (it->second == user) {
            users.erase(it);
            if (user->GetShader()->GetUseCount() == 1)
                --shaderCount;
            delete user;
            return;
        }
    }
    // Null is accepted above, but a user not listed here is a fatal error.
    const std::string text = "Shader Manager: Failed to remove shader";
    if (log)
        log->LogFatal(text);
    throw FatalError(text);
}

void ShaderManager::Update()
{
    for (auto& entry : users)
        entry.second->Update();
}

} // namespace KestrelEngine
