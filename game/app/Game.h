// The game object: fills in what the framework leaves to the game (engine
// settings, console variables, text groups, the sound table and volumes, the
// factories of every screen, keeper and manager).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/GameBase.h"

namespace KestrelEngine {
class GUIWindow;
}

namespace Vorlane {

class Character;
class GameData;
class GUIBackgroundWindow;
class GUIIntroductionWindow;
class GUIMenuWindowManager;
class GUIRelaxWindow;
class GUIUpgradeWindow;
class LevelManager;
class Profile;
class ProfileManager;

class Game : public GameFramework::GameBase {
public:
    static constexpr float DEFAULT_MUSIC_VOLUME = 0.37f;
    static constexpr float DEFAULT_SOUND_VOLUME = 0.48f;

    // Builds the whole start-up: when it returns the engine runs and the
    // logos screen is shown.
    Game(const std::string& studioName, const std::string& title, int version);
    // Deletes the game's own objects before the base deletes the screens and
    // the logic that point to them.
    ~Game() override;

    std::int32_t GetCameraType() const { return cameraType; }
    float GetCameraValue() const { return cameraValue; }

protected:
    void FillEngineSettings(KestrelEngine::EngineSettings& settings) override;
    void RegisterConsoleCommands() override;
    void LoadTexts() override;
    void LoadSounds() override;
    void ProcessConsoleCommands() override;
    void PrintCheatModeHelp() override;
    float GetDefaultMusicVolume() override { return DEFAULT_MUSIC_VOLUME; }
    float GetDefaultSoundVolume() override { return DEFAULT_SOUND_VOLUME; }
    void ResetRenderDevice() override;
    void CreateWindows() override;
    void UpdateWindows() override;
    void ProcessWindowActions() override;
    void ClearWindowActions() override;

    // The game's part of the screen flow (music, host character, cursor
    // trail, background); each runs before or after the framework's handler.
    void ProcessLogosWindow() override;
    void ProcessLoadingWindow() override;
    void ProcessExitWindow() override;
    void ProcessMainMenuWindow() override;
    void ProcessProfilesWindow() override;
    void ProcessGameLogicLoadingWindow() override;
    void ProcessStartGameLogicWindow() override;
    void ProcessHighScoresWindow() override;
    void ProcessGameLogicWindow() override;
    void ProcessGameLogicPauseWindow() override;
    void ProcessGameLogicMenuWindow() override;
    void ProcessGameLogicMenuExitWindow() override;
    void ProcessGameLogicRestartWindow() override;
    void ProcessGameLogicGameExitWindow() override;
    void ProcessLevelWon() override;
    void ReturnToPreviousLevel() override;
    void ProcessLevelLost() override;
    void ProcessLevelCompleteWindow() override;
    void ProcessStageCompleteWindow() override;
    void ProcessGameCompleteWindow() override;
    void ProcessGameOverWindow() override;

    // The game's own three screens.
    virtual void ProcessUpgradeWindow();
    virtual void ProcessIntroductionWindow();
    virtual void ProcessRelaxWindow();

    GameFramework::LevelManagerBase* CreateLevelManager() override;
    GameFramework::ProfileManagerBase* CreateProfileManager() override;
    GameFramework::DataKeeper* CreateGameData() override;
    GameFramework::GUIGameCursorBase* CreateGameCursor() override;
    GameFramework::GUILogosWindowBase* CreateLogosWindow() override;
    GameFramework::GUILoadingWindowBase* CreateLoadingWindow() override;
    GameFramework::GUILoadingWindowBase* CreateGameLogicLoadingWindow() override;
    GameFramework::GUIWelcomeWindowBase* CreateWelcomeWindow() override;
    GameFramework::GUIExitWindowBase* CreateExitWindow() override;
    GameFramework::GUIMainMenuWindowBase* CreateMainMenuWindow() override;
    GameFramework::GUIProfilesWindowBase* CreateProfilesWindow() override;
    GameFramework::GUINewProfileWindowBase* CreateNewProfileWindow() override;
    GameFramework::GUIRenameProfileWindowBase* CreateRenameProfileWindow() override;
    GameFramework::GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() override;
    GameFramework::GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() override;
    GameFramework::GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() override;
    GameFramework::GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() override;
    GameFramework::GUIHighScoresWindowBase* CreateHighScoresWindow() override;
    GameFramework::GUIOptionsWindowBase* CreateOptionsWindow() override;
    GameFramework::GUIHelpWindowBase* CreateHelpWindow() override;
    GameFramework::GUIGameLogicWindowBase* CreateGameLogicWindow() override;
    GameFramework::GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() override;
    GameFramework::GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() override;
    GameFramework::GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() override;
    GameFramework::GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() override;
    GameFramework::GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() override;
    GameFramework::GUILevelCompleteWindowBase* CreateLevelCompleteWindow() override;
    GameFramework::GUIStageCompleteWindowBase* CreateStageCompleteWindow() override;
    GameFramework::GUIGameCompleteWindowBase* CreateGameCompleteWindow() override;
    GameFramework::GUIGameOverWindowBase* CreateGameOverWindow() override;
    GameFramework::DataKeeper* CreateGameLogicData(GameFramework::Stage* stage, GameFramework::Level* level) override;
    GameFramework::GameLogicBase* CreateGameLogic(GameFramework::Stage* stage, GameFramework::Level* level,
                                                  std::int32_t lives) override;

    // The game's own kinds of the managers and the data the factories hand on.
    LevelManager* Levels() const;
    ProfileManager* Profiles() const;
    GameData* Data() const;
    const std::string& LanguageCode() const;
    bool HasMenu() const;
    KestrelEngine::GUIWindow* MenuParent() const;
    Profile* CurrentProfile() const;
    void PlayMenuMusic();
    void SetCursorTrail(bool enabled);

    // Storage of "g_camera_type" and "g_camera_value"; registration writes
    // their defaults before anything reads them.
    std::int32_t cameraType;
    float cameraValue;
    // Held here rather than deleted by hand, so that a failure inside Init
    // (after the background was made) still releases it; declared in
    // creation order, so they go in reverse order (character, manager,
    // background), before the base part deletes the screens using them.
    std::unique_ptr<GUIBackgroundWindow> menuBackground;
    std::unique_ptr<GUIMenuWindowManager> menuWindowManager;
    std::unique_ptr<Character> character;
    std::unique_ptr<GUIUpgradeWindow> upgradeWindow;
    std::unique_ptr<GUIIntroductionWindow> introductionWindow;
    std::unique_ptr<GUIRelaxWindow> relaxWindow;
    std::uint32_t gameMusicIndex = 0; // which level track plays next
};

} // namespace Vorlane
