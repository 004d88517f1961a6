// The level boards: data\boards\<name>.vlf from each content/sources/boards/
// <name>.grid text grid, and data\boards\<name>_camera.ini with the board
// camera's numbers scaled to the board's size (content/sources/boards/boards.txt).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/datagen/Choices.h"
#include "content/datagen/Generator.h"
#include "content/forge/BoardWriter.h"

namespace {

// The grid's rows, top first; '#' lines are comments, blank lines are skipped.
std::vector<std::string> ReadGrid(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a '\r' behind. It goes before the empty test, so that
        // blank lines are still recognised.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A board row can therefore not begin with '#'.
        if (line.empty() || line[0] == '#')
            continue;
        rows.push_back(line);
    }
    return rows;
}

} // namespace

DATAGEN_GENERATOR(boards)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(context.sourcesDir) / "boards";
    const Datagen::Choices choices((folder / "boards.txt").string());
    const float pitch = choices.Float("board", "pitch");
    std::vector<fs::path> grids;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".grid")
            grids.push_back(entry.path());
    // Directory order is unspecified; sorting adds the files in the same order on every run.
    std::sort(grids.begin(), grids.end());
    for (const fs::path& path : grids) {
        const std::string name = path.stem().string();
        Forge::BoardSpec spec;
        try {
            spec = Forge::BoardFromGrid(ReadGrid(path), pitch);
        } catch (const std::invalid_argument& error) {
            // Adds the path, which the grid parser does not know. ReadGrid's own error is of
            // another type and passes through, already naming the file.
            throw std::runtime_error(path.string() + ": " + error.what());
        }
        context.tree.Add("data\\boards\\" + name + ".vlf", Forge::BuildBoardFile(spec));

        // The longer side in world units: 12 x 8 cells at a pitch of 2 give 24. Heights and the
        // distance are multiples of it, while the shifts are used as they stand.
        const float extent = pitch * float(std::max(spec.width, spec.height));
        Forge::BoardCameraSpec camera;
        camera.topHeight = extent * choices.Float("camera", "top_height");
        camera.topShift = choices.Float("camera", "top_shift");
        camera.viewHeight = extent * choices.Float("camera", "view_height");
        camera.viewShift = choices.Float("camera", "view_shift");
        camera.viewDistance = extent * choices.Float("camera", "view_distance");
        context.tree.Add("data\\boards\\" + name + "_camera.ini", Forge::BuildBoardCameraFile(camera));
    }
}
