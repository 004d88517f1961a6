// The campaign map file: any bytes as "map.gmf". A file is either refused
// with a FileError or read into nodes of the four kinds, numbered by stage
// and level as the check points say, one per 68-byte record.
#include <cstdlib>

#include "engine/core/Error.h"
#include "fuzz/player_fuzz_folder.h"
#include "game/screens/menus/GUIMapElement.h"
#include "game/screens/menus/GUIStartGameLogicWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPlayer::Folder folder("map");
    folder.Clear();
    folder.Write("map.gmf", data, size);
    std::vector<Vorlane::MapNode> nodes;
    try {
        nodes = Vorlane::GUIStartGameLogicWindow::ReadMap(folder.files.get(), folder.Win() + "\\map.gmf");
    } catch (const KestrelEngine::FileError&) {
        return 0;
    }
    if (17 + 68 * nodes.size() != size)
        std::abort();
    uint32_t stage = 0, level = 0;
    for (const Vorlane::MapNode& node : nodes) {
        if (node.kind < 0 || node.kind >= Vorlane::GUIMapElement::KIND_COUNT)
            std::abort();
        if (node.kind == Vorlane::GUIMapElement::KIND_CHECK_POINT) {
            ++stage;
            level = 0;
        }
        if (node.stage != stage || node.level != level++)
            std::abort();
    }
    return 0;
}
