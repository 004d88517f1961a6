#include "content/forge/MapWriter.h"

#include "content/forge/HeadedFileWriter.h"

namespace Forge {

std::vector<uint8_t> BuildMapFile(const std::vector<MapNodeSpec>& nodes)
{
    BodyBytes body;
    body.U32(uint32_t(nodes.size()));
    for (const MapNodeSpec& node : nodes) {
        body.I32(node.kind);
        for (float element : node.placement.m)
            body.F32(element);
    }
    return BuildHeadedFile(MAP_MAGIC, MAP_VERSION, body.Bytes());
}

std::vector<int32_t> CampaignNodeKinds(const std::vector<uint32_t>& levelsPerStage)
{
    std::vector<int32_t> kinds;
    for (size_t stage = 0; stage < levelsPerStage.size(); ++stage)
        for (uint32_t level = 0; level < levelsPerStage[stage]; ++level)
            kinds.push_back(level > 0 ? 3 : stage == 0 ? 0 : 2);
    // The last node is the finish, unless it has to open a stage or the campaign.
    if (!kinds.empty() && kinds.back() == 3)
        kinds.back() = 1;
    return kinds;
}

} // namespace Forge
