// The real executable, started headless beside its generated data: it runs
// until the window is closed (SDL turns SIGTERM into the close request, which
// issues "exit"), shuts down in order and ends with its usual exit code 1,
// leaving a log without errors or warnings.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"

extern char** environ;

namespace {

std::string ExecutableFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(GameExecutable, StartsRunsAndEndsCleanlyOnACloseRequest)
{
    const std::string folder = ExecutableFolder();
    const std::string program = folder + "/vorlane";
    if (!std::filesystem::exists(program) || !std::filesystem::exists(folder + "/data/pack0.pak"))
        GTEST_SKIP() << "the game or its data is not built beside the tests";

    TempFolder user;
    std::vector<std::string> variables = {"XDG_DATA_HOME=" + user.Host(), "XDG_CONFIG_HOME=" + user.Host("config"),
                                          "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                          "ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "XDG_DATA_HOME" && name != "XDG_CONFIG_HOME" && name != "SDL_VIDEODRIVER" &&
            name != "SDL_AUDIODRIVER" && name != "ASAN_OPTIONS")
            variables.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The close request is sent once the start-up has written the player
    // files (the log holds its lines only from the exit on), then the game
    // gets a few seconds of frames.
    const std::string gameFolder = "Brightmoth Games/Vorlane Ridav/";
    const std::string logName = gameFolder + "Vorlane Ridav.html";
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 300 && !ended &&
                    !(user.Exists(gameFolder + "profiles.pmf") && user.Exists(gameFolder + "high_scores.hsf"));
         ++i) {
        usleep(100000);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    ASSERT_FALSE(ended) << "the game ended before it wrote its player files";
    EXPECT_TRUE(user.Exists(gameFolder + "profiles.pmf"));
    EXPECT_TRUE(user.Exists(gameFolder + "high_scores.hsf"));
    sleep(3);
    kill(pid, SIGTERM);

    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::string text = user.ReadFile(logName);
    EXPECT_NE(text.find("Level Manager: Found"), std::string::npos);
    EXPECT_NE(text.find("Log end"), std::string::npos);
    EXPECT_EQ(text.find("Error:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Warning:"), std::string::npos) << text;
    EXPECT_TRUE(user.Exists(gameFolder + "Vorlane Ridav.ini"));
}

} // namespace
