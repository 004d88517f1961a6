// The application class of the framework. A game derives from it and fills in
// the factories; the base finds the install and user folders, builds the
// engine, the managers and the screens, runs one frame at a time with the
// screen flow of action codes, and tears everything down in a fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrelEngine {
class Config;
class Console;
class Controls;
class Engine;
class FileManager;
class GUIFontManager;
class GUIManager;
class GUISoundManager;
class GUITextManager;
class LightManager;
class MessageManager;
class ModelManager;
class ParticleSystemManager;
class RenderSystem;
class ScreenCapture;
class ShaderManager;
class SoundManager;
class SpriteGroupManager;
class TextureManager;
class TimerManager;
class Window;
struct AdapterInfo;
struct DeviceInfo;
struct EngineSettings;
} // namespace KestrelEngine

namespace GameFramework {

class DataKeeper;
class GameLogicBase;
class GUIContinueGameLogicWindowBase;
class GUIDeleteProfileWindowBase;
class GUIExitWindowBase;
class GUIGameCompleteWindowBase;
class GUIGameCursorBase;
class GUIGameLogicGameExitWindowBase;
class GUIGameLogicMenuExitWindowBase;
class GUIGameLogicMenuWindowBase;
class GUIGameLogicPauseWindowBase;
class GUIGameLogicRestartWindowBase;
class GUIGameLogicWindowBase;
class GUIGameOverWindowBase;
class GUIHelpWindowBase;
class GUIHighScoresWindowBase;
class GUILevelCompleteWindowBase;
class GUILoadingWindowBase;
class GUILogosWindowBase;
class GUIMainMenuWindowBase;
class GUINewProfileWindowBase;
class GUIOptionsWindowBase;
class GUIProfileNameConflictWindowBase;
class GUIProfilesWindowBase;
class GUIRenameProfileWindowBase;
class GUIStageCompleteWindowBase;
class GUIStartGameLogicWindowBase;
class GUIWelcomeWindowBase;
class HighScoresTable;
class LanguageManager;
class LevelManagerBase;
class ProfileManagerBase;
class SoundPlayer;
struct Level;
struct LevelResult;
struct Stage;

class GameBase {
public:
    // The phrase that unlocks the console and the cheat keys.
    static constexpr const char* CHEAT_PHRASE = "o we plunder";

    // Finds the version and the folders; builds nothing. The derived game's
    // constructor calls Init once its own part is set up.
    GameBase(const std::string& studioName, const std::string& title, int version);
    // Tolerates any subset of null members: a failure inside Init unwinds
    // through here.
    virtual ~GameBase();

    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // One frame.
    virtual void Update();

    // True while the engine's "exit" command is pending.
    bool IsQuitRequested() const;
    // Loads "ui\texts\<language code>\<group>.ini".
    void LoadTextFile(const std::string& group);
    // "audio\<folder>\<name>.wav" when that file exists under the data folder,
    // else the same name ending in ".ogg"; relative to the data folder. A sound
    // missing in both forms is logged under both names.
    std::string GetSoundFilePath(const std::string& folder, const std::string& name) const;

    const std::string& GetTitle() const { return title; }
    int GetVersion() const { return version; }
    const std::string& GetRegistryKey() const { return registryKey; }
    const std::string& GetInstallFolder() const { return installFolder; }
    const std::string& GetUserFolder() const { return userFolder; }
    KestrelEngine::Engine* GetEngine() const { return engine; }
    SoundPlayer* GetSoundPlayer() const { return soundPlayer; }
    LanguageManager* GetLanguageManager() const { return languageManager; }
    LevelManagerBase* GetLevelManager() const { return levelManager; }
    ProfileManagerBase* GetProfileManager() const { return profileManager; }
    GameLogicBase* GetGameLogic() const { return gameLogic; }

protected:
    // Start-up: engine, managers, the logos and loading windows; the logos
    // window is shown last.
    virtual void Init();
    virtual void FillEngineSettings(KestrelEngine::EngineSettings& settings);
    virtual void RegisterConsoleCommands();
    virtual void LoadFonts();
    // What is wrong with the data pack when one failed to open or the first
    // one is missing; empty otherwise. A start-up that finds no data says this
    // instead of naming the first file it missed.
    std::string DescribePackProblem() const;
    virtual void LoadTexts();
    virtual void CreateConsole();
    virtual void LoadSounds() { }
    // The 24 screens after the game data has loaded.
    virtual void CreateWindows();

