// The one object through which a game uses the engine: builds every service
// in a fixed order and owns them, steps them in fixed orders in each tick,
// answers whether the program is to quit, and releases everything in reverse.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/EngineSettings.h"

namespace KestrelEngine {

class CameraManager;
class Config;
class Console;
class Controls;
class FileManager;
class GUIManager;
class LightManager;
class MessageManager;
class ModelManager;
class ParticleSystemManager;
class RenderSystem;
class ScreenCapture;
class ShaderDescriptor;
class ShaderManager;
class SoundManager;
class SoundSystem;
class SpriteGroupManager;
class TimerManager;
class Window;

class Engine {
public:
    // Told the name of every service as it is built and just before it is
    // released, and of every frame step just before it runs ("BeginFrame",
    // "RenderFrame" and "EndFrame" open each phase). Throwing from Built
    // stands for the next constructor failing. For tests and tools.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void Built(const char* service) = 0;
        virtual void Released(const char* service) = 0;
        virtual void Step(const char* step) = 0;
    };

    explicit Engine(const EngineSettings& settings);
    // The observer stays the caller's and must outlive the Engine.
    Engine(const EngineSettings& settings, Observer* observer);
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

    // Builds the console over the engine's services; a second call replaces
    // the first console.
    void CreateConsole(const std::string& title, const ShaderDescriptor& background, std::int32_t fontId,
                       char16_t caretCharacter, char16_t promptCharacter, char16_t scrollCharacter,
                       const std::string& toggleKey, float alpha, float size, float speed);

    const EngineSettings* GetSettings() const { return &settings; }
    MessageManager* GetMessageManager() const { return messageManager; }
    FileManager* GetFileManager() const { return fileManager; }
    TimerManager* GetTimerManager() const { return timerManager; }
    Config* GetConfig() const { return config; }
    Window* GetWindow() const { return window; }
    RenderSystem* GetRenderSystem() const { return renderSystem; }
    CameraManager* GetCameraManager() const { return cameraManager; }
    LightManager* GetLightManager() const { return lightManager; }
    ShaderManager* GetShaderManager() const { return shaderManager; }
    ModelManager* GetModelManager() const { return modelManager; }
    SpriteGroupManager* GetSpriteGroupManager() const { return spriteGroupManager; }
    ParticleSystemManager* GetParticleSystemManager() const { return particleSystemManager; }
    Controls* GetControls() const { return controls; }
    // Null when the engine runs silent.
    SoundSystem* GetSoundSystem() const { return soundSystem; }
    SoundManager* GetSoundManager() const { return soundManager; }
    GUIManager* GetGUIManager() const { return guiManager; }
    ScreenCapture* GetScreenCapture() const { return screenCapture; }
    // Null until CreateConsole.
    Console* GetConsole() const { return console; }

private:
    void Build();
    void RenderFrame();
    // Deletes every built service in reverse order of creation; also the
    // clean-up when a service constructor throws.
    void ReleaseServices();
    void Trace(const char* step) const
    {
        if (observer)
            observer->Step(step);
    }
    void Built(const char* service) const
    {
        if (observer)
            observer->Built(service);
    }
    template <typename T>
    void Release(T*& service, const char* name);

    EngineSettings settings;

    // Owned; null until built. Built and released in the order of Build and
    // ReleaseServices, which is not quite the order of these fields.
    MessageManager* messageManager = nullptr;
    FileManager* fileManager = nullptr;
    TimerManager* timerManager = nullptr;
    Config* config = nullptr;
    Window* window = nullptr;
    RenderSystem* renderSystem = nullptr;
    CameraManager* cameraManager = nullptr;
    LightManager* lightManager = nullptr;
    ShaderManager* shaderManager = nullptr;
    ModelManager* modelManager = nullptr;
    SpriteGroupManager* spriteGroupManager = nullptr;
    ParticleSystemManager* particleSystemManager = nullptr;
    Controls* controls = nullptr;
    SoundSystem* soundSystem = nullptr;
    SoundManager* soundManager = nullptr;
    GUIManager* guiManager = nullptr;
    ScreenCapture* screenCapture = nullptr;
    Console* console = nullptr;

    bool comInitialized = false;
    Observer* observer = nullptr;
};

} // namespace KestrelEngine
