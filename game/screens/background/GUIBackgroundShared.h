// Small helpers shared by the two halves of the menu background.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ParticleSystem.h"

namespace Vorlane {
namespace BackgroundDetail {

constexpr float TOLERANCE = 0.0001f;
constexpr int32_t CAPTION_PLATE_DEPTH = 16;
// More title pieces than this is a damaged title file.
constexpr int32_t MAX_TITLE_MODELS = 64;

inline KestrelEngine::AnimationControl* AnimationOf(const KestrelEngine::GUIWindow* window)
{
    return window && window->GetModel() ? window->GetModel()->GetAnimation() : nullptr;
}

inline void ShowWindow(KestrelEngine::GUIWindow* window, bool shown)
{
    if (!window)
        return;
    if (shown)
        window->SetFlags(KestrelEngine::GUI_WINDOW_SHOWN);
    else
        window->ClearFlags(KestrelEngine::GUI_WINDOW_SHOWN);
}

inline void ShowLayer(KestrelEngine::GUIWindow* window, KestrelEngine::ParticleSystem* particles, bool shown)
{
    ShowWindow(window, shown);
    if (particles)
        particles->SetVisible(shown);
}

inline void SetLayerColors(KestrelEngine::GUIWindow* window, KestrelEngine::ParticleSystem* particles,
                           const KestrelEngine::Color& colour)
{
    window->SetColor(colour);
    if (particles)
        particles->SetColor(colour);
}

// Each part takes the colour only while its alpha is below the colour's.
inline void RaiseLayerColors(KestrelEngine::GUIWindow* window, KestrelEngine::ParticleSystem* particles,
                             const KestrelEngine::Color& colour)
{
    if (window->GetColor().a + TOLERANCE < colour.a)
        window->SetColor(colour);
    if (particles && particles->GetColor()->a + TOLERANCE < colour.a)
        particles->SetColor(colour);
}

} // namespace BackgroundDetail
} // namespace Vorlane
