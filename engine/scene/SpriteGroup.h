// Many small camera-facing squares drawn as one model: sprite slots handed out
// from a free-slot stack, and once a frame the live sprites' quads rewritten
// to face the camera, farthest first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

class Camera;
class CameraManager;
class MessageManager;
class Model;
class ModelManager;
class ShaderDescriptor;
class ShaderManager;

struct Sprite {
    bool free = true;
    float depth = 0.0f;
    Vector3 position;
    float size = 0.0f;     // half the side
    float rotation = 0.0f; // radians about the camera's viewing axis
    Color colour{1, 1, 1, 1};
};

class SpriteGroup {
public:
    static constexpr uint32_t MODEL_FLAGS = 0x2c84a9;

    SpriteGroup(MessageManager* log, CameraManager* cameras, ShaderManager* shaders, ModelManager* models,
                uint32_t spriteCount, const ShaderDescriptor* descriptor, Camera* camera);
    // Without copySprites every sprite starts free.
    SpriteGroup(const SpriteGroup& source, bool copySprites);
    SpriteGroup(const SpriteGroup&) = delete;
    SpriteGroup& operator=(const SpriteGroup&) = delete;
    virtual ~SpriteGroup();

    // 0 and no change when every slot is taken.
    uint32_t AddSprite(const Vector3& position, float size, const Color& colour);
    void RemoveSprite(uint32_t index);
    Sprite& GetSprite(uint32_t index) { return sprites[index]; }
    void SetVisible(bool visible);
    bool IsVisible() const;
    void Update();

    uint32_t GetSpriteCount() const { return spriteCount; }
    uint32_t GetFreeCount() const { return static_cast<uint32_t>(freeSlots.size()); }
    Model* GetModel() const { return model; }
    Camera* GetCamera() const { return camera; }

    // Set directly by owners.
    bool sorting;
    Color colour;

private:
    void SetupModel();
    void RebuildFreeSlots();

    MessageManager* log;
    CameraManager* cameras;
    ModelManager* models;
    ShaderManager* shaders;
    std::vector<uint32_t> freeSlots; // top is back()
    uint32_t spriteCount;
    std::vector<Sprite> sprites;
    std::vector<Sprite*> drawList;
    Camera* camera;
    Model* model;
};

} // namespace KestrelEngine
