// The program's entry: runs the game through its loader, then opens the
// optional shell files beside the executable. Returns 1 in every case.
#include <cstdio>
#include <string>

#include "game/app/GameLoader.h"
#include "platform/files/KnownFolders.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Windowing.h"

namespace {

int WinMain(Platform::HINSTANCE instance, Platform::HINSTANCE previousInstance, char* commandLine, int showCommand)
{
    // The game is played inside this constructor, so everything below it happens after play has
    // ended.
    Vorlane::GameLoader* loader = new Vorlane::GameLoader(instance, previousInstance, commandLine, showCommand);

    // Zeroed, so that a failed call leaves an empty string to read.
    char path[260] = {};
    Platform::GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder(path);
    // Keeps the last backslash: "C:\Games\a.exe" becomes "C:\Games\". With no backslash, npos + 1
    // wraps to 0 and the folder is empty.
    folder.erase(folder.find_last_of('\\') + 1);

    Vorlane::OpenShellFilesAtExit(
        folder,
        [](const std::string& file) {
            Platform::ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, Platform::SW_SHOW);
        },
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });

    delete loader;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string commandLine;
    // Starts at 1 to leave out the program's name; the arguments "-a" and "-b" become "-a -b".
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(Platform::GetModuleHandleA(nullptr), nullptr, commandLine.data(), Platform::SW_SHOWNORMAL);
}
