// The game's part of the screen flow: music, the host character, the cursor
// trail and the menu background follow the framework's transitions, and the
// game's own upgrade, introduction and relax screens are handled here. Each
// handler tests its window's code itself, on every pass of the frame.
#include <algorithm>

#include "engine/Engine.h"
#include "framework/core/Level.h"
#include "framework/screens/GUIExitWindowBase.h"
#include "framework/screens/GUIGameCompleteWindowBase.h"
#include "framework/screens/GUIGameLogicGameExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuExitWindowBase.h"
#include "framework/screens/GUIGameLogicMenuWindowBase.h"
#include "framework/screens/GUIGameLogicPauseWindowBase.h"
#include "framework/screens/GUIGameLogicRestartWindowBase.h"
#include "framework/screens/GUIGameLogicWindowBase.h"
#include "framework/screens/GUIGameOverWindowBase.h"
#include "framework/screens/GUIHighScoresWindowBase.h"
#include "framework/screens/GUILevelCompleteWindowBase.h"
#include "framework/screens/GUILoadingWindowBase.h"
#include "framework/screens/GUILogosWindowBase.h"
#include "framework/screens/GUIMainMenuWindowBase.h"
#include "framework/screens/GUIProfilesWindowBase.h"
#include "framework/screens/GUIStageCompleteWindowBase.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "framework/screens/GUIContinueGameLogicWindowBase.h"
#include "framework/core/GameLogicBase.h"
#include "framework/core/LevelManagerBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/board/Board.h"
#include "game/logic/Character.h"
#include "game/app/Game.h"
#include "game/logic/GameLogic.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIExitWindow.h"
#include "game/screens/menus/GUIGameCompleteWindow.h"
#include "game/screens/menus/GUIGameCursor.h"
#include "game/screens/menus/GUIIntroductionWindow.h"
#include "game/screens/level/GUILevelCompleteWindow.h"
#include "game/screens/menus/GUIRelaxWindow.h"
#include "game/screens/level/GUIUpgradeWindow.h"

