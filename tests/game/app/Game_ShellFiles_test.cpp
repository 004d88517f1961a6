// The entry point's exit steps: "play.url" beside the executable goes to the
// shell's "open" when it can be read; "fscommand\qlaunch.exe" is never run,
// only noted.
#include "game/app/GameLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

// Runs the exit steps on a temporary folder with recording callbacks in place of real ones, so
// that a test sees which paths would be opened and which notes made, in call order.
struct Recorded {
    std::vector<std::string> opened;
    std::vector<std::string> notes;
};

Recorded RunExitSteps(const TempFolder& folder)
{
    Recorded r;
    // The folder is passed with a closing backslash, so the path reported is folder, backslash,
    // "play.url".
    Vorlane::OpenShellFilesAtExit(
        folder.Win() + "\\", [&](const std::string& path) { r.opened.push_back(path); },
        [&](const std::string& text) { r.notes.push_back(text); });
    return r;
}

TEST(GameShellFiles, NothingBesideTheExecutableOpensNothing)
{
    TempFolder folder;
    const Recorded r = RunExitSteps(folder);
    EXPECT_TRUE(r.opened.empty());
    EXPECT_TRUE(r.notes.empty());
}

TEST(GameShellFiles, ThePlayLinkIsOpenedAndTheLauncherNeverRuns)
{
    TempFolder folder;
    folder.WriteFile("play.url", std::string("[InternetShortcut]\nURL=https://example.org/\n"));
    folder.WriteFile("fscommand/qlaunch.exe", std::string("MZ"));
    const Recorded r = RunExitSteps(folder);
    // Exactly one path opened also shows that the launcher was not handed to the shell.
    ASSERT_EQ(r.opened.size(), 1u);
    EXPECT_EQ(r.opened[0], folder.Win() + "\\play.url");
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("qlaunch.exe"), std::string::npos);
}

TEST(GameShellFiles, AFolderNamedLikeTheLinkIsNotOpened)
{
    TempFolder folder;
    // Writing a file inside it makes "play.url" a directory: the name exists but cannot be read as
    // a link.
    folder.WriteFile("play.url/inside", std::string("x"));
    EXPECT_TRUE(RunExitSteps(folder).opened.empty());
}

} // namespace
