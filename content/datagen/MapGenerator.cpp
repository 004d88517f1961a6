// The campaign map data\ui\menus\map\map.gmf: one node per level of
// content/sources/levels/campaign.txt, in campaign order, laid out as a
// winding road, one row per stage, alternating direction, inside the map
// window's area; and the map window's picture, with that road drawn from
// node to node under the nodes (the window's place and colours come from
// content/sources/game_objects/menus.txt, whose "map" picture it is).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Canvas.h"
#include "content/datagen/Choices.h"
#include "content/datagen/GameArt.h"
#include "content/datagen/Generator.h"
#include "content/datagen/ImageEncoder.h"
#include "content/forge/MapWriter.h"

namespace {

// The map window's area in GUI units (origin bottom left).
const float AREA_LEFT = 100.0f;
// Left of the host's menu figure (from x 620), which stands at the lower right.
const float AREA_RIGHT = 590.0f;
const float AREA_TOP = 420.0f; // clear of the caption plate over the frame top
const float AREA_BOTTOM = 150.0f;
const float WAVE = 18.0f;
// The map window's picture (the "map" picture of menus.txt).
const char* const MAP_PICTURE = "ui\\menus\\models\\textures\\map.tga";
const float BORDER = 12.0f; // GUI units: thin, so the window's buttons sit inside
const float ROAD = 7.0f;    // half the road's width
const float KERB = 2.5f;

using KestrelEngine::Color;

Color Mix(const Color& a, const Color& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (ax + dx * t), y - (ay + dy * t));
}

// The frame's ground and border with the road through the nodes' centres,
// in the order the campaign goes.
Datagen::Canvas MapPicture(const Datagen::Choices& menus, const std::vector<std::pair<float, float>>& road)
{
    const std::vector<std::string> r = menus.Words("models", "start_game\\window.mlf");
    if (r.size() < 4)
        throw std::runtime_error("menus.txt: start_game\\window.mlf needs its rectangle");
    const float x0 = std::stof(r[0]), y0 = std::stof(r[1]), x1 = std::stof(r[2]), y1 = std::stof(r[3]);
    const Color ground = menus.Colour("pictures", "frame"), edge = menus.Colour("pictures", "frame_border");
    const Color earth(0.55f, 0.42f, 0.25f, 1), kerb(0.16f, 0.11f, 0.08f, 1);
    const Color top(std::min(ground.r * 1.5f, 1.0f), std::min(ground.g * 1.5f, 1.0f), std::min(ground.b * 1.5f, 1.0f),
                    1);
    Datagen::Canvas canvas(1024, 512);
    for (uint32_t py = 0; py < canvas.Height(); ++py)
        for (uint32_t px = 0; px < canvas.Width(); ++px) {
            const float x = x0 + (float(px) + 0.5f) / float(canvas.Width()) * (x1 - x0);
            const float y = y0 + (float(py) + 0.5f) / float(canvas.Height()) * (y1 - y0);
            const float inset = std::min({x - x0, x1 - x, y - y0, y1 - y});
            if (inset < BORDER) {
                canvas.Set(px, py, edge);
                continue;
            }
            Color c = Mix(ground, top, (y - y0) / (y1 - y0) * 0.6f);
            float d = 1e9f;
            for (size_t i = 1; i < road.size(); ++i)
                d = std::min(
                    d, SegmentDistance(x, y, road[i - 1].first, road[i - 1].second, road[i].first, road[i].second));
            c = Mix(c, kerb, 1.0f - (d - ROAD - KERB));
            c = Mix(c, earth, 1.0f - (d - ROAD));
            canvas.Set(px, py, c);
        }
    return canvas;
}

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
    std::vector<std::pair<float, float>> road;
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
            road.emplace_back(x, y);
        }
    }
    context.tree.Add(Forge::MAP_PATH, Forge::BuildMapFile(nodes));
    Datagen::ImageEncoder encoder;
    Datagen::AddGameTexture(context.tree, encoder, MAP_PICTURE,
                            MapPicture(Datagen::Choices(context.sourcesDir + "/game_objects/menus.txt"), road));
}
