/*
 * Builds the engine's services in dependency order, steps them through a tick and tears them down
 * again. A tick is BeginFrame, then the game's own work, then EndFrame, which renders, presents
 * and drops the tick's pressed keys and change flags. Service constructors receive pointers to
 * services built earlier, so a change of order in Build has to be matched in ReleaseServices.
 * Requests such as quitting or taking a screenshot travel as named commands in the configuration.
 * Sound and the console may be absent, and the frame code tests for them before use.
 */
#include "engine/Engine.h"

#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/VideoMode.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls_DI7.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroupManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS7.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Com.h"
#include "platform/win32/LastError.h"

namespace KestrelEngine {

namespace {

const char* const DEFAULT_TITLE = "Kestrel Engine";
// Hundredths: GetCaption splits 67 into 0 and 67 and shows "Kestrel Engine 0.67".
const int DEFAULT_VERSION = 67;
// Where the screen capture keeps its pictures, under the base folder.
const char* const CAPTURE_FOLDER = "ScreenCaptures";
// The largest window side the platform creates.
const std::uint32_t MAX_WINDOW_SIDE = 16384;

// Tells whether a window can be sized from this mode. Both sides start at 0, so text from which
// the parser takes no size is refused. "800x600x32" passes, while a side of 0 or of 16385 fails.
bool WindowCanHave(const std::string& mode)
{
    // Names no size, so it has to be accepted before the size test below, which would refuse it.
    if (ToLowerAscii(mode) == "desktop")
        return true;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ParseVideoMode(mode, &width, &height, nullptr);
    return width > 0 && height > 0 && width <= MAX_WINDOW_SIDE && height <= MAX_WINDOW_SIDE;
}

// Only an engine that started rewrites the configuration, so a mode no window
// can be made with would stop every later start: the default stands in.
void FitVideoMode(MessageManager* log, Config* config)
{
    // A reference to the variable's own storage, so after a reset or a Set below it already reads
    // the new mode.
    std::string& mode = config->GetEngineVariables().v_mode;
    if (WindowCanHave(mode))
        return;
    // Copied before the reset overwrites what mode refers to. Anything beyond 40 characters is cut
    // to keep the warning readable.
    const std::string shown = mode.size() > 40 ? mode.substr(0, 40) + "..." : mode;
    config->ResetToDefault("v_mode");
    // The default can come from the game's settings and be just as unusable, so it is tested too
    // before a fixed small mode takes over.
    if (!WindowCanHave(mode))
        config->Set("v_mode", "640x480x16");
    log->LogWarning("The video mode \"" + shown + "\" of \"v_mode\" in \"" + config->GetFilePath() +
                    "\" cannot be used, \"" + mode + "\" is used instead");
}

} // namespace

Engine::Engine(const EngineSettings& engineSettings) : Engine(engineSettings, nullptr)
{ }

Engine::Engine(const EngineSettings& engineSettings, Observer* engineObserver)
    : settings(engineSettings), observer(engineObserver)
{
    // The version is replaced together with the title: a game that gives a title keeps its own
    // version, even 0.
    if (settings.title.empty()) {
        settings.title = DEFAULT_TITLE;
        settings.version = DEFAULT_VERSION;
    }
    comInitialized = Platform::CoInitialize(nullptr) == Platform::S_OK;

    try {
        Build();
    } catch (...) {
        // The program ends right after the failure is shown; release what was
        // built so the log still gets its closing lines.
        ReleaseServices();
        // ~Engine does not run for an object whose constructor threw, so this branch has to
        // balance CoInitialize itself.
        if (comInitialized)
            Platform::CoUninitialize();
        comInitialized = false;
        throw;
    }

    SetRandomSeed(Platform::GetTickCount());
}

// Assigns each service to its member before Built is called. If a constructor throws, its pointer
// is still null and ReleaseServices skips it; if the observer throws from Built, the new service
// is already in its member and gets deleted with the others.
void Engine::Build()
{
    messageManager = new MessageManager(settings.title, settings.logToFile, settings.reopenLogPerMessage,
                                        settings.logFolder, settings.logName);
    Built("MessageManager");
    fileManager = new FileManager(messageManager, settings.installPath, settings.packFolder);
    Built("FileManager");
    // The user folder and the capture folder are the only places the shell
    // may delete in.
    if (!settings.configFolder.empty())
        Platform::AddDeletableFolder(settings.configFolder);
    // Needs the base path, so it cannot move above the file manager's creation.
    Platform::AddDeletableFolder(fileManager->GetBasePath() + "\\" + CAPTURE_FOLDER);
    timerManager = new TimerManager();
    Built("TimerManager");
    config = new Config(messageManager, fileManager, settings.configFolder, settings.applicationName,
                        settings.forceDefaultVideoMode, settings.defaultVideoMode, settings.forceDefaultFullscreen,
                        settings.defaultFullscreen);
    // The Config constructor has registered the engine's own variables, so their lines take effect
    // here. Lines for names registered by later services wait inside Config until then.
    config->Load();
    // Has to come after Load, which may bring in a bad mode, and before the window, whose size is
    // parsed from v_mode.
    FitVideoMode(messageManager, config);
    Built("Config");

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ParseVideoMode(config->GetEngineVariables().v_mode, &width, &height, nullptr);
    window = new Window(messageManager, config, GetCaption(), settings.parentWindow, settings.iconId,
                        settings.minimizeOnFocusLoss, width, height, config->GetEngineVariables().v_fullscreen,
                        settings.centerWindow, settings.windowPosition);
    Built("Window");

    renderSystem =
        new RenderSystem_D3D7(messageManager, config, window, settings.stencilBuffer, settings.allowOversizedWindow);
    Built("RenderSystem");
    cameraManager = new CameraManager(messageManager, window, renderSystem);
    Built("CameraManager");
    lightManager = new LightManager(messageManager, renderSystem);
    Built("LightManager");
    shaderManager = new ShaderManager(messageManager, fileManager, timerManager, config, renderSystem);
    Built("ShaderManager");
    modelManager = new ModelManager(messageManager, fileManager, timerManager, renderSystem, cameraManager,
                                    lightManager, shaderManager);
    Built("ModelManager");
    spriteGroupManager = new SpriteGroupManager(messageManager, cameraManager, shaderManager, modelManager);
    Built("SpriteGroupManager");
    particleSystemManager =
        new ParticleSystemManager(messageManager, fileManager, timerManager, shaderManager, spriteGroupManager);
    Built("ParticleSystemManager");
    screenCapture = new ScreenCapture(messageManager, fileManager, config, window);
    Built("ScreenCapture");
    controls = new Controls_DI7(messageManager, timerManager, config, window, true);
    Built("Controls");

    // Without a sound device the engine runs silent; the sound system has
    // logged why, so nothing more is said here.
    try {
        // The two creations can fail separately. When the second throws, soundSystem stays set and
        // soundManager is null, so users have to test the pointer they need. Exceptions that are
        // not an Error pass through and end the build.
        soundSystem = new SoundSystem_DS7(messageManager, fileManager, timerManager, config, window, settings.sound3D);
        Built("SoundSystem");
        soundManager = new SoundManager(messageManager, fileManager, soundSystem);
        Built("SoundManager");
    } catch (const Error&) {
    }

    // soundManager is null here when the engine runs silent, so the GUI manager has to cope with
    // that.
    guiManager = new GUIManager(messageManager, fileManager, window, timerManager, cameraManager, shaderManager,
                                modelManager, controls, soundManager);
    Built("GUIManager");
}

// Saves before anything is released, because Config::Save writes through the file manager and
// reports through the log.
Engine::~Engine()
{
    if (settings.saveConfig && config) {
        Trace("Config::Save");
        config->Save();
    }
    ReleaseServices();
    if (comInitialized)
        Platform::CoUninitialize();
}

// Takes the pointer by reference so that the member itself becomes null. That lets ReleaseServices
// run over a partly built engine and lets CreateConsole release a console that may not exist.
template <typename T>
void Engine::Release(T*& service, const char* name)
{
    if (!service)
        return;
    if (observer)
        observer->Released(name);
    delete service;
    service = nullptr;
}

// A service is deleted before the ones its constructor was given, so its destructor can still use
// them. The message manager goes last because nearly all the others hold a pointer to it.
void Engine::ReleaseServices()
{
    // Reverse order of creation.
    Release(console, "Console");
    Release(guiManager, "GUIManager");
    Release(soundManager, "SoundManager");
    Release(soundSystem, "SoundSystem");
    Release(controls, "Controls");
    Release(screenCapture, "ScreenCapture");
    Release(particleSystemManager, "ParticleSystemManager");
    Release(spriteGroupManager, "SpriteGroupManager");
    Release(modelManager, "ModelManager");
    Release(shaderManager, "ShaderManager");
    Release(lightManager, "LightManager");
    Release(cameraManager, "CameraManager");
    Release(renderSystem, "RenderSystem");
    Release(window, "Window");
    Release(config, "Config");
    Release(timerManager, "TimerManager");
    Release(fileManager, "FileManager");
    Release(messageManager, "MessageManager"); // writes the log's closing lines
}

// First half of the tick. The configuration is updated first, so a pending "reset_config" has been
// carried out and change flags are raised before the other services run.
void Engine::BeginFrame()
{
    Trace("BeginFrame");
    // A platform failure nobody reported in the last frame is not the cause
    // of anything that fails in this one.
    Platform::TakeLastErrorText();
    Trace("Config::Update");
    config->Update();
    Trace("TimerManager::Update");
    timerManager->Update();
    Trace("Window::Update");
    window->Update();
    Trace("Controls::Update");
    controls->Update();
    Trace("GUIManager::Update");
    guiManager->Update();
    if (console) {
        // It takes this frame's log records before they are cleared.
        Trace("Console::Update");
        console->Update();
    }
    Trace("MessageManager::ClearRecords");
    // Runs with or without a console, so records do not pile up. What is logged after this point,
    // in the game's work or in EndFrame, stays until the console's update in the next BeginFrame.
    messageManager->ClearRecords();
}

// Draws the frame but does not present it; EndFrame does that after its sleep. The camera,
// particles, sprites, GUI, lights and shaders all have their turn before the models are rendered.
void Engine::RenderFrame()
{
    Trace("RenderFrame");
    Trace("RenderSystem::Refresh");
    renderSystem->Refresh();
    Trace("CameraManager::Update");
    cameraManager->Update();
    Trace("ParticleSystemManager::Update");
    particleSystemManager->Update();
    Trace("SpriteGroupManager::Update");
    spriteGroupManager->Update();
    Trace("GUIManager::Render");
    guiManager->Render();
    Trace("LightManager::Update");
    lightManager->Update();
    Trace("ShaderManager::Update");
    shaderManager->Update();
    Trace("ModelManager::Render");
    modelManager->Render();
    // Tested apart from the manager below, since the sound system can exist without it.
    if (soundSystem) {
        Trace("SoundSystem::Refresh");
        soundSystem->Refresh();
    }
    if (soundManager) {
        // The effect sounds queued during the frame start now.
        Trace("SoundManager::Update");
        soundManager->Update(true);
    }
}

// Second half of the tick. The sleep falls between rendering and presenting, and a value of 0
// skips the Sleep call altogether.
void Engine::EndFrame(std::uint32_t sleepMilliseconds)
{
    Trace("EndFrame");
    RenderFrame();
    if (sleepMilliseconds > 0) {
        Trace("Sleep");
        Platform::Sleep(sleepMilliseconds);
    }
    Trace("ModelManager::Present");
    modelManager->Present();
    // Has to be asked before ClearPressedKeys forgets the key. The command is issued ahead of
    // ScreenCapture::Update, so it is already pending when that runs in this tick.
    if (controls->IsKeyPressed("PRINTSCRN")) {
        Trace("sc_take_screenshot");
        config->IssueCommand("sc_take_screenshot");
    }
    Trace("Controls::ClearPressedKeys");
    controls->ClearPressedKeys();
    Trace("ScreenCapture::Update");
    screenCapture->Update();
    // Comes at the end, so a change noticed by Config::Update in BeginFrame stays visible through
    // the whole tick.
    Trace("Config::ClearChanged");
    config->ClearChanged();
    // Written by each EndFrame that runs while "exit" is pending; a loop that tests IsQuitting
    // after EndFrame gets it once.
    if (IsQuitting())
        messageManager->LogMessage("\nExiting...\n");
}

// Releases the old console before building the new one, so the two never exist together. If the
// new constructor throws, console stays null and BeginFrame passes over it.
void Engine::CreateConsole(const std::string& title, const ShaderDescriptor& background, std::int32_t fontId,
                           char16_t caretCharacter, char16_t promptCharacter, char16_t scrollCharacter,
                           const std::string& toggleKey, float alpha, float size, float speed)
{
    Release(console, "Console");
    console = new Console(messageManager, timerManager, config, controls, shaderManager, guiManager, title, background,
                          fontId, caretCharacter, promptCharacter, scrollCharacter, toggleKey, alpha, size, speed);
    Built("Console");
}

// An idle command counts as done and issuing it clears that flag, hence the negation. IsDone also
// answers false for an unknown name; "exit" is registered by the Config constructor, so that case
// does not arise here.
bool Engine::IsQuitting() const
{
    return !config->IsDone("exit");
}

// Stops nothing by itself: it marks the command as pending, and the game's loop has to ask
// IsQuitting.
void Engine::Quit()
{
    config->IssueCommand("exit");
}

void Engine::Quit(int)
{
    Quit();
}

// Version 123 becomes "1.23" after the title. Build passes the result to the window as its
// caption.
std::string Engine::GetCaption() const
{
    return settings.title + " " + IntToString(settings.version / 100, 0) + "." + IntToString(settings.version % 100, 2);
}

} // namespace KestrelEngine
