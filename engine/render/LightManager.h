// Owns the scene's lights: gives each a small device light index (reused
// after a light is destroyed), keeps the ambient colour, switches lighting
// for the models and sends the ambient colour and every light once a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"

namespace KestrelEngine {

class Light;
class MessageManager;
class RenderSystem;

class LightManager {
public:
    LightManager(MessageManager* log, RenderSystem* renderSystem);
    // Deletes every living light; each switches itself off on the device.
    virtual ~LightManager();

    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // The caller sets the fields and never deletes the light itself.
    Light* CreateLight();
    // Null and lights of another manager are ignored.
    void DestroyLight(Light* light);
    void SetAmbientColor(const Color& color) { ambientColor = color; }
    const Color& GetAmbientColor() const { return ambientColor; }
    void EnableLighting(bool enable);
    // Ambient colour, then every living light in creation order.
    void Update();

    // Slots of the living lights, in creation order (a reused slot goes last).
    MessageManager* GetLog() const { return log; }
    const std::vector<uint32_t>& GetLiveSlots() const { return liveSlots; }
    Light* GetLight(uint32_t slot) const { return slot < lights.size() ? lights[slot] : nullptr; }

private:
    MessageManager* log;
    RenderSystem* renderSystem;
    std::vector<uint32_t> freeSlots; // used as a stack
    std::vector<uint32_t> liveSlots;
    std::vector<Light*> lights;
    Color ambientColor;
};

} // namespace KestrelEngine
