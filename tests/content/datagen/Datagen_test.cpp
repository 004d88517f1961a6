// Runs the built generator twice on the real sources and checks the pack it
// writes: identical bytes both times, and readable by the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TempFolder.h"

using namespace KestrelEngine;

namespace {

std::string DatagenPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "datagen").string();
}

std::string SourcesDir()
{
    if (const char* source = std::getenv("KESTREL_SOURCE_DIR"))
        return std::string(source) + "/content/sources";
    // This file sits at tests/content/datagen/ of the source tree.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/sources").lexically_normal().string();
}

int RunDatagen(const std::string& out)
{
    const std::string command = "\"" + DatagenPath() + "\" \"" + SourcesDir() + "\" \"" + out + "\" > /dev/null";
    return std::system(command.c_str());
}

} // namespace

TEST(Datagen, DeterministicPackTheEngineReads)
{
    ASSERT_TRUE(std::filesystem::exists(DatagenPath())) << "build the datagen target";
    TempFolder dir;
    ASSERT_EQ(RunDatagen(dir.Host("one/data")), 0);
    ASSERT_EQ(RunDatagen(dir.Host("two/data")), 0);
    const std::string first = dir.ReadFile("one/data/pack0.pak");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, dir.ReadFile("two/data/pack0.pak"));

    MessageManager log("T", false, false, "", "");
    FileManager files(&log, dir.Win("one"), "data");
    ASSERT_EQ(files.GetPackCount(), 1u);
    EXPECT_TRUE(files.Exists("data\\system\\about.txt"));
}

TEST(Datagen, RefusesBadArguments)
{
    const std::string command = "\"" + DatagenPath() + "\" only-one-argument 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}
