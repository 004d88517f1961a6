// The one object through which a game uses the engine: builds every service
// in a fixed order and owns them, steps them in fixed orders in each tick,
// answers whether the program is to quit, and releases everything in reverse.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/EngineSettings.h"

namespace KestrelEngine {

class Config;
class FileManager;
class MessageManager;
class TimerManager;
class Window;

class Engine {
public:
    explicit Engine(const EngineSettings& settings);
    virtual ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void BeginFrame();
    void EndFrame(std::uint32_t sleepMilliseconds);

    // True while "exit" is pending; it is never acknowledged once issued.
    bool IsQuitting() const;
    void Quit();
    void Quit(int unused);

    std::string GetCaption() const;

    // CreateConsole comes with the console, after Controls, ShaderManager and
    // GUIManager exist.

    const EngineSettings* GetSettings() const { return &settings; }
    MessageManager* GetMessageManager() const { return messageManager; }
    FileManager* GetFileManager() const { return fileManager; }
    TimerManager* GetTimerManager() const { return timerManager; }
    Config* GetConfig() const { return config; }
    Window* GetWindow() const { return window; }
    // Later services add their accessors here, in the order of the fields.

private:
    void RenderFrame();
    // Deletes every built service in reverse order of creation; also the
    // clean-up when a service constructor throws.
    void ReleaseServices();

    EngineSettings settings;

    // Owned, in order of creation; null until built.
    MessageManager* messageManager = nullptr;
    FileManager* fileManager = nullptr;
    TimerManager* timerManager = nullptr;
    Config* config = nullptr;
    Window* window = nullptr;
    // Still to come, in this order: RenderSystem (RenderSystem_D3D7),
    // CameraManager, LightManager, ShaderManager, ModelManager,
    // SpriteGroupManager, ParticleSystemManager, Controls (Controls_DI7),
    // SoundSystem (SoundSystem_DS7), SoundManager, GUIManager, ScreenCapture,
    // Console.

    bool comInitialized = false;
};

} // namespace KestrelEngine