namespace Vorlane {

using namespace GameFramework;

namespace {

// Handed to SetAnimation with DialogGesture wherever a text screen opens: introduction, relax
// offer and the story after the last stage. A screen may close before the delay is over, which is
// why those screens close through IdleAfterClosing.
constexpr float GESTURE_DELAY = 3.1f;

// A window that does not exist counts as reporting nothing, so handlers need no null test of their
// own. Where work must follow the base's handler, the answer is stored before the base call and
// does not depend on what the base then does to the window.
template <typename T>
bool Reports(const T* window, WindowAction action)
{
    return window && window->action == action;
}

// Does nothing without a character, so handlers can pass character.get() at any time, even before
// the loading screen is done.
void Animate(Character* character, CharacterAnimation id, float delay = 0.0f)
{
    if (character)
        character->SetAnimation(id, delay);
}

// A screen that queued a delayed gesture closes: the gesture goes with it,
// or it would play over whatever screen is open by then.
void IdleAfterClosing(Character* character)
{
    if (character)
        character->DropQueuedAnimation();
    Animate(character, CharacterAnimation::MenuIdle);
}

} // namespace

// Null without a profile manager, and also when the manager has no current profile to give;
// callers test the result before using it.
Profile* Game::CurrentProfile() const
{
    return profileManager ? Profiles()->GetCurrentGameProfile() : nullptr;
}

void Game::PlayMenuMusic()
{
    // The stop comes first because it covers all music: called after PlayMusic, it would take the
    // new track with it.
    soundPlayer->StopAllMusic(true, 1.0f);
    soundPlayer->PlayMusic(MusicRequest{0, 0, true, 0.5f});
}

void Game::SetCursorTrail(bool enabled)
{
    // The cast is unchecked, so whatever cursor the game installs must be a GUIGameCursor.
    if (cursor)
        static_cast<GUIGameCursor*>(cursor)->SetTrailEnabled(enabled);
}

void Game::ProcessWindowActions()
{
    // The base handles its own windows first, then the game's three get their turn. They are
    // tested for null here, so their handlers use the pointers without a test.
    GameBase::ProcessWindowActions();
    if (upgradeWindow)
        ProcessUpgradeWindow();
    if (introductionWindow)
        ProcessIntroductionWindow();
    if (relaxWindow)
        ProcessRelaxWindow();
}

// The handlers in this file only read the codes and do not reset them. Without this step a code
// left standing would be acted on again in the next pass, for instance resetting a profile's game
// twice. A new window of the game needs a line here as well as in ProcessWindowActions.
void Game::ClearWindowActions()
{
    if (upgradeWindow)
        upgradeWindow->action = WindowAction::None;
    if (introductionWindow)
        introductionWindow->action = WindowAction::None;
    if (relaxWindow)
        relaxWindow->action = WindowAction::None;
    GameBase::ClearWindowActions();
}

void Game::ProcessLogosWindow()
{
    const bool done = Reports(logosWindow, WindowAction::Done);
    GameBase::ProcessLogosWindow();
    if (!done)
        return;
    if (menuBackground)
        menuBackground->Start();
    soundPlayer->PlayMusic(MusicRequest{0, 0, true, 0.5f});
}

// The base has just made the character with the other screens.
void Game::ProcessLoadingWindow()
{
    // The code is read before the base call, the character after it: a pointer fetched earlier
    // would miss the character made in between.
    const bool done = Reports(loadingWindow, WindowAction::Done);
    GameBase::ProcessLoadingWindow();
    if (done)
        Animate(character.get(), CharacterAnimation::MenuGreeting);
}

void Game::ProcessExitWindow()
{
    // Unlike the handlers that store a code first, this one asks the window after the base call,
    // so a quit that begins there gets its farewell in the same pass.
    GameBase::ProcessExitWindow();
    if (exitWindow && static_cast<GUIExitWindow*>(exitWindow)->IsQuitting())
        Animate(character.get(), CharacterAnimation::MenuFarewell);
}

void Game::ProcessMainMenuWindow()
{
    // A code other than None can only have come from an existing window, so the branches below use
    // mainMenuWindow without another test. The game's own codes are acted on after the base has
    // had its turn.
    const WindowAction action = mainMenuWindow ? mainMenuWindow->action : WindowAction::None;
    GameBase::ProcessMainMenuWindow();
    if (action == WindowAction::Introduction && introductionWindow) {
        mainMenuWindow->Hide();
        introductionWindow->Show();
        Animate(character.get(), CharacterAnimation::DialogGesture, GESTURE_DELAY);
    } else if (action == WindowAction::Upgrade && upgradeWindow) {
        // The host is taken off before the place view opens; ProcessUpgradeWindow sets the idle
        // animation again on the way back to the menu.
        if (character)
            character->ClearAnimation();
        mainMenuWindow->Hide();
        upgradeWindow->Show(GUIUpgradeWindow::MODE_SHOW_PLACE);
    }
}

// The current profile may have changed, and with it the places reached.
void Game::ProcessProfilesWindow()
{
    const bool toMenu = Reports(profilesWindow, WindowAction::MainMenu);
    // The background is updated after the base call, so any change the base makes to the current
    // profile is already in when the places are counted.
    GameBase::ProcessProfilesWindow();
    if (toMenu && menuBackground)
        menuBackground->UpdateProgress();
}

// A level has loaded: the menu scene gives way to the level, and the level
// tracks alternate from one level to the next (restarts included).
void Game::ProcessGameLogicLoadingWindow()
{
    const bool done = Reports(gameLogicLoadingWindow, WindowAction::Done);
    GameBase::ProcessGameLogicLoadingWindow();
    if (!done)
        return;
    if (menuBackground)
        menuBackground->HideForGame();
    soundPlayer->StopAllMusic(true, 1.0f);
    // With gameMusicIndex at 0 the second field is 1 and the index becomes 1; the next level gets
    // 2 and the index returns to 0. The remainder keeps it within these two values.
    soundPlayer->PlayMusic(MusicRequest{1, std::int32_t(1 + gameMusicIndex), true, 0.5f});
    gameMusicIndex = (gameMusicIndex + 1) % 2;
}

void Game::ProcessStartGameLogicWindow()
{
    if (Reports(startGameLogicWindow, WindowAction::Play) && cursor) {
        // Only the start of play hides the cursor itself. The pause, menu and exit handlers below
        // switch its trail and leave the visibility alone.
        cursor->SetVisible(false);
        SetCursorTrail(false);
    }
    GameBase::ProcessStartGameLogicWindow();
}

// The relax offer replaces the high scores before the base sees the code,
// which it does not handle.
void Game::ProcessHighScoresWindow()
{
    if (Reports(highScoresWindow, WindowAction::Relax) && relaxWindow) {
        // The gesture is only queued here. ProcessRelaxWindow drops it if the player leaves the
        // offer before it has played.
        Animate(character.get(), CharacterAnimation::DialogGesture, GESTURE_DELAY);
        highScoresWindow->Hide();
        relaxWindow->Show();
    }
    GameBase::ProcessHighScoresWindow();
}

// Play is interrupted: the cursor leaves its trail again.
void Game::ProcessGameLogicWindow()
{
    // Each of these three codes interrupts play, and the Resume code of the pause, menu and game
    // exit windows switches the trail off again. A new way to interrupt play needs both halves.
    if (Reports(gameLogicWindow, WindowAction::GameMenu) || Reports(gameLogicWindow, WindowAction::Pause) ||
        Reports(gameLogicWindow, WindowAction::Exit))
        SetCursorTrail(true);
    GameBase::ProcessGameLogicWindow();
}

void Game::ProcessGameLogicPauseWindow()
{
    if (Reports(gameLogicPauseWindow, WindowAction::Resume))
        SetCursorTrail(false);
    GameBase::ProcessGameLogicPauseWindow();
}

void Game::ProcessGameLogicMenuWindow()
{
    if (Reports(gameLogicMenuWindow, WindowAction::Resume))
        SetCursorTrail(false);
    GameBase::ProcessGameLogicMenuWindow();
}

void Game::ProcessGameLogicMenuExitWindow()
{
    // Leaving for the menu ends the level's music and brings the host back to idle. Other codes of
    // this window are left to the base alone, so play that goes on keeps its track.
    const bool toMenu = Reports(gameLogicMenuExitWindow, WindowAction::MainMenu);
    GameBase::ProcessGameLogicMenuExitWindow();
    if (!toMenu)
        return;
    PlayMenuMusic();
    Animate(character.get(), CharacterAnimation::MenuIdle);
}

void Game::ProcessGameLogicRestartWindow()
{
    // Only the way to the map changes music and host here. A restarted level gets its track from
    // ProcessGameLogicLoadingWindow instead.
    const bool toMap = Reports(gameLogicRestartWindow, WindowAction::Map);
    GameBase::ProcessGameLogicRestartWindow();
    if (!toMap)
        return;
    PlayMenuMusic();
    Animate(character.get(), CharacterAnimation::MenuIdle);
}

void Game::ProcessGameLogicGameExitWindow()
{
    if (Reports(gameLogicGameExitWindow, WindowAction::Resume))
        SetCursorTrail(false);
    GameBase::ProcessGameLogicGameExitWindow();
}

// The level-complete screen counts the energy bonus of the board that was
// played and leaves it out in relax mode.
void Game::ProcessLevelWon()
{
    // The two values are written before the base call below, so they are in place for whatever the
    // base does with the level-complete screen. The casts are unchecked: gameLogic and
    // levelCompleteWindow must be the game's own classes.
    auto* logic = static_cast<GameLogic*>(gameLogic);
    if (logic && levelCompleteWindow) {
        auto* complete = static_cast<GUILevelCompleteWindow*>(levelCompleteWindow);
        const Board* board = logic->GetBoard();
        // The bonus is signed on the board and unsigned on the screen. Raising it to at least 0
        // before the conversion matters: -50 would otherwise turn into 4294967246. Without a board
        // the bonus is 0.
        complete->energyBonusMax = board ? std::uint32_t(std::max(board->energyBonusMax, 0)) : 0u;
        complete->relax = logic->relaxMode;
    }
    SetCursorTrail(true);
    GameBase::ProcessLevelWon();
}

void Game::ReturnToPreviousLevel()
{
    GameBase::ReturnToPreviousLevel();
    if (startGameLogicWindow)
        startGameLogicWindow->Show(8);
}

void Game::ProcessLevelLost()
{
    SetCursorTrail(true);
    GameBase::ProcessLevelLost();
}

// The host leaves while the level complete screen fades back to the menu
// look on its way to the map; the place view after a stage keeps it.
void Game::ProcessLevelCompleteWindow()
{
    // The request is polled on every pass and comes before the codes are tested. In a pass that
    // also brings Upgrade, clearing later would wipe the Talk animation set below.
    if (character && levelCompleteWindow &&
        static_cast<GUILevelCompleteWindow*>(levelCompleteWindow)->IsHostClearRequested())
        character->ClearAnimation();
    const bool toMap = Reports(levelCompleteWindow, WindowAction::Map);
    const bool toUpgrade = Reports(levelCompleteWindow, WindowAction::Upgrade);
    if (toMap || toUpgrade)
        PlayMenuMusic();
    if (toUpgrade) {
        if (character) {
            // The host keeps this mode through the upgrade window and the stage-complete screen
            // behind it; ProcessStageCompleteWindow sets it back to 0 on either way out.
            character->SetMode(Character::UpgradeMode);
            character->SetAnimation(CharacterAnimation::Talk, 0.0f);
        }
        levelCompleteWindow->Hide();
        if (upgradeWindow)
            upgradeWindow->Show(GUIUpgradeWindow::MODE_STAGE);
    }
    GameBase::ProcessLevelCompleteWindow();
}

void Game::ProcessStageCompleteWindow()
{
    const bool toGameComplete = Reports(stageCompleteWindow, WindowAction::GameComplete);
    const bool toMap = Reports(stageCompleteWindow, WindowAction::Map);
    // Both ways out end the upgrade mode, and the mode is reset before the next animation is
    // chosen.
    if (toGameComplete || toMap) {
        if (character)
            character->SetMode(0);
    }
    if (toGameComplete) {
        const Profile* profile = CurrentProfile();
        // The story is told only while the profile still marks it as pending; otherwise, or
        // without a profile, the host goes straight to idle. The same answer sets storyEnabled, so
        // gesture and screen agree.
        const bool story = profile && profile->IsGameCompletePending();
        if (story)
            Animate(character.get(), CharacterAnimation::DialogGesture, GESTURE_DELAY);
        else
            Animate(character.get(), CharacterAnimation::MenuIdle);
        if (gameCompleteWindow)
            static_cast<GUIGameCompleteWindow*>(gameCompleteWindow)->storyEnabled = story;
    } else if (toMap) {
        Animate(character.get(), CharacterAnimation::MenuIdle);
    }
    GameBase::ProcessStageCompleteWindow();
}

void Game::ProcessGameCompleteWindow()
{
    const bool done = Reports(gameCompleteWindow, WindowAction::Done);
    GameBase::ProcessGameCompleteWindow();
    Profile* profile = CurrentProfile();
    // With nothing pending the host is left alone, since ProcessStageCompleteWindow already set it
    // to idle. When the story was shown, the mark is cleared and saved, so finishing the last
    // stage again skips it.
    if (!done || !profile || !profile->IsGameCompletePending())
        return;
    profile->SetGameCompletePending(false);
    profile->Save();
    IdleAfterClosing(character.get());
}

void Game::ProcessGameOverWindow()
{
    const bool done = Reports(gameOverWindow, WindowAction::Done);
    GameBase::ProcessGameOverWindow();
    if (!done)
        return;
    Animate(character.get(), CharacterAnimation::MenuIdle);
    PlayMenuMusic();
}

void Game::ProcessUpgradeWindow()
{
    // The window has two ways out, matching its two ways in: opened from the main menu it shows
    // the place, opened after a level it leads on to the stage-complete screen.
    if (upgradeWindow->action == WindowAction::MainMenu) {
        upgradeWindow->Hide();
        if (mainMenuWindow)
            mainMenuWindow->Show();
        Animate(character.get(), CharacterAnimation::MenuIdle);
    } else if (upgradeWindow->action == WindowAction::StageComplete) {
        upgradeWindow->Hide();
        // The stage screen needs the position of the level just played, so it opens only while the
        // game logic still holds that level.
        const GameFramework::Level* level = gameLogic ? gameLogic->GetLevel() : nullptr;
        if (stageCompleteWindow && level)
            stageCompleteWindow->Show(LevelPosition(level->stageIndex, level->levelIndex));
    }
}

void Game::ProcessIntroductionWindow()
{
    if (introductionWindow->action != WindowAction::Play)
        return;
    Profile* profile = CurrentProfile();
    // The choice is saved before any game screen opens, so it holds even if the program ends
    // during the level that follows.
    if (profile) {
        profile->SetShowIntroduction(false);
        profile->Save();
    }
    IdleAfterClosing(character.get());
    introductionWindow->Hide();
    // A saved game is offered for continuing. Without one the profile is reset first and the start
    // window opens afterwards; a missing profile takes the same branch and merely skips the reset.
    if (profile && profile->HasSavedGame()) {
        if (continueGameLogicWindow)
            continueGameLogicWindow->Show();
    } else {
        if (profile)
            profile->ResetGame();
        if (startGameLogicWindow)
            startGameLogicWindow->Show(2);
    }
}

void Game::ProcessRelaxWindow()
{
    // Any other code leaves the offer open. On MainMenu the queued gesture goes first, then the
    // windows change places.
    if (relaxWindow->action != WindowAction::MainMenu)
        return;
    IdleAfterClosing(character.get());
    relaxWindow->Hide();
    if (mainMenuWindow)
        mainMenuWindow->Show();
}

} // namespace Vorlane
