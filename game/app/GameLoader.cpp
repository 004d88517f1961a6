#include "game/app/GameLoader.h"

#include <cstdio>

#include "engine/core/FilePaths.h"
#include "game/app/Game.h"

namespace Vorlane {

GameLoader::GameLoader(Platform::HINSTANCE instance, Platform::HINSTANCE previousInstance, const char* commandLine,
                       int showCommand)
    : GameLoaderBase(instance, previousInstance, commandLine, showCommand)
{
    Run();
}

GameLoader::~GameLoader() = default;

void GameLoader::Create()
{
    game = new Game(STUDIO_NAME, TITLE, VERSION);
}

namespace {

bool CanOpen(const std::string& path)
{
    std::FILE* file = KestrelEngine::OpenFile(path, "rt");
    if (!file)
        return false;
    // A folder opens here but cannot be read: it is no file to hand on.
    std::fgetc(file);
    const bool readable = !std::ferror(file);
    std::fclose(file);
    return readable;
}

} // namespace

void OpenShellFilesAtExit(const std::string& folder, const ShellOpen& open, const ShellNote& note)
{
    const std::string url = folder + "play.url";
    if (CanOpen(url))
        open(url);
    // Anyone who can write the install folder could put a program here; it
    // is never started.
    const std::string launcher = folder + "fscommand\\qlaunch.exe";
    if (CanOpen(launcher))
        note("\"" + launcher + "\" is not started: programs beside the game are never run");
}

} // namespace Vorlane
