// Writes "KEPSF" particle files (versions 203 and 204) from the same field
// walk the engine's reader uses.
#pragma once

#include <cstdint>
#include <vector>

#include "content/forge/ShaderWriter.h"
#include "engine/scene/ParticleParameters.h"

namespace Forge {

// Version 203 leaves out the speed spreads.
std::vector<uint8_t> BuildParticleFile(const KestrelEngine::ParticleParameters& parameters, uint32_t version = 204,
                                       const SceneFileOptions& options = {});

} // namespace Forge
