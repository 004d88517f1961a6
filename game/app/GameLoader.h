// The game's runner: the framework's runner that builds the game object.
#pragma once

#include <functional>
#include <string>

#include "framework/GameLoaderBase.h"

namespace Vorlane {

class GameLoader : public GameFramework::GameLoaderBase {
public:
    static constexpr const char* STUDIO_NAME = "Brightmoth Games";
    static constexpr const char* TITLE = "Vorlane Ridav";
    static constexpr int VERSION = 100;

    // Runs the whole game; it has ended when the constructor returns.
    GameLoader(Platform::HINSTANCE instance, Platform::HINSTANCE previousInstance, const char* commandLine,
               int showCommand);
    ~GameLoader() override;

    void Create() override;
};

// The exit steps after the game has been destroyed: "play.url" in the
// executable's folder (which ends in a backslash) is handed to the shell's
// "open" when it can be read; "fscommand\qlaunch.exe" is only noted.
using ShellOpen = std::function<void(const std::string& path)>;
using ShellNote = std::function<void(const std::string& text)>;
void OpenShellFilesAtExit(const std::string& folder, const ShellOpen& open, const ShellNote& note);

} // namespace Vorlane
