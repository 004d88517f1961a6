// The game base's start-up and shutdown: folders, the engine, the managers,
// fonts, texts, console and the first two screens; the teardown in order.
#include <memory>

#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "framework/core/DataKeeper.h"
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
#include "framework/GameBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/players/HighScoresTable.h"
#include "framework/core/LanguageManager.h"
#include "framework/core/LevelManagerBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/sound/SoundPlayer.h"
#include "platform/win32/Clock.h"
#include "tools/RegistryReader.h"

namespace GameFramework {

using namespace KestrelEngine;

namespace {

// Taking the pointer by reference lets the field itself become null, so an object torn down later
// that looks at that field finds null and not a freed address. The field is cleared only after
// delete returns, so it still holds the old address while the object's own destructor runs. T must
// be a complete type at the point of use, or its destructor would not run; the screen headers are
// included for that reason.
template <typename T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

// Works out the registry key, the version and the folders but starts nothing. The engine comes
// with Init, which passes these values on through FillEngineSettings.
GameBase::GameBase(const std::string& studioName, const std::string& title, int version)
    : studioName(studioName), title(title), version(version)
{
    // With "Studio" and "Title" the key is SOFTWARE\Studio\Title. LanguageManager gets the same
    // key in Init, so changing its form moves the language setting as well as the version and
    // install path.
    registryKey = "SOFTWARE\\" + studioName + "\\" + title;

    // The text starts out as the constructor's own number, so a read that leaves it untouched
    // converts back to that same version, while a stored value replaces it.
    std::string versionText = std::to_string(version);
    GameTools::ReadRegistryString(registryKey, "Version", versionText);
    // The parameter hides the field of the same name, so "this->" is needed for the result to
    // reach the object.
    this->version = StringToInt(versionText, 10);

    // A copy that carries its first pack runs from where it lies, whatever
    // the registry says.
    const std::string executableFolder = GetExecutableDirectory();
    // The executable's folder is the default and stays in force unless both tests below succeed.
    // The pack test comes first, so the registry is not even read when pack0.pak lies beside the
    // program.
    installFolder = executableFolder;
    std::string installPath;
    if (!PathExists(executableFolder + "\\data\\pack0.pak") &&
        GameTools::ReadRegistryString(registryKey, "InstallPath", installPath))
        installFolder = installPath;

    // Log, configuration and high scores are all written below this per-user folder, not into the
    // install folder.
    userFolder = GetAppDataFolder() + "\\" + studioName + "\\" + title;
}

GameBase::~GameBase()
{
    // Objects go roughly in the reverse of their creation: game logic, screens, cursor, then the
    // data and managers, with the engine after everything that was built on it. Deleting null does
    // nothing, so this also serves a start-up that stopped halfway, provided the fields not yet
    // reached are null. Managers fetched from the engine in Init are borrowed and must not be
    // added to this list.
    DeleteAndClear(gameLogic);
    DeleteAndClear(levelCompleteWindow);
    DeleteAndClear(stageCompleteWindow);
    DeleteAndClear(gameCompleteWindow);
    DeleteAndClear(gameOverWindow);
    DeleteAndClear(gameLogicGameExitWindow);
    DeleteAndClear(gameLogicRestartWindow);
    DeleteAndClear(gameLogicMenuExitWindow);
    DeleteAndClear(gameLogicMenuWindow);
    DeleteAndClear(gameLogicPauseWindow);
    DeleteAndClear(gameLogicWindow);
    DeleteAndClear(helpWindow);
    DeleteAndClear(optionsWindow);
    DeleteAndClear(highScoresWindow);
    DeleteAndClear(continueGameLogicWindow);
    DeleteAndClear(startGameLogicWindow);
    DeleteAndClear(profileNameConflictWindow);
    DeleteAndClear(profilesWindow);
    DeleteAndClear(newProfileWindow);
    DeleteAndClear(renameProfileWindow);
    DeleteAndClear(deleteProfileWindow);
    DeleteAndClear(mainMenuWindow);
    DeleteAndClear(exitWindow);
    DeleteAndClear(welcomeWindow);
    DeleteAndClear(gameLogicLoadingWindow);
    DeleteAndClear(loadingWindow);
    DeleteAndClear(logosWindow);
    DeleteAndClear(cursor);
    DeleteAndClear(highScores);
    DeleteAndClear(profileManager);
    DeleteAndClear(levelManager);
    DeleteAndClear(gameData);
    DeleteAndClear(levelData);
    DeleteAndClear(previousLevelData);
    DeleteAndClear(languageManager);
    DeleteAndClear(soundPlayer);
    // Last: saves the configuration, releases the services, closes the log.
    DeleteAndClear(engine);
}

// GameLoaderBase::MainLoop asks this after each message or frame, so a true answer ends the loop
// on that same turn.
bool GameBase::IsQuitRequested() const
{
    // Without an engine there is nothing to run.
    return !engine || engine->IsQuitting();
}

// The order of the steps matters: the engine supplies the managers, the language picks the font
// and text files, the fonts supply the console's font number, and the texts supply the window
// title. An exception from any step leaves through the runner, which then destroys the partly
// built game.
void GameBase::Init()
{
    {
        // The settings live only inside this block, so the engine must not keep a reference to
        // them after its constructor returns.
        EngineSettings settings;
        FillEngineSettings(settings);
        engine = new Engine(settings);
    }

    // These pointers are shortcuts to objects reached through the engine. They are not owned here
    // and are of no use once the engine is deleted.
    messageManager = engine->GetMessageManager();
    fileManager = engine->GetFileManager();
    timerManager = engine->GetTimerManager();
    config = engine->GetConfig();
    window = engine->GetWindow();
    renderSystem = engine->GetRenderSystem();
    lightManager = engine->GetLightManager();
    shaderManager = engine->GetShaderManager();
    // The texture manager is reached through the shader manager, so it can only be asked for when
    // there is one; otherwise the field is null.
    textureManager = shaderManager ? shaderManager->GetTextureManager() : nullptr;
    modelManager = engine->GetModelManager();
    spriteGroupManager = engine->GetSpriteGroupManager();
    particleSystemManager = engine->GetParticleSystemManager();
    controls = engine->GetControls();
    soundManager = engine->GetSoundManager();
    guiManager = engine->GetGUIManager();
    guiFontManager = guiManager->GetFontManager();
    guiTextManager = guiManager->GetTextManager();
    guiSoundManager = guiManager->GetSoundManager();
    screenCapture = engine->GetScreenCapture();
    // The engine may have rewritten "v_mode" while choosing the mode.
    RememberWorkingVideoMode();

    // Seeding from the tick count gives different runs different random sequences.
    SetRandomSeed(Platform::GetTickCount());

    // Has to exist before LoadFonts and LoadTexts, since both build their file names from the
    // current language's code.
    languageManager = new LanguageManager(fileManager, registryKey);

    RegisterConsoleCommands();
    LoadFonts();
    LoadTexts();

    // The engine was given the constructor's title, because the translated one sits in a text file
    // that can be read only once the engine and the language are up. GetText must therefore come
    // after LoadTexts.
    window->SetTitle(ToNarrow(guiTextManager->GetText("GAME_TITLE")));
    // The interface gets a fixed 800 by 600 screen, whatever video mode was chosen.
    guiManager->SetScreenSize(800.0f, 600.0f);

    // Comes after LoadFonts, which reads the console's font number from the list. The console
    // pointer is fetched anew afterwards and may be null, hence the test before it is switched
    // off.
    CreateConsole();
    console = engine->GetConsole();
    if (console)
        console->SetEnabled(false);

    soundPlayer = new SoundPlayer(engine, GetDefaultMusicVolume(), GetDefaultSoundVolume());

    levelManager = CreateLevelManager();
    profileManager = CreateProfileManager();
    highScores = new HighScoresTable(engine, 10, userFolder);

    gameData = CreateGameData();
    // Only the cursor and the first two screens are made here; the others wait for CreateWindows.
    cursor = CreateGameCursor();
    logosWindow = CreateLogosWindow();
    loadingWindow = CreateLoadingWindow();

    LoadSounds();

    // Shown last, when fonts, texts, sounds and profiles are in place. A game may supply no logos
    // screen, and then nothing is shown at this point.
    if (logosWindow)
        logosWindow->Show();
}

// Sets values on a structure that Init owns; it reads only fields filled by the constructor, so it
// needs no engine.
void GameBase::FillEngineSettings(EngineSettings& settings)
{
    settings.title = title;
    settings.version = version;
    // This is the folder settled in the constructor, the same one in which DescribePackProblem
    // looks for the first pack.
    settings.installPath = installFolder;
    settings.saveConfig = true;
    settings.applicationName = title;
    settings.packFolder = "Data";
    settings.parentWindow = 0;
    settings.iconId = 0;
    settings.minimizeOnFocusLoss = true;
    settings.forceDefaultVideoMode = false;
    settings.defaultVideoMode = "800x600x32";
    settings.forceDefaultFullscreen = false;
    settings.defaultFullscreen = true;
    settings.allowOversizedWindow = false;
    settings.stencilBuffer = false;
    settings.centerWindow = true;
    settings.windowPosition[0] = 0;
    settings.windowPosition[1] = 0;
    settings.sound3D = false;
    settings.logToFile = true;
    settings.reopenLogPerMessage = false;
    // Log and configuration share the user's folder, and the log takes its name from the title, so
    // two games with different titles keep separate files.
    settings.logFolder = userFolder;
    settings.logName = title;
    settings.configFolder = userFolder;
}

// Commands have no variable behind them and pass null where "d_show_statistics" passes the address
// of its flag.
void GameBase::RegisterConsoleCommands()
{
    config->Register("d_get_used_video_memory_size", VariableType::Command, false, false, nullptr, "", false);
    config->Register("d_get_manages_occupation", VariableType::Command, false, false, nullptr, "", false);
    config->Register("d_get_loaded_textures", VariableType::Command, false, false, nullptr, "", false);
    // The configuration keeps working with a field of this object, so the field must outlive it.
    // That holds because the engine is deleted in the destructor's body, before the fields
    // themselves go.
    config->Register("d_show_statistics", VariableType::Bool, false, true, &showStatistics, "0", false);
    config->Register("g_update_video_mode", VariableType::Command, false, false, nullptr, "", false);
    config->Register("g_open_map", VariableType::Command, false, false, nullptr, "", false);
    config->Register("g_reset_map", VariableType::Command, false, false, nullptr, "", false);
}

// The list starts with the number of fonts and the console's font number, followed by eight values
// per font: three file names, three numbers and two flags. A font's number is its position in the
// list, so moving an entry changes which font a screen gets.
void GameBase::LoadFonts()
{
    const std::string listName = "data\\ui\\fonts\\" + languageManager->GetCurrentLanguage()->code + ".ini";
    std::unique_ptr<FileTextual> list;
    try {
        list.reset(fileManager->OpenTextual(listName, false));
    } catch (const FileError& error) {
        // Without fonts no screen can show a word: say which file is missing
        // instead of ending in a bare "Unhandled exception!".
        const std::string pack = DescribePackProblem();
        // A pack problem is named first when there is one, since it explains why the list cannot
        // be opened; otherwise the file error's own text is used.
        messageManager->LogFatal("GameBase::LoadFonts: " +
                                 (pack.empty() ? error.GetText() : pack + ", so \"" + listName + "\" cannot be read"));
    }

    fontCount = list->ReadInt();
    consoleFont = list->ReadInt();
    for (std::int32_t id = 0; id < fontCount; ++id) {
        // All eight values are read before the end-of-list test, so a record cut off in the middle
        // is dropped whole and no font is built from half of it.
        std::string fontFile, diffuse, opacity;
        list->ReadWord(fontFile, false);
        list->ReadWord(diffuse, false);
        list->ReadWord(opacity, false);
        const float size = list->ReadFloat();
        const float spaceWidth = list->ReadFloat();
        const float spacing = list->ReadFloat();
        const bool lowerCaseAliases = list->ReadBool();
        const bool fixedPitch = list->ReadBool();
        // A count larger than the list would load empty fonts without end.
        if (list->HasRunOutOfWords()) {
            messageManager->LogError("Incorrect \"" + listName + "\" file format: the list ends after " +
                                     IntToString(id) + " of its " + IntToString(fontCount) + " fonts");
            // Keeps the count equal to the complete records. If the list promises 5 fonts and ends
            // inside the fourth, id is 3 and the count becomes 3, for fonts 0 to 2.
            fontCount = id;
            break;
        }

        // The font's image is drawn as a sprite with a net of 1 by 1, made from the diffuse and
        // opacity names in the record.
        ShaderDescriptor shader;
        MakeSpriteShaderDescriptor(shader, 1, 1, diffuse, opacity, true);
        GUIFont* font = guiFontManager->LoadFont(id, &shader, fontFile);
        if (!font)
            continue;
        // A font without glyphs shows no label and takes no typed letter: the
        // player would be stuck on the first screen.
        if (font->GetGlyphCount() == 0)
            messageManager->LogFatal("GameBase::LoadFonts: the font \"data\\" + fontFile + "\" of \"" + listName +
                                     "\" is missing or damaged");
        // The measures come from the list and not from the font file, so they are set after
        // loading, and only on a font that has glyphs.
        font->size = size;
        font->spaceWidthFactor = spaceWidth;
        font->spacingFactor = spacing;
        font->monospace = fixedPitch;
        if (lowerCaseAliases)
            font->AddLowerCaseAliases();
    }
}

void GameBase::LoadTexts()
{
    LoadTextFile("game_title");
    LoadTextFile("common");
}

// The group is a bare file name: "common" becomes ui\texts\<code>\common.ini. Unlike the font
// list, the path leaves out the leading "data\".
void GameBase::LoadTextFile(const std::string& group)
{
    guiTextManager->LoadTextFile("ui\\texts\\" + languageManager->GetCurrentLanguage()->code + "\\" + group + ".ini");
}

// Gives a sentence for the fatal message in LoadFonts, or an empty string when the packs do not
// explain the failure. Callers must test for the empty string before joining it to other text.
std::string GameBase::DescribePackProblem() const
{
    if (!fileManager)
        return std::string();
    // A pack that was found but refused is the more exact cause, so it is reported before a
    // missing one. Only the first failure is named.
    if (!fileManager->GetPackFailures().empty())
        return "The data pack cannot be used: " + fileManager->GetPackFailures().front();
    // Missing is reported only when no pack was opened and the first one is not on disk. If the
    // file exists yet none was opened, the answer stays empty.
    const std::string firstPack = installFolder + "\\data\\pack0.pak";
    if (fileManager->GetPackCount() == 0 && !PathExists(firstPack))
        return "The data pack \"" + firstPack + "\" is missing";
    return std::string();
}

std::string GameBase::GetSoundFilePath(const std::string& folder, const std::string& name) const
{
    const std::string base = "audio\\" + folder + "\\" + name + ".";
    if (fileManager && fileManager->Exists("data\\" + base + "wav"))
        return base + "wav";
    // The reader will fail on the Ogg name and play silence; say first that
    // neither form is there, so a missing WAV is not taken for a missing Ogg.
    if (fileManager && messageManager && !fileManager->Exists("data\\" + base + "ogg"))
        messageManager->LogError("Sound \"data\\" + base + "wav\" is missing (no \".ogg\" either); it stays silent");
    // Also the answer when nothing was found or there is no file manager, so the caller gets a
    // name in every case and never an empty string.
    return base + "ogg";
}

void GameBase::CreateConsole()
{
    ShaderDescriptor background;
    MakeSpriteShaderDescriptor(background, 1, 1, "ui\\console\\console.jpg", "32bit", true);
    engine->CreateConsole(engine->GetCaption(), background, consoleFont, u'_', u']', u'^', "~", 0.95f, 308.0f, 1000.0f);
}

// Builds the screens that Init leaves out. The fields are assigned without freeing what they held,
// so it must run once per game. A new screen also needs its line in the destructor.
void GameBase::CreateWindows()
{
    gameLogicLoadingWindow = CreateGameLogicLoadingWindow();
    welcomeWindow = CreateWelcomeWindow();
    exitWindow = CreateExitWindow();
    mainMenuWindow = CreateMainMenuWindow();
    profilesWindow = CreateProfilesWindow();
    newProfileWindow = CreateNewProfileWindow();
    renameProfileWindow = CreateRenameProfileWindow();
    deleteProfileWindow = CreateDeleteProfileWindow();
    profileNameConflictWindow = CreateProfileNameConflictWindow();
    startGameLogicWindow = CreateStartGameLogicWindow();
    continueGameLogicWindow = CreateContinueGameLogicWindow();
    highScoresWindow = CreateHighScoresWindow();
    optionsWindow = CreateOptionsWindow();
    helpWindow = CreateHelpWindow();
    gameLogicWindow = CreateGameLogicWindow();
    gameLogicPauseWindow = CreateGameLogicPauseWindow();
    gameLogicMenuWindow = CreateGameLogicMenuWindow();
    gameLogicMenuExitWindow = CreateGameLogicMenuExitWindow();
    gameLogicRestartWindow = CreateGameLogicRestartWindow();
    gameLogicGameExitWindow = CreateGameLogicGameExitWindow();
    levelCompleteWindow = CreateLevelCompleteWindow();
    stageCompleteWindow = CreateStageCompleteWindow();
    gameCompleteWindow = CreateGameCompleteWindow();
    gameOverWindow = CreateGameOverWindow();
}

} // namespace GameFramework
