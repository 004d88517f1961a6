// The level lists: content/sources/levels/campaign.txt (one line per level:
// stage, board, item types, environment, souls, seconds) becomes
// data\levels\stages_info.ini and data\levels\stage<j>.ini.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Generator.h"
#include "content/forge/LevelListWriter.h"

DATAGEN_GENERATOR(level_lists)
{
    const std::string path = context.sourcesDir + "/levels/campaign.txt";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);

    std::map<uint32_t, std::vector<Forge::LevelListEntry>> stages;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Cut first, so a remark may follow the values on a level line.
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        long stage = 0;
        Forge::LevelListEntry level;
        if (!(words >> stage))
            continue; // blank or comment line
        // The stage is read as a signed number so that a negative one is caught here, before the
        // cast below would turn it into a huge index. Zero souls and zero seconds are accepted.
        if (!(words >> level.boardName >> level.itemTypeCount >> level.environmentName >> level.soulsTarget >>
              level.timeLimit) ||
            stage < 0 || level.itemTypeCount < 1 || level.itemTypeCount > 5 || level.soulsTarget < 0 ||
            level.timeLimit < 0)
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": bad level line");
        // Lines of one stage need not be adjacent: they gather here in file order.
        stages[static_cast<uint32_t>(stage)].push_back(level);
    }

    // Stages are numbered from 0 without gaps, each with at least one level.
    uint32_t expected = 0;
    for (const auto& stage : stages) {
        // The map runs in ascending order. For stages 0, 1 and 3 the third pass compares 3 with 2,
        // and the message takes the increment back to report stage 2.
        if (stage.first != expected++)
            throw std::runtime_error(path + ": stage " + std::to_string(expected - 1) + " is missing");
        context.tree.Add(Forge::StageListPath(stage.first), Forge::BuildStageList(stage.second));
    }
    if (stages.empty())
        throw std::runtime_error(path + ": no levels");
    // With no gaps, the number of stages is also the highest stage plus one.
    context.tree.Add(Forge::STAGES_INFO_PATH, Forge::BuildStagesInfo(static_cast<uint32_t>(stages.size())));
}
