// The game object: its identity in the engine settings, its console
// variables, the cheat help, the text groups, the sound table and the
// factories. The menu screens need the menu background; without it their
// factories answer none and the framework skips them.
#include "game/app/Game.h"

#include "engine/core/Config.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "framework/screens/GUIContinueGameLogicWindowBase.h"
#include "framework/screens/GUIDeleteProfileWindowBase.h"
#include "framework/screens/GUIExitWindowBase.h"
#include "framework/screens/GUIGameCompleteWindowBase.h"
#include "framework/screens/GUIGameCursorBase.h"
#include "framework/screens/GUIGameLogicGameExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuWindowBase.h"
#include "framework/screens/GUIGameLogicPauseWindowBase.h"
#include "framework/screens/GUIGameLogicRestartWindowBase.h"
#include "framework/screens/GUIGameLogicWindowBase.h"
#include "framework/screens/GUIGameOverWindowBase.h"
#include "framework/screens/GUIHelpWindowBase.h"
#include "framework/screens/GUIHighScoresWindowBase.h"
#include "framework/screens/GUILevelCompleteWindowBase.h"
#include "framework/screens/GUILoadingWindowBase.h"
#include "framework/screens/GUILogosWindowBase.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUINewProfileWindowBase.h"
#include "framework/screens/GUIOptionsWindowBase.h"
#include "framework/screens/GUIProfileNameConflictWindowBase.h"
#include "framework/screens/GUIProfilesWindowBase.h"
#include "framework/screens/GUIRenameProfileWindowBase.h"
#include "framework/screens/GUIStageCompleteWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/screens/GUIWelcomeWindowBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/core/LanguageManager.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/Character.h"
#include "game/data/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/data/GameLogicData.h"
#include "game/data/GameSounds.h"
#include "game/data/LevelManager.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIContinueGameLogicWindow.h"
#include "game/screens/menus/GUIDeleteProfileWindow.h"
#include "game/screens/menus/GUIExitWindow.h"
#include "game/screens/menus/GUIGameCompleteWindow.h"
#include "game/screens/menus/GUIGameCursor.h"
#include "game/screens/menus/GUIGameLoadingWindow.h"
#include "game/screens/level/GUIGameLogicGameExitWindow.h"
#include "game/screens/level/GUIGameLogicLoadingWindow.h"
#include "game/screens/level/GUIGameLogicMenuExitWindow.h"
#include "game/screens/level/GUIGameLogicMenuWindow.h"
#include "game/screens/level/GUIGameLogicPauseWindow.h"
#include "game/screens/level/GUIGameLogicRestartWindow.h"
#include "game/screens/level/GUIGameLogicTextManager.h"
#include "game/screens/level/GUIGameLogicWindow.h"
#include "game/screens/menus/GUIGameOverWindow.h"
#include "game/screens/menus/GUIHelpWindow.h"
#include "game/screens/menus/GUIHighScoresWindow.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/level/GUILevelCompleteWindow.h"
#include "game/screens/menus/GUILogosWindow.h"
#include "game/screens/menus/GUIMainMenuWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUINewProfileWindow.h"
#include "game/screens/menus/GUIOptionsWindow.h"
#include "game/screens/menus/GUIProfileNameConflictWindow.h"
#include "game/screens/menus/GUIProfilesWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/menus/GUIRenameProfileWindow.h"
#include "game/screens/menus/GUIStageCompleteWindow.h"
#include "game/screens/menus/GUIStartGameLogicWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"
#include "game/screens/menus/GUIWelcomeWindow.h"

