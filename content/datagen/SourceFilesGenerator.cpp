// Hand-written files under content/sources/data go into the tree unchanged,
// at the same place under "data\".
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/datagen/Generator.h"

DATAGEN_GENERATOR(source_files)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(context.sourcesDir) / "data";
    if (!fs::is_directory(root))
        return;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end()); // the walk order is the file system's
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        context.tree.Add("data/" + fs::relative(path, root).generic_string(), std::move(bytes));
    }
}
