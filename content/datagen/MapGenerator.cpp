// The campaign map data\ui\menus\map\map.gmf: one node per level of
// content/sources/levels/campaign.txt, in campaign order, laid out as a
// winding road, one row per stage, alternating direction, inside the map
// window's area.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Generator.h"
#include "content/forge/MapWriter.h"

namespace {

// The map window's area in GUI units (origin bottom left).
const float AREA_LEFT = 120.0f;
const float AREA_RIGHT = 680.0f;
const float AREA_TOP = 420.0f; // clear of the caption plate over the frame top
const float AREA_BOTTOM = 150.0f;
const float WAVE = 18.0f;

std::vector<uint32_t> LevelsPerStage(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::map<long, uint32_t> counts;
    std::string line;
    while (std::getline(in, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        long stage = 0;
        if (words >> stage)
            ++counts[stage];
    }
    std::vector<uint32_t> levels;
    for (const auto& entry : counts) {
        if (entry.first != long(levels.size()))
            throw std::runtime_error(path + ": stage " + std::to_string(levels.size()) + " is missing");
        levels.push_back(entry.second);
    }
    if (levels.empty())
        throw std::runtime_error(path + ": no levels");
    return levels;
}

} // namespace

DATAGEN_GENERATOR(campaign_map)
{
    const std::vector<uint32_t> levels = LevelsPerStage(context.sourcesDir + "/levels/campaign.txt");
    const std::vector<int32_t> kinds = Forge::CampaignNodeKinds(levels);

    uint32_t widest = 1;
    for (uint32_t count : levels)
        widest = count > widest ? count : widest;
    const float rowStep = levels.size() > 1 ? (AREA_TOP - AREA_BOTTOM) / float(levels.size() - 1) : 0.0f;
    const float columnStep = widest > 1 ? (AREA_RIGHT - AREA_LEFT) / float(widest - 1) : 0.0f;

    std::vector<Forge::MapNodeSpec> nodes;
    for (size_t stage = 0; stage < levels.size(); ++stage) {
        const float rowY = levels.size() > 1 ? AREA_TOP - rowStep * float(stage) : 0.5f * (AREA_TOP + AREA_BOTTOM);
        for (uint32_t level = 0; level < levels[stage]; ++level) {
            const uint32_t column = stage % 2 == 0 ? level : widest - 1 - level;
            const float x = AREA_LEFT + columnStep * float(column);
            const float y = rowY + WAVE * std::sin(0.9f * float(column));
            Forge::MapNodeSpec node;
            node.kind = kinds[nodes.size()];
            node.placement = KestrelEngine::Matrix4::MakeTranslation(KestrelEngine::Vector3(x, y, 0.0f));
            nodes.push_back(node);
        }
    }
    context.tree.Add(Forge::MAP_PATH, Forge::BuildMapFile(nodes));
}