    virtual LevelManagerBase* CreateLevelManager() = 0;
    virtual ProfileManagerBase* CreateProfileManager() = 0;
    virtual DataKeeper* CreateGameData() = 0;
    virtual GUIGameCursorBase* CreateGameCursor() = 0;
    virtual GUILogosWindowBase* CreateLogosWindow() = 0;
    virtual GUILoadingWindowBase* CreateLoadingWindow() = 0;
    virtual GUILoadingWindowBase* CreateGameLogicLoadingWindow() = 0;
    virtual GUIWelcomeWindowBase* CreateWelcomeWindow() = 0;
    virtual GUIExitWindowBase* CreateExitWindow() = 0;
    virtual GUIMainMenuWindowBase* CreateMainMenuWindow() = 0;
    virtual GUIProfilesWindowBase* CreateProfilesWindow() = 0;
    virtual GUINewProfileWindowBase* CreateNewProfileWindow() = 0;
    virtual GUIRenameProfileWindowBase* CreateRenameProfileWindow() = 0;
    virtual GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() = 0;
    virtual GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() = 0;
    virtual GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() = 0;
    virtual GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() = 0;
    virtual GUIHighScoresWindowBase* CreateHighScoresWindow() = 0;
    virtual GUIOptionsWindowBase* CreateOptionsWindow() = 0;
    virtual GUIHelpWindowBase* CreateHelpWindow() = 0;
    virtual GUIGameLogicWindowBase* CreateGameLogicWindow() = 0;
    virtual GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() = 0;
    virtual GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() = 0;
    virtual GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() = 0;
    virtual GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() = 0;
    virtual GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() = 0;
    virtual GUILevelCompleteWindowBase* CreateLevelCompleteWindow() = 0;
    virtual GUIStageCompleteWindowBase* CreateStageCompleteWindow() = 0;
    virtual GUIGameCompleteWindowBase* CreateGameCompleteWindow() = 0;
    virtual GUIGameOverWindowBase* CreateGameOverWindow() = 0;
    virtual DataKeeper* CreateGameLogicData(Stage* stage, Level* level) = 0;
    virtual GameLogicBase* CreateGameLogic(Stage* stage, Level* level, std::int32_t lives) = 0;

    // A zeroed record; FillResult puts the won level into it.
    virtual LevelResult* CreateResult();
    virtual void FillResult(LevelResult* result);

    virtual void ProcessConsoleCommands();
    virtual void PrintCheatModeHelp();
    virtual float GetDefaultMusicVolume() { return 1.0f; }
    virtual float GetDefaultSoundVolume() { return 1.0f; }
    virtual void ResetRenderDevice();

    // The screen flow: one pass over every window's action code.
    virtual void ProcessWindowActions();
    virtual void ClearWindowActions();
    virtual void UpdateWindows();

    virtual void ProcessLogosWindow();
    virtual void ProcessLoadingWindow();
    virtual void ProcessWelcomeWindow();
    virtual void ProcessExitWindow();
    virtual void ProcessMainMenuWindow();
    virtual void ProcessProfilesWindow();
    virtual void ProcessGameLogicLoadingWindow();
    virtual void ProcessNewProfileWindow();
    virtual void ProcessRenameProfileWindow();
    virtual void ProcessDeleteProfileWindow();
    virtual void ProcessProfileNameConflictWindow();
    virtual void ProcessStartGameLogicWindow();
    virtual void ProcessContinueGameLogicWindow();
    virtual void ProcessHighScoresWindow();
    virtual void ProcessOptionsWindow();
    virtual void ProcessHelpWindow();
    virtual void ProcessGameLogicWindow();
    virtual void ProcessGameLogicPauseWindow();
    virtual void ProcessGameLogicMenuWindow();
    virtual void ProcessGameLogicMenuExitWindow();
    virtual void ProcessGameLogicRestartWindow();
    virtual void ProcessGameLogicGameExitWindow();
    virtual void ProcessLevelWon();
    virtual void ReturnToPreviousLevel();
    virtual void ProcessLevelLost();
    virtual void ProcessLevelCompleteWindow();
    virtual void ProcessStageCompleteWindow();
    virtual void ProcessGameCompleteWindow();
    virtual void ProcessGameOverWindow();

    // Hides the in-game display and deletes the game logic; the level data
    // stays until the next level starts.
    void EndLevel();
    // Deletes the previous level data and loads the current profile's level
    // behind the level-loading screen.
    void StartLevel();
    // Step 1 of the frame; false when the frame ends early (an idle frame).
    bool UpdateFocus();
    void UpdateCheatPhrase();
    void UpdateWindowModeCounter();
    // Step 3 of the frame. A mode the device refuses never ends the game: the
    // mode that last worked comes back (then the same size in a window) and
    // the settings keep it; with no mode left the game runs without a picture
    // and tries the working mode again every second.
    void RecreateRenderDevice();
    // False when the device refused the configured mode.
    bool TryResetRenderDevice();
    void RememberWorkingVideoMode();
    void RestoreWorkingDevice();

