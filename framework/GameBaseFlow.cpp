// The screen flow: every screen's action code is read once per pass and the
// screens that follow are shown, hidden or created; a level reports its end
// through its state. Screens that a game does not provide yet are skipped.
#include <utility>
#include <vector>

#include "engine/Engine.h"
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
#include "framework/core/LevelManagerBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"

namespace GameFramework {

namespace {

// Used where the pointer has not been tested yet. A handler whose Reports call succeeded can call
// Hide directly, since Reports is true only for a non-null window.
template <typename T>
void HideWindow(T* window)
{
    if (window)
        window->Hide();
}

// The arguments are evaluated before the null test inside, so an expression passed here must be
// valid even when the window is absent: PositionOf(gameLogic) still dereferences gameLogic. They
// are forwarded to whichever Show the screen type declares, so a mismatch shows up as a compile
// error.
template <typename T, typename... Args>
void ShowWindow(T* window, Args&&... args)
{
    if (window)
        window->Show(std::forward<Args>(args)...);
}

// Looks at the action without consuming it. The value stays set until ClearWindowActions runs at
// the end of the pass, so a second handler reading the same window in one pass would act on it
// again.
template <typename T>
bool Reports(const T* window, WindowAction action)
{
    return window && window->action == action;
}

template <typename T>
void ClearAction(T* window)
{
    if (window)
        window->action = WindowAction::None;
}

// Gives the place of the level being played, taken from the logic and not from the profile; the
// two differ once ProcessLevelWon has moved the profile on. The logic must not be null, while a
// logic without a level yields a default LevelPosition.
LevelPosition PositionOf(const GameLogicBase* logic)
{
    const Level* level = logic->GetLevel();
    return level ? LevelPosition(level->stageIndex, level->levelIndex) : LevelPosition();
}

} // namespace

// Runs one pass. The handlers take effect at once and in this order: one of them may delete
// gameLogic through EndLevel, and the later ones then find it null. ClearWindowActions has to
// follow each pass, or the same reports could be carried out again in the next one.
void GameBase::ProcessWindowActions()
{
    ProcessLogosWindow();
    ProcessLoadingWindow();
    ProcessWelcomeWindow();
    ProcessExitWindow();
    ProcessMainMenuWindow();
    ProcessProfilesWindow();
    ProcessGameLogicLoadingWindow();
    ProcessNewProfileWindow();
    ProcessRenameProfileWindow();
    ProcessDeleteProfileWindow();
    ProcessProfileNameConflictWindow();
    ProcessStartGameLogicWindow();
    ProcessContinueGameLogicWindow();
    ProcessHighScoresWindow();
    ProcessOptionsWindow();
    ProcessHelpWindow();
    ProcessGameLogicWindow();
    ProcessGameLogicPauseWindow();
    ProcessGameLogicMenuWindow();
    ProcessGameLogicMenuExitWindow();
    ProcessGameLogicRestartWindow();
    ProcessGameLogicGameExitWindow();
    // The null test belongs here, because the menu-exit and restart handlers above may just have
    // called EndLevel. The changed flag is tested as well as the state, since the state can stay
    // won or lost while the end screens are up, and the state alone would add the result again on
    // each pass.
    if (gameLogic && gameLogic->IsStateChanged()) {
        if (gameLogic->GetState() == GameLogicBase::STATE_WON)
            ProcessLevelWon();
        else if (gameLogic->GetState() == GameLogicBase::STATE_LOST)
            ProcessLevelLost();
    }
    ProcessLevelCompleteWindow();
    ProcessStageCompleteWindow();
    ProcessGameCompleteWindow();
    ProcessGameOverWindow();
}

// Has to name every screen that ProcessWindowActions reads. A screen handled there but left out
// here could have its action carried out again in later passes.
void GameBase::ClearWindowActions()
{
    ClearAction(logosWindow);
    ClearAction(loadingWindow);
    ClearAction(gameLogicLoadingWindow);
    ClearAction(welcomeWindow);
    ClearAction(exitWindow);
    ClearAction(mainMenuWindow);
    ClearAction(profilesWindow);
    ClearAction(newProfileWindow);
    ClearAction(renameProfileWindow);
    ClearAction(deleteProfileWindow);
    ClearAction(profileNameConflictWindow);
    ClearAction(startGameLogicWindow);
    ClearAction(continueGameLogicWindow);
    ClearAction(highScoresWindow);
    ClearAction(optionsWindow);
    ClearAction(helpWindow);
    ClearAction(gameLogicWindow);
    ClearAction(gameLogicPauseWindow);
    ClearAction(gameLogicMenuWindow);
    ClearAction(gameLogicMenuExitWindow);
    ClearAction(gameLogicRestartWindow);
    ClearAction(gameLogicGameExitWindow);
    ClearAction(levelCompleteWindow);
    ClearAction(stageCompleteWindow);
    ClearAction(gameCompleteWindow);
    ClearAction(gameOverWindow);
    // Acknowledges the end of the level, so that a win or a loss is processed once per state
    // change although Update makes three passes a frame.
    if (gameLogic)
        gameLogic->SetStateChanged(false);
}

void GameBase::ProcessLogosWindow()
{
    if (!Reports(logosWindow, WindowAction::Done))
        return;
    logosWindow->Hide();
    ShowWindow(loadingWindow, gameData);
}

void GameBase::ProcessLoadingWindow()
{
    if (!Reports(loadingWindow, WindowAction::Done))
        return;
    loadingWindow->Hide();
    // CreateWindows comes before the choice below because ShowWindow silently skips a screen whose
    // pointer is still null.
    CreateWindows();
    // A missing profile manager counts as having no profiles, and the order of the two tests keeps
    // it from being dereferenced.
    if (!profileManager || profileManager->GetProfileCount() == 0)
        ShowWindow(welcomeWindow);
    else
        ShowWindow(mainMenuWindow);
    if (cursor)
        cursor->SetVisible(true);
}

void GameBase::ProcessWelcomeWindow()
{
    if (Reports(welcomeWindow, WindowAction::MainMenu)) {
        welcomeWindow->Hide();
        ShowWindow(mainMenuWindow);
    } else if (Reports(welcomeWindow, WindowAction::Exit)) {
        welcomeWindow->Hide();
        ShowWindow(exitWindow, 1);
    }
}

// The welcome, main menu and new-profile screens can all open this dialog, and its action names
// which of them to bring back. The dialog has to remember its origin itself, since nothing is
// stored here.
void GameBase::ProcessExitWindow()
{
    if (!exitWindow)
        return;
    switch (exitWindow->action) {
    case WindowAction::Welcome:
        exitWindow->Hide();
        ShowWindow(welcomeWindow);
        break;
    case WindowAction::MainMenu:
        exitWindow->Hide();
        ShowWindow(mainMenuWindow);
        break;
    case WindowAction::NewProfile:
        exitWindow->Hide();
        ShowWindow(newProfileWindow, 0);
        break;
    case WindowAction::Quit:
        // The dialog stays up until the loop ends after this frame.
        engine->Quit();
        break;
    default: break;
    }
}

void GameBase::ProcessMainMenuWindow()
{
    if (!mainMenuWindow)
        return;
    switch (mainMenuWindow->action) {
    case WindowAction::Exit:
        mainMenuWindow->Hide();
        ShowWindow(exitWindow, 2);
        break;
    case WindowAction::Profiles:
        mainMenuWindow->Hide();
        ShowWindow(profilesWindow);
        break;
    case WindowAction::HighScores:
        mainMenuWindow->Hide();
        // Opened from the menu, there is no new score to point at, so the entry is null. The
        // end-of-game handlers pass the entry that AddEntry returned instead.
        ShowWindow(highScoresWindow, 2, static_cast<HighScoreEntry*>(nullptr));
        break;
    case WindowAction::Options:
        mainMenuWindow->Hide();
        ShowWindow(optionsWindow);
        break;
    case WindowAction::Help:
        mainMenuWindow->Hide();
        ShowWindow(helpWindow);
        break;
    case WindowAction::Play: {
        // Without a current profile Play does nothing: the break comes before Hide, so the player
        // keeps the menu and is not left without a screen.
        ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
        if (!profile)
            break;
        mainMenuWindow->Hide();
        // ProcessLevelWon sets this flag after a win that leaves levels to play; a loss or the
        // final win clears it. With no saved game the profile is reset first, before StartLevel
        // reads its position.
        if (profile->HasSavedGame()) {
            ShowWindow(continueGameLogicWindow);
        } else {
            profile->ResetGame();
            ShowWindow(startGameLogicWindow, 2);
        }
        break;
    }
    default: break;
    }
}

void GameBase::ProcessProfilesWindow()
{
    if (!profilesWindow)
        return;
    switch (profilesWindow->action) {
    case WindowAction::NewProfile:
        profilesWindow->Hide();
        ShowWindow(newProfileWindow, 1);
        break;
    case WindowAction::RenameProfile:
        profilesWindow->Hide();
        // The name is read from the profiles screen after it was hidden, so Hide must leave
        // selectedName intact. The delete case below relies on the same.
        ShowWindow(renameProfileWindow, true, profilesWindow->selectedName);
        break;
    case WindowAction::DeleteProfile:
        profilesWindow->Hide();
        ShowWindow(deleteProfileWindow, profilesWindow->selectedName);
        break;
    case WindowAction::MainMenu:
        profilesWindow->Hide();
        ShowWindow(mainMenuWindow);
        break;
    default: break;
    }
}

// Second half of starting a level. StartLevel has created the level data and shown the loading
// screen; the logic is created only when that screen reports that it is done.
void GameBase::ProcessGameLogicLoadingWindow()
{
    if (!Reports(gameLogicLoadingWindow, WindowAction::Done))
        return;
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!profile || !levelManager)
        return;
    gameLogicLoadingWindow->Hide();
    if (cursor)
        cursor->SetVisible(true);
    // The position is read from the profile again and not handed over by StartLevel. It must not
    // change while loading runs, or the logic would be built for another level than the loaded
    // data.
    const LevelPosition& position = profile->GetCurrentPosition();
    // The pointer is overwritten without a delete, so the previous level must already have been
    // ended through EndLevel.
    gameLogic = CreateGameLogic(levelManager->GetStage(position.stage),
                                levelManager->GetLevel(position.stage, position.level), profile->GetLives());
    ShowWindow(gameLogicWindow, gameLogic);
}

