#include "engine/core/Engine.h"

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/VideoMode.h"
#include "engine/core/Window.h"
#include "platform/win32/Com.h"
#include "platform/win32/Clock.h"

namespace KestrelEngine {

namespace {

const char* const DEFAULT_TITLE = "Kestrel Engine";
const int DEFAULT_VERSION = 67;

template <typename T>
void DeleteService(T*& service) {
    delete service;
    service = nullptr;
}

} // namespace

Engine::Engine(const EngineSettings& engineSettings) : settings(engineSettings) {
    if (settings.title.empty()) {
        settings.title = DEFAULT_TITLE;
        settings.version = DEFAULT_VERSION;
    }
    comInitialized = Platform::CoInitialize(nullptr) == Platform::S_OK;

    try {
        messageManager = new MessageManager(settings.title, settings.logToFile,
                                            settings.reopenLogPerMessage, settings.logFolder,
                                            settings.logName);
        fileManager = new FileManager(messageManager, settings.installPath, settings.packFolder);
        timerManager = new TimerManager();
        config = new Config(messageManager, fileManager, settings.configFolder,
                            settings.applicationName, settings.forceDefaultVideoMode,
                            settings.defaultVideoMode, settings.forceDefaultFullscreen,
                            settings.defaultFullscreen);
        config->Load();

        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ParseVideoMode(config->GetEngineVariables().v_mode, &width, &height, nullptr);
        window = new Window(messageManager, config, GetCaption(), settings.parentWindow,
                            settings.iconId, settings.minimizeOnFocusLoss, width, height,
                            config->GetEngineVariables().v_fullscreen, settings.centerWindow,
                            settings.windowPosition);

        // Still to come, each at its place in this order:
        //  9. RenderSystem_D3D7 (log, config, window, stencilBuffer, allowOversizedWindow)
        // 10. CameraManager (log, window, render system)
        // 11. LightManager (log, render system)
        // 12. ShaderManager (log, file manager, timer manager, config, render system)
        // 13. ModelManager (log, file manager, timer manager, render system, camera
        //     manager, light manager, shader manager)
        // 14. SpriteGroupManager (log, camera manager, shader manager, model manager)
        // 15. ParticleSystemManager (log, file manager, timer manager, shader manager,
        //     sprite group manager)
        // 16. ScreenCapture (log, file manager, config, window)
        // 17. Controls_DI7 (log, timer manager, config, window, buffered input = true)
        // 18. try { SoundSystem_DS7 (log, file manager, timer manager, config, window,
        //     sound3D); SoundManager (log, file manager, sound system) }
        //     catch (const Error&) {} -- the engine runs silent
        // 19. GUIManager (log, file manager, window, timer manager, camera manager,
        //     shader manager, model manager, controls, sound manager or null)
    } catch (...) {
        // The program ends right after the failure is shown; release what was
        // built so the log still gets its closing lines.
        ReleaseServices();
        if (comInitialized) Platform::CoUninitialize();
        comInitialized = false;
        throw;
    }

    SetRandomSeed(Platform::GetTickCount());
}

Engine::~Engine() {
    if (settings.saveConfig && config) config->Save();
    ReleaseServices();
    if (comInitialized) Platform::CoUninitialize();
}

void Engine::ReleaseServices() {
    // Reverse order of creation. Still to come, first to last: Console,
    // GUIManager, SoundManager, SoundSystem, Controls, ScreenCapture,
    // ParticleSystemManager, SpriteGroupManager, ModelManager, ShaderManager,
    // LightManager, CameraManager, RenderSystem.
    DeleteService(window);
    DeleteService(config);
    DeleteService(timerManager);
    DeleteService(fileManager);
    DeleteService(messageManager);  // writes the log's closing lines
}

void Engine::BeginFrame() {
    config->Update();
    timerManager->Update();
    window->Update();
    // Still to come, in this order: Controls::Update, GUIManager::Update,
    // Console::Update (when a console exists).
    messageManager->ClearRecords();
}

void Engine::RenderFrame() {
    // Still to come, in this order: RenderSystem::Refresh, CameraManager::Update,
    // ParticleSystemManager::Update, SpriteGroupManager::Update,
    // GUIManager::Render, LightManager::Update, ShaderManager::Update,
    // ModelManager::Render, SoundSystem::Refresh (when present),
    // SoundManager::Update(true) (when present).
}

void Engine::EndFrame(std::uint32_t sleepMilliseconds) {
    RenderFrame();
    if (sleepMilliseconds > 0) Platform::Sleep(sleepMilliseconds);
    // Still to come, in this order: ModelManager::Present; "PRINTSCRN" pressed
    // issues "sc_take_screenshot"; Controls::ClearPressedKeys (it also clears
    // the window's typed key); ScreenCapture::Update.
    config->ClearChanged();
    if (IsQuitting()) messageManager->LogMessage("\nExiting...\n");
}

bool Engine::IsQuitting() const { return !config->IsDone("exit"); }

void Engine::Quit() { config->SetDone("exit", false); }

void Engine::Quit(int) { Quit(); }

std::string Engine::GetCaption() const {
    return settings.title + " " + IntToString(settings.version / 100, 0) + "." +
           IntToString(settings.version % 100, 2);
}

} // namespace KestrelEngine
