// One use of a shared Shader by one model or widget: its own copy of the
// descriptor (blending, addressing and transform are per use) and the running
// time of each stage's frame animation. Made only by the shader manager.
#pragma once

#include "engine/scene/ShaderDescriptor.h"

namespace KestrelEngine {

class MessageManager;
class Shader;
class TimerManager;

class ShaderUser : public ShaderDescriptor {
public:
    ShaderUser(MessageManager* log, TimerManager* timers, Shader* shader, const ShaderDescriptor& descriptor);
    ShaderUser(const ShaderUser&) = delete;
    ShaderUser& operator=(const ShaderUser&) = delete;
    ~ShaderUser() override;

    // Advances each stage's animation by the frame time and picks its frame.
    void Update();
    void Apply();

    Shader* GetShader() const { return shader; }

    // In frames; owners set stage 0's time to pick a frame of a stage whose speed is 0.
    float animationTime[2];

private:
    TimerManager* timers;
    Shader* shader;
};

} // namespace KestrelEngine