void GameBase::ProcessNewProfileWindow()
{
    if (!newProfileWindow)
        return;
    switch (newProfileWindow->action) {
    case WindowAction::NameConflict:
        newProfileWindow->Hide();
        ShowWindow(profileNameConflictWindow, 3);
        break;
    case WindowAction::Profiles:
        newProfileWindow->Hide();
        ShowWindow(profilesWindow);
        break;
    case WindowAction::Exit:
        newProfileWindow->Hide();
        ShowWindow(exitWindow, 3);
        break;
    default: break;
    }
}

void GameBase::ProcessRenameProfileWindow()
{
    if (Reports(renameProfileWindow, WindowAction::NameConflict)) {
        renameProfileWindow->Hide();
        ShowWindow(profileNameConflictWindow, 4);
    } else if (Reports(renameProfileWindow, WindowAction::Profiles)) {
        renameProfileWindow->Hide();
        ShowWindow(profilesWindow);
    }
}

void GameBase::ProcessDeleteProfileWindow()
{
    if (Reports(deleteProfileWindow, WindowAction::Profiles)) {
        deleteProfileWindow->Hide();
        ShowWindow(profilesWindow);
    } else if (Reports(deleteProfileWindow, WindowAction::NewProfile)) {
        deleteProfileWindow->Hide();
        ShowWindow(newProfileWindow, 1);
    }
}