namespace Vorlane {

using namespace GameFramework;
using KestrelEngine::GUIWindow;

namespace {

// Plugs the game's own parts into the framework's start-up, frame update and screen factories. The
// constructor starts everything through GameBase::Init; the managers and data made by the
// factories come back through Levels(), Profiles() and Data(), which cast the base's pointers to
// the game's types. CreateLoadingWindow makes the menu background, CreateWindows builds the window
// manager, the host character and three extra screens on it, and the menu factories lend these
// objects to the screens they return. The order matters: a factory that needs the menu returns
// null until both background and window manager exist.
const char* const RULE = "---------------------------------------";

// LoadTexts hands these names to LoadTextFile in this order, so a new group of texts needs an
// entry here to be loaded.
const char* const TEXT_GROUPS[] = {"character",
                                   "continue_game_logic",
                                   "delete_profile",
                                   "exit",
                                   "game_complete",
                                   "game_logic",
                                   "game_logic_exit",
                                   "game_logic_menu",
                                   "game_logic_pause",
                                   "game_over",
                                   "help",
                                   "high_scores",
                                   "introduction",
                                   "level_complete",
                                   "loading",
                                   "main_menu",
                                   "new_profile",
                                   "options",
                                   "profile_name_conflict",
                                   "profiles",
                                   "relax",
                                   "rename_profile",
                                   "stage_complete",
                                   "start_game",
                                   "statistics",
                                   "welcome"};

} // namespace

// Init is called from this body and not from the base constructor, because virtual calls reach the
// overrides of this class only once the base part is finished. By then the smart pointer members
// exist as well, so the factories can fill them.
Game::Game(const std::string& studioName, const std::string& title, int version) : GameBase(studioName, title, version)
{
    // Set before Init so that it already holds during the whole start-up.
    KestrelEngine::SetSpriteMipMapping(false);
    GameBase::Init();
}

// The members go first (relax, introduction, upgrade, character, menu
// window manager, menu background), then the base part.
Game::~Game() = default;

// The base fills the settings first; the values set after it win over whatever it chose for the
// same fields.
void Game::FillEngineSettings(KestrelEngine::EngineSettings& settings)
{
    GameBase::FillEngineSettings(settings);
    settings.defaultVideoMode = "1024x768x32";
    settings.iconId = 101;
}

void Game::RegisterConsoleCommands()
{
    GameBase::RegisterConsoleCommands();
    // The console gets the addresses of the members, so the type named in each call must match the
    // member: Int for the 32-bit cameraType, Float for cameraValue. Both take their default from
    // the text "1".
    config->Register("g_camera_type", KestrelEngine::VariableType::Int, false, true, &cameraType, "1", false);
    config->Register("g_camera_value", KestrelEngine::VariableType::Float, false, true, &cameraValue, "1", false);
}

void Game::LoadTexts()
{
    GameBase::LoadTexts();
    for (const char* group : TEXT_GROUPS)
        LoadTextFile(group);
}

// Fills two separate owners from the tables in GameSounds: interface sounds go to the GUI sound
// manager, music and effects to the sound player. The base version is not called, so these tables
// are all that this override loads.
void Game::LoadSounds()
{
    for (const GameSounds::GUISound& sound : GameSounds::GUI_SOUNDS)
        guiSoundManager->AddSound(sound.id, GetSoundFilePath(GameSounds::MENU_FOLDER, sound.name));
    soundPlayer->ApplySoundVolume();
    for (const GameSounds::MusicTrack& track : GameSounds::MUSIC_TRACKS)
        soundPlayer->AddMusic(track.id, GetSoundFilePath(GameSounds::MUSIC_FOLDER, track.name), true);
    // Interface sounds and music each share one fixed folder, but an effect's row brings its own
    // folder, loop flag and number of voices.
    for (const GameSounds::Effect& effect : GameSounds::EFFECTS)
        soundPlayer->AddSound(effect.id, GetSoundFilePath(effect.folder, effect.name), effect.loop, effect.voices);
}

void Game::ProcessConsoleCommands()
{
    GameBase::ProcessConsoleCommands();
}

// Adds the game's section below the framework's help. These are plain strings that bind no key or
// command, so a cheat that changes elsewhere must be changed here by hand.
void Game::PrintCheatModeHelp()
{
    GameBase::PrintCheatModeHelp();
    messageManager->LogHighlight(RULE);
    messageManager->LogHighlight("- Press in game play");
    messageManager->LogHighlight("- \"F1\" - collect all souls");
    messageManager->LogHighlight("- \"F2\" - game over");
    messageManager->LogHighlight("- \"F3\" - add \"destruction 1\" bonus");
    messageManager->LogHighlight("- \"F4\" - add \"destruction 2\" bonus");
    messageManager->LogHighlight("- \"F5\" - add \"destruction 3\" bonus");
    messageManager->LogHighlight(RULE);
    messageManager->LogHighlight("- Console command \"g_open_map\" - open all map");
    messageManager->LogHighlight("- Console command \"g_reset_map\" - reset map");
    messageManager->LogHighlight(RULE);
    messageManager->LogHighlight("- Use \"Page Up\" to see remainder cheats");
}

void Game::ResetRenderDevice()
{
    GameBase::ResetRenderDevice();
}

// Must go on returning the game's LevelManager or a type derived from it, since Levels() casts to
// that type without a check.
LevelManagerBase* Game::CreateLevelManager()
{
    return new LevelManager(engine);
}

// Profiles() relies on this type in the same way. The sound player and user folder are passed as
// they stand now, so both have to be set up before this call.
ProfileManagerBase* Game::CreateProfileManager()
{
    return new ProfileManager(engine, soundPlayer, userFolder);
}

// The static_cast tests nothing at run time; it is right because CreateLevelManager supplies the
// object. A null pointer stays null.
LevelManager* Game::Levels() const
{
    return static_cast<LevelManager*>(levelManager);
}

ProfileManager* Game::Profiles() const
{
    return static_cast<ProfileManager*>(profileManager);
}

// Valid only while gameData holds what CreateGameData returned; another DataKeeper here would give
// undefined behaviour instead of a null result.
GameData* Game::Data() const
{
    return static_cast<GameData*>(gameData);
}

// Follows the language manager's current language without a null test, so a language must be
// selected before the first factory that asks for the code. The result refers to the language's
// own string; copy it if it has to outlast that record.
const std::string& Game::LanguageCode() const
{
    return languageManager->GetCurrentLanguage()->code;
}

DataKeeper* Game::CreateGameData()
{
    return new GameData(engine, LanguageCode());
}

// The parameters spell out GameFramework:: because plain Stage and Level mean the game's own types
// here, which hide the framework's despite the using directive. The downcasts are unchecked.
DataKeeper* Game::CreateGameLogicData(GameFramework::Stage* stage, GameFramework::Level* level)
{
    // The level manager makes the game's own records.
    return new GameLogicData(engine, LanguageCode(), static_cast<Stage*>(stage), static_cast<Level*>(level));
}

// The menu background comes right before the start-up loading screen, which
// receives it.
GUILoadingWindowBase* Game::CreateLoadingWindow()
{
    // The member keeps ownership and the loading screen only borrows the pointer. Both managers
    // are read at this moment, so they have to be created earlier for the background to receive
    // them.
    menuBackground = std::make_unique<GUIBackgroundWindow>(engine, soundPlayer, Levels(), Profiles(), LanguageCode());
    // The cursor is made before this, so the loading screen gets it.
    return new GUIGameLoadingWindow(engine, static_cast<GUIGameCursor*>(cursor), menuBackground.get());
}

// CreateLoadingWindow casts the framework's cursor to GUIGameCursor, so this type must not change
// alone.
GUIGameCursorBase* Game::CreateGameCursor()
{
    return new GUIGameCursor(engine);
}

// Takes nothing but the engine, so it can be made before the background and the menu exist.
GUILogosWindowBase* Game::CreateLogosWindow()
{
    return new GUILogosWindow(engine);
}

// Tests the window manager alone, as no parent window is needed. That also implies a background,
// because CreateWindows makes the manager only when there is one.
GUILoadingWindowBase* Game::CreateGameLogicLoadingWindow()
{
    if (!menuWindowManager)
        return nullptr;
    return new GUIGameLogicLoadingWindow(engine, menuWindowManager.get());
}

// Same test as for the loading screen above: the manager is the one menu object this window
// borrows.
GUIGameLogicWindowBase* Game::CreateGameLogicWindow()
{
    if (!menuWindowManager)
        return nullptr;
    return new GUIGameLogicWindow(engine, Profiles(), Data(), menuWindowManager.get());
}

// Builds the shared menu objects in order of dependence: the manager needs the background, the
// upgrade screen needs the character and the manager. Without a background this whole step is left
// out and the members stay empty, which is what the factories later test.
void Game::CreateWindows()
{
    if (menuBackground) {
        menuWindowManager = std::make_unique<GUIMenuWindowManager>(menuBackground.get());
        character =
            std::make_unique<Character>(engine, Levels(), Profiles(), soundPlayer, Data(), menuBackground.get());
        // Fetched once and shared by the three screens below; calling MenuParent() is allowed here
        // because the background was tested above.
        GUIWindow* parent = MenuParent();
        upgradeWindow = std::make_unique<GUIUpgradeWindow>(engine, character.get(), menuWindowManager.get(), parent);
        introductionWindow =
            std::make_unique<GUIIntroductionWindow>(engine, soundPlayer, Data(), menuWindowManager.get(), parent);
        relaxWindow =
            std::make_unique<GUIRelaxWindow>(engine, Profiles(), soundPlayer, Data(), menuWindowManager.get(), parent);
    }
    // Comes last because the menu factories return null while menuWindowManager is empty; a
    // factory called before this point would leave its screen out.
    GameBase::CreateWindows();
}

// The background, the manager and the character go before every screen that
// uses them.
void Game::UpdateWindows()
{
    // Each object has its own test because they do not appear together: after CreateLoadingWindow
    // and before CreateWindows the background exists alone, and it can already be updated then.
    if (menuBackground)
        menuBackground->Update();
    if (menuWindowManager)
        menuWindowManager->Update();
    if (character)
        character->Update();
    if (upgradeWindow)
        upgradeWindow->Update();
    if (introductionWindow)
        introductionWindow->Update();
    if (relaxWindow)
        relaxWindow->Update();
    GameBase::UpdateWindows();
}

// The menu screens need the background's parent window and the manager.
bool Game::HasMenu() const
{
    // Both are tested because the background is made first. In between, a test of the background
    // alone would pass and the factories would hand a null manager to their screens.
    return menuBackground && menuWindowManager;
}

// Dereferences the background without a test, so call it only after HasMenu() or a direct check of
// menuBackground.
GUIWindow* Game::MenuParent() const
{
    return menuBackground->GetMenuParentWindow();
}

// The pattern of the menu factories: test first, since MenuParent() in the argument list would
// otherwise follow a null background, then return a new screen. The screen borrows the manager and
// parent, which is why null is returned rather than a screen without them.
GUIWelcomeWindowBase* Game::CreateWelcomeWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIWelcomeWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent());
}

