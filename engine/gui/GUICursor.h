// Turns the mouse position in window pixels into GUI space and can draw a
// picture there, in front of every window.
#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"

namespace KestrelEngine {

class Camera;
class Controls;
class MessageManager;
class Model;
class ModelManager;
class ShaderDescriptor;
class Window;

class GUICursor {
public:
    static constexpr uint32_t MODEL_FLAGS = 0x48C11;
    static constexpr float DEPTH = -30.1f;

    // A quad of size s hanging below and right of the cursor point.
    GUICursor(MessageManager* log, Window* window, ModelManager* models, Controls* controls, Camera* camera,
              const ShaderDescriptor* shader, float size);
    // Over a copy of the template; without one nothing is drawn.
    GUICursor(MessageManager* log, Window* window, ModelManager* models, Controls* controls, Camera* camera,
              const Model* modelTemplate);
    virtual ~GUICursor();

    GUICursor(const GUICursor&) = delete;
    GUICursor& operator=(const GUICursor&) = delete;

    void Update();
    void Render();

    Model* GetModel() const { return model; }

    // Written directly by the game's cursor.
    uint8_t visible = 0;
    Vector2 position;

private:
    Window* window;
    ModelManager* models;
    Controls* controls;
    Camera* camera;
    Model* model = nullptr;
};

} // namespace KestrelEngine