// The new-profile and rename screens both lead here on a name conflict, and the reported action
// tells which of the two to reopen.
void GameBase::ProcessProfileNameConflictWindow()
{
    if (Reports(profileNameConflictWindow, WindowAction::NewProfile)) {
        profileNameConflictWindow->Hide();
        ShowWindow(newProfileWindow, 0);
    } else if (Reports(profileNameConflictWindow, WindowAction::RenameProfile)) {
        profileNameConflictWindow->Hide();
        ShowWindow(renameProfileWindow, false, std::u16string());
    }
}

void GameBase::ProcessStartGameLogicWindow()
{
    if (Reports(startGameLogicWindow, WindowAction::MainMenu)) {
        startGameLogicWindow->Hide();
        ShowWindow(mainMenuWindow);
    } else if (Reports(startGameLogicWindow, WindowAction::Play)) {
        StartLevel();
    }
}

// First half of starting a level: it prepares the data for the profile's current position and
// hands it to the loading screen. Without a profile or level manager it returns before changing
// anything, so the start screen stays up.
void GameBase::StartLevel()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!profile || !levelManager)
        return;

    // The data of the level just left is kept for one more level. Starting levels A, B and C in
    // turn, the start of C deletes A, keeps B as the previous data and creates C. levelData is
    // nulled so that both pointers never name the same object, even if the creation below throws.
    delete previousLevelData;
    previousLevelData = levelData;
    levelData = nullptr;

    const LevelPosition position = profile->GetCurrentPosition();
    levelData = CreateGameLogicData(levelManager->GetStage(position.stage),
                                    levelManager->GetLevel(position.stage, position.level));
    std::vector<std::string> resources;
    levelManager->GetLevelResources(position, resources);
    // The level's own resources are appended to the files the data already lists, so the loading
    // screen receives one combined list. If no data was created they are dropped, and the loading
    // screen is shown with a null pointer.
    if (levelData)
        levelData->GetResourceFiles().insert(levelData->GetResourceFiles().end(), resources.begin(), resources.end());

    HideWindow(startGameLogicWindow);
    ShowWindow(gameLogicLoadingWindow, levelData);
}

