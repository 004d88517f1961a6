/*
 * Hands out lights made by the render system and tracks them through slots: lights holds the
 * pointers, liveSlots the order of creation and freeSlots the gaps to refill. A light's slot and
 * its device index are chosen separately and may differ. The render system is used by every call
 * that reaches the device, so it has to outlive the manager.
 */
#include "engine/render/LightManager.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"

namespace KestrelEngine {

LightManager::LightManager(MessageManager* log_, RenderSystem* renderSystem_)
    : log(log_), renderSystem(renderSystem_), ambientColor(0.0f, 0.0f, 0.0f, 1.0f)
{ }

LightManager::~LightManager()
{
    for (uint32_t slot : liveSlots) {
        delete lights[slot];
        lights[slot] = nullptr;
    }
    liveSlots.clear();
    freeSlots.clear();
    lights.clear();
}

Light* LightManager::CreateLight()
{
    // The smallest index no living light holds keeps device indices small.
    int32_t index = static_cast<int32_t>(lights.size());
    // With indices 0, 1 and 2 alive and 0 then 1 destroyed, the next light gets index 0 but slot
    // 1, the last one freed.
    for (int32_t k = 0; k < static_cast<int32_t>(lights.size()); ++k) {
        bool used = false;
        for (uint32_t slot : liveSlots) {
            if (lights[slot] != nullptr && lights[slot]->GetLightIndex() == k) {
                used = true;
                break;
            }
        }
        if (!used) {
            index = k;
            break;
        }
    }

    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(lights.size());
        lights.push_back(nullptr);
    }
    liveSlots.push_back(slot);
    Light* light = renderSystem->CreateLight(index);
    lights[slot] = light;
    return light;
}

void LightManager::DestroyLight(Light* light)
{
    if (light == nullptr)
        return;
    // The pointer is only compared here, so a light from another manager is never dereferenced.
    auto it = std::find_if(liveSlots.begin(), liveSlots.end(), [&](uint32_t slot) { return lights[slot] == light; });
    if (it == liveSlots.end())
        return;
    // Copied out first because erasing from liveSlots invalidates the iterator.
    const uint32_t slot = *it;
    delete light;
    lights[slot] = nullptr;
    freeSlots.push_back(slot);
    liveSlots.erase(it);
}

void LightManager::EnableLighting(bool enable)
{
    renderSystem->SetLighting(enable);
}

void LightManager::Update()
{
    renderSystem->SetAmbientColor(ambientColor);
    for (uint32_t slot : liveSlots) {
        if (lights[slot] != nullptr)
            lights[slot]->Refresh();
    }
}

} // namespace KestrelEngine
