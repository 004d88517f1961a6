// The application runner: owns the game object for the whole run, alternates
// window messages and frames until "exit", and turns an exception that reaches
// the top of the main thread into a message box after the game is destroyed.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace GameFramework {

class GameBase;

class GameLoaderBase {
public:
    GameLoaderBase(Platform::HINSTANCE instance, Platform::HINSTANCE previousInstance, const char* commandLine,
                   int showCommand);
    virtual ~GameLoaderBase();

    GameLoaderBase(const GameLoaderBase&) = delete;
    GameLoaderBase& operator=(const GameLoaderBase&) = delete;

    // Create, MainLoop, Destroy; returns normally after an error too.
    virtual void Run();
    // The derived runner builds the game object into the game field.
    virtual void Create() = 0;
    // Deletes the game once; a second call does nothing.
    virtual void Destroy();
    virtual void MainLoop();

    GameBase* GetGame() const { return game; }

protected:
    Platform::HINSTANCE instance;
    Platform::HINSTANCE previousInstance;
    std::string commandLine;
    int showCommand;
    GameBase* game = nullptr;
};

} // namespace GameFramework