void GameBase::ProcessContinueGameLogicWindow()
{
    if (!continueGameLogicWindow)
        return;
    switch (continueGameLogicWindow->action) {
    case WindowAction::ContinueMap:
        continueGameLogicWindow->Hide();
        ShowWindow(startGameLogicWindow, 7);
        break;
    // Starting over: the saved-game flag is cleared and written before the game is reset, and the
    // reset comes before StartLevel can read the position. Without a profile the dialog stays
    // open.
    case WindowAction::Map: {
        ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
        if (!profile)
            break;
        profile->SetSavedGame(false);
        profile->Save();
        profile->ResetGame();
        continueGameLogicWindow->Hide();
        ShowWindow(startGameLogicWindow, 7);
        break;
    }
    case WindowAction::MainMenu:
        continueGameLogicWindow->Hide();
        ShowWindow(mainMenuWindow);
        break;
    default: break;
    }
}

void GameBase::ProcessHighScoresWindow()
{
    if (!Reports(highScoresWindow, WindowAction::MainMenu))
        return;
    highScoresWindow->Hide();
    ShowWindow(mainMenuWindow);
}

void GameBase::ProcessOptionsWindow()
{
    if (!Reports(optionsWindow, WindowAction::MainMenu))
        return;
    optionsWindow->Hide();
    ShowWindow(mainMenuWindow);
}

void GameBase::ProcessHelpWindow()
{
    if (!Reports(helpWindow, WindowAction::MainMenu))
        return;
    helpWindow->Hide();
    ShowWindow(mainMenuWindow);
}

void GameBase::ProcessGameLogicWindow()
{
    if (!gameLogicWindow || !gameLogic)
        return;
    // No dialog opens over a won or lost level: its end screen comes next.
    const std::int32_t state = gameLogic->GetState();
    if (state == GameLogicBase::STATE_WON || state == GameLogicBase::STATE_LOST)
        return;

    // Opening a dialog takes two steps besides showing it: the game screen is made inactive and
    // the logic is paused. The Resume branches of the pause, menu and exit dialogs have to undo
    // both.
    switch (gameLogicWindow->action) {
    case WindowAction::GameMenu:
        gameLogicWindow->SetActive(false);
        ShowWindow(gameLogicMenuWindow);
        gameLogic->SetPaused(true);
        break;
    case WindowAction::Pause:
        gameLogicWindow->SetActive(false);
        ShowWindow(gameLogicPauseWindow);
        gameLogic->SetPaused(true);
        break;
    case WindowAction::Exit:
        gameLogicWindow->SetActive(false);
        ShowWindow(gameLogicGameExitWindow);
        gameLogic->SetPaused(true);
        break;
    default: break;
    }
}

void GameBase::ProcessGameLogicPauseWindow()
{
    if (!Reports(gameLogicPauseWindow, WindowAction::Resume))
        return;
    gameLogicPauseWindow->Hide();
    if (gameLogicWindow)
        gameLogicWindow->SetActive(true);
    if (gameLogic)
        gameLogic->SetPaused(false);
}

