/*
 * Makes sprite groups with a common set of managers and keeps the managed ones in a slot list that
 * Update walks. Created and cloned groups enter the list and leave it through DestroySpriteGroup,
 * while unmanaged ones never enter it.
 */
#include "engine/scene/SpriteGroupManager.h"

namespace KestrelEngine {

SpriteGroupManager::SpriteGroupManager(MessageManager* log_, CameraManager* cameras_, ShaderManager* shaders_,
                                       ModelManager* models_)
    : log(log_), cameras(cameras_), shaders(shaders_), models(models_)
{ }

SpriteGroupManager::~SpriteGroupManager() = default;

SpriteGroup* SpriteGroupManager::CreateSpriteGroup(uint32_t spriteCount, const ShaderDescriptor* descriptor,
                                                   Camera* camera)
{
    SpriteGroup* group = CreateSpriteGroupUnmanaged(spriteCount, descriptor, camera);
    groups.Add(group);
    return group;
}

// The caller owns the result: it has to call the group's Update itself and delete it, since
// DestroySpriteGroup deletes only groups found in the list.
SpriteGroup* SpriteGroupManager::CreateSpriteGroupUnmanaged(uint32_t spriteCount, const ShaderDescriptor* descriptor,
                                                            Camera* camera)
{
    return new SpriteGroup(log, cameras, shaders, models, spriteCount, descriptor, camera);
}

SpriteGroup* SpriteGroupManager::CloneSpriteGroup(const SpriteGroup& source, bool copySprites)
{
    // The clone is managed even when its source is not, and it uses the source's managers and
    // camera.
    SpriteGroup* group = new SpriteGroup(source, copySprites);
    groups.Add(group);
    return group;
}

void SpriteGroupManager::DestroySpriteGroup(SpriteGroup* group)
{
    if (group && groups.Remove(group))
        delete group;
}

void SpriteGroupManager::Update()
{
    for (size_t i = 0; i < groups.GetSlotCount(); ++i)
        if (SpriteGroup* group = groups.GetSlot(i))
            group->Update();
}

} // namespace KestrelEngine