    std::string studioName;
    std::string title;
    int version;
    std::string registryKey;
    std::string installFolder;
    std::string userFolder;

    KestrelEngine::Engine* engine = nullptr;
    KestrelEngine::MessageManager* messageManager = nullptr;
    KestrelEngine::FileManager* fileManager = nullptr;
    KestrelEngine::TimerManager* timerManager = nullptr;
    KestrelEngine::Config* config = nullptr;
    KestrelEngine::Window* window = nullptr;
    KestrelEngine::RenderSystem* renderSystem = nullptr;
    KestrelEngine::LightManager* lightManager = nullptr;
    KestrelEngine::ShaderManager* shaderManager = nullptr;
    KestrelEngine::TextureManager* textureManager = nullptr;
    KestrelEngine::ModelManager* modelManager = nullptr;
    KestrelEngine::SpriteGroupManager* spriteGroupManager = nullptr;
    KestrelEngine::ParticleSystemManager* particleSystemManager = nullptr;
    KestrelEngine::Controls* controls = nullptr;
    KestrelEngine::SoundManager* soundManager = nullptr; // null when silent
    KestrelEngine::GUIManager* guiManager = nullptr;
    KestrelEngine::GUIFontManager* guiFontManager = nullptr;
    KestrelEngine::GUITextManager* guiTextManager = nullptr;
    KestrelEngine::GUISoundManager* guiSoundManager = nullptr;
    KestrelEngine::ScreenCapture* screenCapture = nullptr;
    KestrelEngine::Console* console = nullptr;

    bool showStatistics = false;
    LanguageManager* languageManager = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    std::int32_t fontCount = 0;
    std::int32_t consoleFont = 0;
    DataKeeper* gameData = nullptr;
    DataKeeper* levelData = nullptr;
    DataKeeper* previousLevelData = nullptr;
    LevelManagerBase* levelManager = nullptr;
    ProfileManagerBase* profileManager = nullptr;
    HighScoresTable* highScores = nullptr;
    GUIGameCursorBase* cursor = nullptr;

    GUILogosWindowBase* logosWindow = nullptr;
    GUILoadingWindowBase* loadingWindow = nullptr;
    GUILoadingWindowBase* gameLogicLoadingWindow = nullptr;
    GUIWelcomeWindowBase* welcomeWindow = nullptr;
    GUIExitWindowBase* exitWindow = nullptr;
    GUIMainMenuWindowBase* mainMenuWindow = nullptr;
    GUIProfilesWindowBase* profilesWindow = nullptr;
    GUINewProfileWindowBase* newProfileWindow = nullptr;
    GUIRenameProfileWindowBase* renameProfileWindow = nullptr;
    GUIDeleteProfileWindowBase* deleteProfileWindow = nullptr;
    GUIProfileNameConflictWindowBase* profileNameConflictWindow = nullptr;
    GUIStartGameLogicWindowBase* startGameLogicWindow = nullptr;
    GUIContinueGameLogicWindowBase* continueGameLogicWindow = nullptr;
    GUIHighScoresWindowBase* highScoresWindow = nullptr;
    GUIOptionsWindowBase* optionsWindow = nullptr;
    GUIHelpWindowBase* helpWindow = nullptr;
    GUIGameLogicWindowBase* gameLogicWindow = nullptr;
    GUIGameLogicPauseWindowBase* gameLogicPauseWindow = nullptr;
    GUIGameLogicMenuWindowBase* gameLogicMenuWindow = nullptr;
    GUIGameLogicMenuExitWindowBase* gameLogicMenuExitWindow = nullptr;
    GUIGameLogicRestartWindowBase* gameLogicRestartWindow = nullptr;
    GUIGameLogicGameExitWindowBase* gameLogicGameExitWindow = nullptr;
    GUILevelCompleteWindowBase* levelCompleteWindow = nullptr;
    GUIStageCompleteWindowBase* stageCompleteWindow = nullptr;
    GUIGameCompleteWindowBase* gameCompleteWindow = nullptr;
    GUIGameOverWindowBase* gameOverWindow = nullptr;

    GameLogicBase* gameLogic = nullptr;

    bool focusPause = false;
    bool savedTimerState = false;
    std::int32_t windowModeCounter = 0;
    // The video mode and device the last successful device creation used.
    std::string workingVideoMode;
    bool workingFullscreen = false;
    KestrelEngine::AdapterInfo* workingAdapter = nullptr;
    KestrelEngine::DeviceInfo* workingDevice = nullptr;
    // Every mode was refused: no device until a retry succeeds.
    bool deviceMissing = false;
    std::uint32_t nextDeviceRetryTick = 0;
    std::string typedPhrase;
};

} // namespace GameFramework