void GameBase::ProcessGameLogicMenuWindow()
{
    if (!gameLogicMenuWindow)
        return;
    switch (gameLogicMenuWindow->action) {
    case WindowAction::Resume:
        gameLogicMenuWindow->Hide();
        if (gameLogicWindow)
            gameLogicWindow->SetActive(true);
        if (gameLogic)
            gameLogic->SetPaused(false);
        break;
    // Moving on to the exit or restart question leaves the logic paused and the game screen
    // inactive. Coming back to the menu from there therefore needs no new pause; only Resume lifts
    // it.
    case WindowAction::MenuExit:
        gameLogicMenuWindow->Hide();
        ShowWindow(gameLogicMenuExitWindow);
        break;
    case WindowAction::Restart:
        gameLogicMenuWindow->Hide();
        ShowWindow(gameLogicRestartWindow);
        break;
    default: break;
    }
}

void GameBase::ProcessGameLogicMenuExitWindow()
{
    if (Reports(gameLogicMenuExitWindow, WindowAction::GameMenu)) {
        gameLogicMenuExitWindow->Hide();
        ShowWindow(gameLogicMenuWindow);
    } else if (Reports(gameLogicMenuExitWindow, WindowAction::MainMenu)) {
        gameLogicMenuExitWindow->Hide();
        // The handler writes nothing to the profile before the level is deleted. EndLevel also
        // hides the game screen, which would otherwise remain behind the main menu.
        EndLevel();
        ShowWindow(mainMenuWindow);
    }
}

void GameBase::ProcessGameLogicRestartWindow()
{
    if (Reports(gameLogicRestartWindow, WindowAction::GameMenu)) {
        gameLogicRestartWindow->Hide();
        ShowWindow(gameLogicMenuWindow);
    } else if (Reports(gameLogicRestartWindow, WindowAction::Map)) {
        // The profile is left alone, so StartLevel builds the level for the position the profile
        // already holds, and the new logic starts with the lives stored there.
        gameLogicRestartWindow->Hide();
        EndLevel();
        ShowWindow(startGameLogicWindow, 6);
    }
}

void GameBase::ProcessGameLogicGameExitWindow()
{
    if (Reports(gameLogicGameExitWindow, WindowAction::Resume)) {
        gameLogicGameExitWindow->Hide();
        if (gameLogicWindow)
            gameLogicWindow->SetActive(true);
        if (gameLogic)
            gameLogic->SetPaused(false);
    } else if (Reports(gameLogicGameExitWindow, WindowAction::Quit)) {
        engine->Quit();
    }
}

// Moves the profile on to the next level and books the score, lives and result of the one just
// won. The logic is kept alive, because the end screens still ask it for position and time; their
// handlers call EndLevel later.
void GameBase::ProcessLevelWon()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!gameLogic || !profile || !levelManager)
        return;

    if (gameLogicWindow)
        gameLogicWindow->SetActive(false);
    const LevelPosition current = PositionOf(gameLogic);
    LevelPosition next;
    levelManager->GetNextPosition(next, current);
    // The last level of the last stage answers itself: the campaign is won.
    const bool finished = next == current;

    profile->SetCurrentPosition(next);
    profile->Save();
    // After the last level next is the level just won, so the position alone cannot show that the
    // campaign is over; the finished argument carries that.
    profile->UpdateFurthestPosition(next, finished);
    profile->SetLives(gameLogic->GetLives());
    // With 1200 points in the profile and 300 in the logic, the profile gets 1500 and the logic
    // drops to 0, so the displayed sum stays 1500. Without the zeroing it would jump to 1800.
    profile->SetScore(profile->GetScore() + gameLogic->GetScore());
    // The display shows profile score plus logic score.
    gameLogic->SetScore(0);
    // A finished campaign leaves no saved game, so the next Play from the main menu takes the
    // reset path. The second Save is needed for the lives, score and flag set since the first.
    profile->SetSavedGame(!finished);
    profile->Save();

    LevelResult* result = CreateResult();
    FillResult(result);
    profile->AddResult(result);

    // The finished level is passed, not the next one, although the profile already points to the
    // next.
    ShowWindow(levelCompleteWindow, current, gameLogic->GetTime());
}

// Steps the profile back by one level and returns to the start screen. Level 3 becomes level 2 of
// the same stage; level 0 of stage 2 becomes the last level of stage 1; level 0 of stage 0 stays
// where it is.
void GameBase::ReturnToPreviousLevel()
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!gameLogic || !profile || !levelManager)
        return;

    LevelPosition position = PositionOf(gameLogic);
    if (position.level > 0) {
        --position.level;
    } else if (position.stage > 0) {
        --position.stage;
        const std::uint32_t levels = levelManager->GetLevelCount(position.stage);
        // A stage with 10 levels gives index 9. The test for zero keeps the unsigned subtraction
        // from wrapping to a huge index when a stage has no levels.
        position.level = levels > 0 ? levels - 1 : 0;
    }
    profile->SetCurrentPosition(position);
    profile->Save();
    // Comes after the position was read, because PositionOf needs the logic that EndLevel deletes.
    EndLevel();
    ShowWindow(startGameLogicWindow, 2);
}

