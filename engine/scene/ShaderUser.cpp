/*
 * Lets many users share one reference-counted Shader while each keeps its own stage settings and
 * animation clock. The constructor takes a use of the shader and the destructor gives it back.
 * Update writes the current frame into the inherited stages and Apply passes them to the shader,
 * so a frame change shows only in an Apply that follows an Update.
 */
#include "engine/scene/ShaderUser.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/Shader.h"

namespace KestrelEngine {

ShaderUser::ShaderUser(MessageManager* /*log*/, TimerManager* timers_, Shader* shader_,
                       const ShaderDescriptor& descriptor)
    : ShaderDescriptor(descriptor), animationTime{0.0f, 0.0f}, timers(timers_), shader(shader_)
{
    // stageCount must not exceed 2, the size of animationTime.
    for (uint32_t i = 0; i < stageCount; ++i) {
        if (stages[i].flags & ShaderStage::FLAG_RANDOM_START)
            animationTime[i] = RandomFloat(0.0f, static_cast<float>(stages[i].frameCount));
    }
    shader->AddUse();
}

ShaderUser::~ShaderUser()
{
    // The last user deletes the shader, so a pointer from GetShader() must not outlive the
    // shader's users.
    if (shader->RemoveUse() == 0)
        delete shader;
}

void ShaderUser::Update()
{
    const float dt = timers ? timers->GetFrameTime() : 0.0f;
    for (uint32_t i = 0; i < stageCount; ++i) {
        ShaderStage& stage = stages[i];
        if (stage.animationMode == ShaderStage::ANIMATION_NONE) {
            stage.frameIndex = 0;
            continue;
        }
        const uint32_t frames = stage.frameCount == 0 ? 1 : stage.frameCount;
        const float span = static_cast<float>(frames);
        float& time = animationTime[i];
        time += stage.framesPerSecond * dt;
        if (time > span) {
            // A time equal to the frame count stays, as the frame-by-frame wrap leaves it.
            const float wrapped = std::fmod(time, span);
            time = wrapped == 0.0f ? span : wrapped;
        }
        const float whole = std::trunc(time);
        // Converting a negative, infinite or NaN float to unsigned is undefined, so such times
        // show frame 0.
        uint32_t f = whole > 0.0f && std::isfinite(whole) ? static_cast<uint32_t>(whole) : 0;
        // A time left at the full count, such as 8.0 with 8 frames, becomes frame 0 here.
        if (f >= frames)
            f %= frames;
        if (stage.animationMode == ShaderStage::ANIMATION_SHEET) {
            const uint32_t columns = stage.columns == 0 ? 1 : stage.columns;
            const uint32_t rows = stage.rows == 0 ? 1 : stage.rows;
            const uint32_t column = f % columns;
            const uint32_t row = f / columns;
            // Trims 1% off each cell, half on either side, so that sampling stays clear of the
            // neighbouring cells.
            const float e = 0.01f;
            stage.scaleU = (1.0f / static_cast<float>(columns)) * (1.0f - e);
            stage.scaleV = (1.0f / static_cast<float>(rows)) * (1.0f - e);
            // With 4 columns, 2 rows and f = 5 the cell is column 1, row 1: scaleU is 0.2475,
            // offsetU is 1.005 * 0.25 = 0.25125 and offsetV is 0.005 * 0.5 = 0.0025.
            stage.offsetU = (static_cast<float>(column) + e * 0.5f) * stage.scaleU / (1.0f - e);
            stage.offsetV =
                (static_cast<float>(rows) - static_cast<float>(row) - 1.0f + e * 0.5f) * stage.scaleV / (1.0f - e);
            stage.frameIndex = 0;
        } else {
            stage.frameIndex = f;
        }
    }
}

void ShaderUser::Apply()
{
    shader->Apply(*this);
}

} // namespace KestrelEngine
