// datagen <sources-dir> <out-data-dir> [--loose <dir>]
// Runs every generator into one in-memory tree and writes <out>/pack0.pak;
// files outside data\ (the window's resources) go beside <out>, into the
// installation folder.
// The same inputs always give the same bytes: no time stamps, fixed seeds,
// sorted names.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "content/datagen/DataTree.h"
#include "content/datagen/Generator.h"
#include "content/forge/PackWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--loose")) {
        std::fprintf(stderr, "usage: datagen <sources-dir> <out-data-dir> [--loose <dir>]\n");
        return 2;
    }
    try {
        Datagen::DataTree tree;
        Datagen::GeneratorContext context{argv[1], tree};
        for (const Datagen::GeneratorInfo& generator : Datagen::RegisteredGenerators())
            generator.run(context);

        std::filesystem::path out = std::filesystem::absolute(argv[2]).lexically_normal();
        if (out.filename().empty())
            out = out.parent_path(); // a trailing separator
        std::filesystem::create_directories(out);
        const std::string pack = (out / "pack0.pak").string();
        if (!Forge::WriteBytes(pack, tree.BuildPack())) {
            std::fprintf(stderr, "datagen: cannot write %s\n", pack.c_str());
            return 1;
        }
        if (!tree.WriteOutsideData(out.parent_path().string())) {
            std::fprintf(stderr, "datagen: cannot write the resources beside %s\n", out.string().c_str());
            return 1;
        }
        if (argc == 5 && !tree.WriteLoose(argv[4])) {
            std::fprintf(stderr, "datagen: cannot write the loose tree under %s\n", argv[4]);
            return 1;
        }
        std::printf("datagen: %zu files into %s\n", tree.Files().size(), pack.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "datagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
