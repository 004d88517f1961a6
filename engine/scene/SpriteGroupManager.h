// Creates and owns the managed sprite groups and updates them once a frame
// before the models are drawn.
#pragma once

#include <cstdint>

#include "engine/core/ObjectManager.h"
#include "engine/scene/SpriteGroup.h"

namespace KestrelEngine {

class SpriteGroupManager {
public:
    SpriteGroupManager(MessageManager* log, CameraManager* cameras, ShaderManager* shaders, ModelManager* models);
    SpriteGroupManager(const SpriteGroupManager&) = delete;
    SpriteGroupManager& operator=(const SpriteGroupManager&) = delete;
    virtual ~SpriteGroupManager();

    SpriteGroup* CreateSpriteGroup(uint32_t spriteCount, const ShaderDescriptor* descriptor, Camera* camera);
    SpriteGroup* CreateSpriteGroupUnmanaged(uint32_t spriteCount, const ShaderDescriptor* descriptor, Camera* camera);
    SpriteGroup* CloneSpriteGroup(const SpriteGroup& source, bool copySprites);
    // Null and groups this manager does not hold are left alone.
    void DestroySpriteGroup(SpriteGroup* group);
    void Update();

    uint32_t GetGroupCount() const { return groups.GetCount(); }

private:
    MessageManager* log;
    CameraManager* cameras;
    ShaderManager* shaders;
    ModelManager* models;
    ObjectManager<SpriteGroup> groups;
};

} // namespace KestrelEngine
