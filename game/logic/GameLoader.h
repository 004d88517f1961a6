// The game's runner: the framework's runner that builds the game object.
#pragma once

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

} // namespace Vorlane