GUIMainMenuWindowBase* Game::CreateMainMenuWindow()
{
    if (!HasMenu())
        return nullptr;
    // Data() and Profiles() swap places from one screen's constructor to another, as here against
    // the welcome screen. Their types are unrelated, so a mix-up fails to compile.
    return new GUIMainMenuWindow(engine, soundPlayer, Data(), Profiles(), menuWindowManager.get(), MenuParent(),
                                 menuBackground.get());
}

GUIProfilesWindowBase* Game::CreateProfilesWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIProfilesWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent(),
                                 menuBackground.get());
}

GUINewProfileWindowBase* Game::CreateNewProfileWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUINewProfileWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent(),
                                   menuBackground.get());
}

GUIRenameProfileWindowBase* Game::CreateRenameProfileWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIRenameProfileWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent(),
                                      menuBackground.get());
}

GUIDeleteProfileWindowBase* Game::CreateDeleteProfileWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIDeleteProfileWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent(),
                                      menuBackground.get());
}

// Gets no profile manager, unlike the new, rename and delete screens, so it cannot look up or
// change profiles through its arguments.
GUIProfileNameConflictWindowBase* Game::CreateProfileNameConflictWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIProfileNameConflictWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent(),
                                            menuBackground.get());
}

GUIStartGameLogicWindowBase* Game::CreateStartGameLogicWindow()
{
    if (!HasMenu())
        return nullptr;
    // Levels() and Profiles() come after the window manager here, and both are needed: this screen
    // is given the level records as well as the player's profiles.
    return new GUIStartGameLogicWindow(engine, soundPlayer, Data(), menuWindowManager.get(), Levels(), Profiles(),
                                       MenuParent(), menuBackground.get());
}

