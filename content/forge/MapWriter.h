// The campaign map "RZGMF" version 100: a node count, then per node its kind
// (0 start, 1 finish, 2 check point, 3 path) and the 16 floats of the matrix
// that places the node model in the 800 by 600 GUI space.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Matrix4.h"

namespace Forge {

struct MapNodeSpec {
    int32_t kind = 0;
    KestrelEngine::Matrix4 placement;
};

constexpr const char* MAP_MAGIC = "RZGMF";
constexpr uint32_t MAP_VERSION = 100;
constexpr const char* MAP_PATH = "data\\ui\\menus\\map\\map.gmf";

std::vector<uint8_t> BuildMapFile(const std::vector<MapNodeSpec>& nodes);

// The node kinds of a campaign with the given level count per stage: a start
// node first, a check point at the start of every further stage, a finish
// node last, path nodes between.
std::vector<int32_t> CampaignNodeKinds(const std::vector<uint32_t>& levelsPerStage);

} // namespace Forge
