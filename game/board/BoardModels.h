// Managed copies of the game's template models for the board's pieces.
#pragma once

#include <cstdint>
#include <vector>

namespace KestrelEngine {
class Model;
class ModelManager;
class ShaderUser;
} // namespace KestrelEngine

namespace Vorlane {

// A managed clone of the template; without one (no data loaded for it) a unit
// box stands in, as the model manager does for a file it cannot read.
KestrelEngine::Model* CloneTemplate(KestrelEngine::ModelManager* models, const KestrelEngine::Model* source,
                                    uint32_t extraFlags);

// The entry of a per-type template list, or null when the list is short.
template <typename T>
T* TypeEntry(const std::vector<T*>& list, int32_t type)
{
    return type >= 0 && static_cast<std::size_t>(type) < list.size() ? list[static_cast<std::size_t>(type)] : nullptr;
}

// Alpha blending with source alpha and inverse source alpha on the model's shader use.
void BlendWithAlpha(KestrelEngine::Model* model);

} // namespace Vorlane
