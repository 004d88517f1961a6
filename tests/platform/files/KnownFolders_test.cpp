/*
 * Checks where the program finds itself and the user's folders. The executable's path must come
 * back in "Z:\" form, and the Windows-style calls must give the same answers as the plain
 * functions. The data folder depends on environment variables, which are set for one block at a
 * time.
 */
#include "platform/files/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files/FileSystem.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;

TEST(KnownFolders, ExecutableFolderIsInDriveForm)
{
    std::string path = GetExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(0, 3), "Z:\\");
    EXPECT_NE(path.find("KnownFolders_test"), std::string::npos);
    std::string folder = GetExecutableFolder();
    EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "\\");
    EXPECT_TRUE(IsDirectory(folder));

    char small[8];
    // A buffer that is too small returns its own size, 8, and holds 7 characters and the
    // terminating null. One that fits returns the length without the null.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
    EXPECT_EQ(std::string(small), path.substr(0, 7));
    char full[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, full, MAX_PATH), path.size());
    EXPECT_EQ(std::string(full), path);
}

TEST(KnownFolders, ApplicationDataFollowsXdgThenHome)
{
    TempFolder temp;
    {
        ScopedEnv xdg("XDG_DATA_HOME", temp.Host("data").c_str());
        EXPECT_EQ(GetApplicationDataFolder(), temp.Win("data"));
        char path[MAX_PATH];
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::string(path), temp.Win("data"));
        EXPECT_TRUE(temp.Exists("data")); // created on request
    }
    {
        // A relative XDG_DATA_HOME does not count, so the folder is derived from HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv home("HOME", temp.Host().c_str());
        EXPECT_EQ(GetApplicationDataFolder(), temp.Win(".local/share"));
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(GetUserConfigFolder(), temp.Win(".config"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        char path[MAX_PATH];
        // With neither variable there is no folder to name: the Windows-style call fails and the
        // plain one returns an empty string.
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), E_FAIL);
        EXPECT_EQ(GetApplicationDataFolder(), "");
    }
}

} // namespace