GUIExitWindowBase* Game::CreateExitWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIExitWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent(), menuBackground.get());
}

GUIContinueGameLogicWindowBase* Game::CreateContinueGameLogicWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIContinueGameLogicWindow(engine, soundPlayer, Data(), Profiles(), menuWindowManager.get(),
                                          MenuParent(), menuBackground.get());
}

GUIHighScoresWindowBase* Game::CreateHighScoresWindow()
{
    if (!HasMenu())
        return nullptr;
    // The high score table comes from the base and is passed as it stands, so it has to be set
    // before the screens are made.
    return new GUIHighScoresWindow(engine, Profiles(), soundPlayer, highScores, Data(), menuWindowManager.get(),
                                   MenuParent(), menuBackground.get());
}

GUIOptionsWindowBase* Game::CreateOptionsWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIOptionsWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent(),
                                menuBackground.get());
}

GUIHelpWindowBase* Game::CreateHelpWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIHelpWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent(), menuBackground.get());
}

GUIGameLogicPauseWindowBase* Game::CreateGameLogicPauseWindow()
{
    if (!HasMenu())
        return nullptr;
    // No background is passed, only the parent window taken from it; the background still has to
    // exist for MenuParent() to work.
    return new GUIGameLogicPauseWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent());
}

