/*
 * Composes the level lists as lines of wide text and leaves the line ends and the encoding to
 * EncodeTextLines.
 */
#include "content/forge/LevelListWriter.h"

#include "content/forge/TextFileWriter.h"

namespace Forge {

namespace {

// Widens char by char without decoding anything, so it is right for plain ASCII only.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

std::vector<uint8_t> BuildStagesInfo(uint32_t stageCount, KestrelEngine::TextEncoding encoding)
{
    return EncodeTextLines({u"// number of stages", Wide(std::to_string(stageCount))}, encoding);
}

std::vector<uint8_t> BuildStageList(const std::vector<LevelListEntry>& levels, KestrelEngine::TextEncoding encoding)
{
    std::vector<std::u16string> lines = {u"// number of levels", Wide(std::to_string(levels.size())),
                                         u"// board  item_types  environment  souls  seconds"};
    // Spaces part the five words of a line, as in "cave 4 lava 30 120", so a board or environment
    // name has to be a single word.
    for (const LevelListEntry& level : levels)
        lines.push_back(Wide(level.boardName + " " + std::to_string(level.itemTypeCount) + " " + level.environmentName +
                             " " + std::to_string(level.soulsTarget) + " " + std::to_string(level.timeLimit)));
    return EncodeTextLines(lines, encoding);
}

std::string StageListPath(uint32_t stage)
{
    return "data\\levels\\stage" + std::to_string(stage) + ".ini";
}

} // namespace Forge