void GameBase::ProcessLevelLost()
{
    if (gameLogicWindow)
        gameLogicWindow->SetActive(false);
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (profile) {
        // The profile's score is not changed here. The points of the lost level stay in the logic
        // until ProcessGameOverWindow adds them up, so the logic must survive until then.
        profile->SetSavedGame(false);
        profile->Save();
    }
    ShowWindow(gameOverWindow);
}

void GameBase::ProcessLevelCompleteWindow()
{
    if (Reports(levelCompleteWindow, WindowAction::Map)) {
        levelCompleteWindow->Hide();
        EndLevel();
        ShowWindow(startGameLogicWindow, 8);
    } else if (Reports(levelCompleteWindow, WindowAction::StageComplete)) {
        // No EndLevel in this branch: the stage screen is given the position from the logic, and
        // ProcessStageCompleteWindow ends the level once that screen is answered.
        levelCompleteWindow->Hide();
        if (gameLogic)
            ShowWindow(stageCompleteWindow, PositionOf(gameLogic));
    }
}

void GameBase::ProcessStageCompleteWindow()
{
    if (Reports(stageCompleteWindow, WindowAction::Map)) {
        stageCompleteWindow->Hide();
        EndLevel();
        ShowWindow(startGameLogicWindow, 9);
    } else if (Reports(stageCompleteWindow, WindowAction::GameComplete)) {
        stageCompleteWindow->Hide();
        EndLevel();
        ShowWindow(gameCompleteWindow);
    }
}

void GameBase::ProcessGameCompleteWindow()
{
    if (!Reports(gameCompleteWindow, WindowAction::Done))
        return;
    gameCompleteWindow->Hide();
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    // The profile's score is already the full total here, as ProcessLevelWon has added the last
    // level's points. A score of zero makes no high-score entry and leads straight to the main
    // menu.
    if (!profile || profile->GetScore() == 0 || !highScores) {
        ShowWindow(mainMenuWindow);
        return;
    }
    HighScoreEntry* entry = highScores->AddEntry(profile->GetName(), profile->GetHighScoreKey(), profile->GetScore());
    ShowWindow(highScoresWindow, 10, entry);
}

void GameBase::ProcessGameOverWindow()
{
    if (!Reports(gameOverWindow, WindowAction::Done))
        return;
    gameOverWindow->Hide();
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    // A lost level's points were not moved into the profile, so they are added here: 1500 from
    // earlier wins and 200 from this level make 1700. This has to be read before EndLevel deletes
    // the logic.
    const std::int32_t total = (profile ? profile->GetScore() : 0) + (gameLogic ? gameLogic->GetScore() : 0);
    if (total == 0 || !profile || !highScores) {
        ShowWindow(mainMenuWindow);
    } else {
        HighScoreEntry* entry = highScores->AddEntry(profile->GetName(), profile->GetHighScoreKey(), total);
        ShowWindow(highScoresWindow, 11, entry);
    }
    EndLevel();
}

// Can be called when no level exists, since hiding a null window and deleting a null pointer both
// do nothing. Setting the pointer to null is what tells the later handlers and UpdateWindows that
// no level is running. The level data is not freed here; StartLevel does that.
void GameBase::EndLevel()
{
    HideWindow(gameLogicWindow);
    delete gameLogic;
    gameLogic = nullptr;
}

LevelResult* GameBase::CreateResult()
{
    return new LevelResult();
}

// Has to run before EndLevel. The position comes from the logic because the profile has already
// moved on when ProcessLevelWon calls this. With no result or no logic the record is left as it
// was created.
void GameBase::FillResult(LevelResult* result)
{
    ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!result || !gameLogic)
        return;
    const LevelPosition position = PositionOf(gameLogic);
    result->key = profile ? profile->GetHighScoreKey() : 0;
    result->stage = position.stage;
    result->level = position.level;
    result->time = gameLogic->GetTime();
}

} // namespace GameFramework