GUIGameLogicMenuWindowBase* Game::CreateGameLogicMenuWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIGameLogicMenuWindow(engine, soundPlayer, Profiles(), Data(), menuWindowManager.get(), MenuParent());
}

GUIGameLogicMenuExitWindowBase* Game::CreateGameLogicMenuExitWindow()
{
    if (!HasMenu())
        return nullptr;
    // Unlike the pause, menu, restart and game exit windows, this one is also given the
    // background.
    return new GUIGameLogicMenuExitWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent(),
                                          menuBackground.get());
}

GUIGameLogicRestartWindowBase* Game::CreateGameLogicRestartWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIGameLogicRestartWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent());
}

GUIGameLogicGameExitWindowBase* Game::CreateGameLogicGameExitWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIGameLogicGameExitWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent());
}

GUILevelCompleteWindowBase* Game::CreateLevelCompleteWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUILevelCompleteWindow(engine, Data(), soundPlayer, Levels(), Profiles(), menuWindowManager.get(),
                                      MenuParent());
}

// Has no menu test because it uses neither the window manager nor the parent window, so this
// screen is made even when the menu is absent.
GUIStageCompleteWindowBase* Game::CreateStageCompleteWindow()
{
    return new GUIStageCompleteWindow(engine, Levels());
}

GUIGameCompleteWindowBase* Game::CreateGameCompleteWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIGameCompleteWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent());
}

GUIGameOverWindowBase* Game::CreateGameOverWindow()
{
    if (!HasMenu())
        return nullptr;
    return new GUIGameOverWindow(engine, soundPlayer, Data(), menuWindowManager.get(), MenuParent());
}

// Returns null when the character is missing, which is the case without a menu background or
// before CreateWindows, and when no level data has been made. The level data must come from
// CreateGameLogicData, and the stage and level from the game's level manager, because all three
// casts are unchecked.
GameLogicBase* Game::CreateGameLogic(GameFramework::Stage* stage, GameFramework::Level* level, std::int32_t lives)
{
    // The logic plays with the host character, made with the menus.
    if (!character || !levelData)
        return nullptr;
    // The last argument lets the logic make its text manager later, once it has a parent window.
    // The lambda holds this object's address and reads engine when called, so it must not be
    // called after the game object is gone. The character is lent and stays owned by the member.
    return new GameLogic(
        engine, Profiles(), soundPlayer, Data(), static_cast<GameLogicData*>(levelData), static_cast<Stage*>(stage),
        static_cast<Level*>(level), lives, character.get(),
        [this](GUIWindow* parent) { return std::make_unique<GUIGameLogicTextManager>(engine, parent); });
}

} // namespace Vorlane
