// One frame of the game base: focus loss and return, video-mode checks and
// device resets, the engine's frame, the cheat phrase, the debug console
// commands, the screen flow and the update of every screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/input/Controls.h"
#include "engine/render/RenderDeviceInfo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/sound/SoundManager.h"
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
#include "framework/core/LevelManagerBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/sound/SoundPlayer.h"
#include "platform/win32/Clock.h"

namespace GameFramework {

using namespace KestrelEngine;

namespace {

constexpr float MUSIC_PAUSE_SPEED = 0.5f;
// Limits the loop to about ten rounds a second while the game waits without the focus.
constexpr Platform::DWORD IDLE_SLEEP_MS = 100;
const char* const RULE = "---------------------------------------";
constexpr Platform::DWORD DEVICE_RETRY_MS = 1000;

template <typename T>
void UpdateIfPresent(T* window)
{
    if (window)
        window->Update();
}

// Used for log lines only: "800x600" with fullscreen set becomes "800x600 (fullscreen)".
std::string DescribeVideoMode(const std::string& mode, bool fullscreen)
{
    return mode + (fullscreen ? " (fullscreen)" : " (in a window)");
}

// Typed characters, not key positions, so the phrase works on any layout.
bool InPhrase(char c)
{
    // The loop stops at the terminator, so a zero character is never taken as part of the phrase.
    for (const char* p = GameBase::CHEAT_PHRASE; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

} // namespace

// Runs one frame. While the focus is away UpdateFocus returns false and nothing below runs, so no
// frame is begun, no action is read and no level is advanced.
void GameBase::Update()
{
    if (!UpdateFocus())
        return;

    // A named request is pending while IsDone is false, and SetDone(true) acknowledges it. The
    // check comes before NeedsReset is asked and before BeginFrame, so a device reset happens
    // outside a frame.
    if (!config->IsDone("g_update_video_mode")) {
        renderSystem->CheckVideoMode();
        config->SetDone("g_update_video_mode", true);
    }

    if (renderSystem->NeedsReset())
        RecreateRenderDevice();

    engine->BeginFrame();

    // The phrase is watched only while the console is disabled; completing it enables the console
    // and so ends the watching.
    if (console && !console->IsEnabled())
        UpdateCheatPhrase();

    ProcessConsoleCommands();
    soundPlayer->Update();

    for (int pass = 0; pass < 3; ++pass) {
        ProcessWindowActions();
        ClearWindowActions();
    }

    // Runs after the passes, so a screen shown by them is updated in the same frame. What the
    // screens report here is read by the first pass of the next frame; updating them before
    // ClearWindowActions would wipe their reports unread.
    UpdateWindows();
    if (cursor)
        cursor->Update();

    engine->EndFrame(0);

    UpdateWindowModeCounter();
}

// Returns whether the frame should go on. focusPause marks that music and level have already been
// stopped, so that this happens once per loss and is undone once on return. If the window is not
// set to minimize on focus loss, the game carries on without the focus.
bool GameBase::UpdateFocus()
{
    if (!window->HasFocus() && window->GetMinimizeOnFocusLoss()) {
        if (gameLogic && !focusPause && gameLogic->GetState() == GameLogicBase::STATE_PLAYING) {
            // The first frame without the focus during play pauses the level
            // behind the pause screen and is still drawn.
            gameLogic->SetPaused(true);
            if (gameLogicWindow)
                gameLogicWindow->SetActive(false);
            if (gameLogicPauseWindow)
                gameLogicPauseWindow->Show();
            // Saved as paused on purpose: when the focus returns, the timer is set to this value
            // and stays stopped behind the pause screen until the player resumes.
            savedTimerState = true;
            soundPlayer->PauseAllMusic(true, false, MUSIC_PAUSE_SPEED);
            focusPause = true;
            return true;
        }

        // Reached when the level is not in play, for instance already paused. The timer state is
        // saved on the first round only: a running timer is saved as false, and a second save
        // would read back the forced true and leave the level stopped after the return.
        if (gameLogic && !focusPause) {
            savedTimerState = gameLogic->IsTimerPaused();
            gameLogic->SetTimerPaused(true);
        }
        window->Update();
        renderSystem->Refresh();
        timerManager->Update();
        if (soundManager)
            soundManager->Update(true);
        if (!focusPause) {
            soundPlayer->PauseAllMusic(true, false, MUSIC_PAUSE_SPEED);
            focusPause = true;
        }
        Platform::Sleep(IDLE_SLEEP_MS);
        return false;
    }

    // The level found here is the one that was stopped, or none, because the screen flow does not
    // run during the idle rounds.
    if (focusPause) {
        soundPlayer->PauseAllMusic(false, true, MUSIC_PAUSE_SPEED);
        if (gameLogic)
            gameLogic->SetTimerPaused(savedTimerState);
        focusPause = false;
    }
    return true;
}

// Collects typed characters until they spell the phrase. Letters are lowered first, so the phrase
// itself has to be in lower case to match. Characters that do not occur in it are ignored and do
// not break the run: for a phrase "abc", typing "axbc" still counts.
void GameBase::UpdateCheatPhrase()
{
    std::uint16_t value = 0;
    std::uint8_t kind = 0;
    if (!controls->GetTypedKey(value, kind) || kind != 1 || value >= 0x80)
        return;
    char typed = static_cast<char>(value);
    if (typed >= 'A' && typed <= 'Z')
        typed = static_cast<char>(typed - 'A' + 'a');
    if (!InPhrase(typed))
        return;

    const std::string phrase = CHEAT_PHRASE;
    typedPhrase += typed;
    if (typedPhrase == phrase) {
        typedPhrase.clear();
        console->SetEnabled(true);
        console->Open();
        PrintCheatModeHelp();
        return;
    }
    if (typedPhrase[0] == phrase[0] && phrase.find(typedPhrase) != std::string::npos)
        return;
    // A wrong character may itself begin a new attempt. For a phrase "abc", typing "aabc" gives
    // "aa", which does not fit and is cut to "a"; then "ab" and "abc" follow and the phrase is
    // complete.
    typedPhrase = typed == phrase[0] ? std::string(1, typed) : std::string();
}

// Keeps a window-mode request pending for two frames so that the screens can see it. The first
// frame counts to 1; the second reaches 2, acknowledges the request and asks for a video-mode
// check, which Update carries out at the start of the next frame.
void GameBase::UpdateWindowModeCounter()
{
    if (config->IsDone("v_window_change_mode"))
        return;
    if (++windowModeCounter < 2)
        return;
    windowModeCounter = 0;
    config->SetDone("v_window_change_mode", true);
    config->SetDone("g_update_video_mode", false);
}

void GameBase::ResetRenderDevice()
{
    renderSystem->Reset(3);
}

void GameBase::RecreateRenderDevice()
{
    // The signed difference keeps working when the 32-bit tick count wraps. With the retry due at
    // 0x100 and the clock at 0xFFFFFF00, the difference is -512, so it is still too early; a plain
    // comparison would take the time as already past.
    if (deviceMissing && static_cast<std::int32_t>(Platform::GetTickCount() - nextDeviceRetryTick) < 0)
        return; // not yet time to try again

    EngineVariables& video = config->GetEngineVariables();
    // Copied, because the settings behind the reference are overwritten while the fallbacks are
    // tried.
    const std::string wantedMode = video.v_mode;
    const bool wantedFullscreen = video.v_fullscreen;

    soundPlayer->PauseAllMusic(true, false, MUSIC_PAUSE_SPEED);
    // While the device is missing the requested mode is not tried; the retry goes straight to the
    // fallbacks, beginning with the mode that last worked.
    bool working = !deviceMissing && TryResetRenderDevice();
    if (working) {
        RememberWorkingVideoMode();
    } else {
        if (!deviceMissing)
            messageManager->LogWarning("Video mode " + DescribeVideoMode(wantedMode, wantedFullscreen) +
                                       " was refused by the device; going back to " +
                                       DescribeVideoMode(workingVideoMode, workingFullscreen));
        // The mode that worked, then its size in a window, which needs no
        // display-mode change; a mode just refused is not asked for again.
        struct Fallback {
            std::string mode;
            bool fullscreen;
        };
        std::vector<Fallback> fallbacks;
        // If 1280x720 fullscreen worked and 1920x1080 is refused, the list is 1280x720 fullscreen,
        // then 1280x720 in a window. If the refused mode is the working one in a window, the list
        // is empty and the device counts as missing until the retry.
        if (deviceMissing || ToLowerAscii(workingVideoMode) != ToLowerAscii(wantedMode) ||
            workingFullscreen != wantedFullscreen)
            fallbacks.push_back({workingVideoMode, workingFullscreen});
        if (workingFullscreen)
            fallbacks.push_back({workingVideoMode, false});
        for (const Fallback& fallback : fallbacks) {
            video.v_mode = fallback.mode;
            video.v_fullscreen = fallback.fullscreen;
            // Needed before each attempt, since a refused one may have changed the selected
            // device.
            RestoreWorkingDevice();
            if (TryResetRenderDevice()) {
                working = true;
                break;
            }
        }
        if (working) {
            messageManager->LogMessage("Video mode " + DescribeVideoMode(video.v_mode, video.v_fullscreen) +
                                       " restored");
            deviceMissing = false;
            RememberWorkingVideoMode();
        } else {
            // Logged only when the device goes missing, not on each retry.
            if (!deviceMissing)
                messageManager->LogError("The device refused every video mode tried: no picture until " +
                                         DescribeVideoMode(workingVideoMode, workingFullscreen) +
                                         " can be set again (tried once a second)");
            deviceMissing = true;
            nextDeviceRetryTick = Platform::GetTickCount() + DEVICE_RETRY_MS;
            // The last fallback tried is still in the settings, so the working mode is put back
            // before they are saved.
            video.v_mode = workingVideoMode;
            video.v_fullscreen = workingFullscreen;
        }
        // The settings keep the mode that works, not the refused one.
        config->Save();
        // Screens that show the window mode refresh their copy from a
        // pending window-mode request, as after Alt+Enter.
        if (video.v_fullscreen != wantedFullscreen)
            config->SetDone("v_window_change_mode", false);
    }
    soundPlayer->PauseAllMusic(false, true, MUSIC_PAUSE_SPEED);
    controls->BlockInput();
}

bool GameBase::TryResetRenderDevice()
{
    // A refused mode is recovered from here, so the engine's complaint is
    // logged as what it is, not as the end of the program.
    struct RecoverableFatals {
        explicit RecoverableFatals(MessageManager* log) : log(log) { log->SetFatalsRecoverable(true); }
        ~RecoverableFatals() { log->SetFatalsRecoverable(false); }
        // The destructor clears the flag on every way out, including an exception that the handler
        // below does not catch, so later fatal errors are treated as fatal again.
        MessageManager* log;
    } recoverable(messageManager);
    try {
        ResetRenderDevice();
        return true;
    } catch (const FatalError&) {
        // The engine has logged why; the caller falls back.
        return false;
    }
}

// Records mode, adapter and device together. It must be called only after a successful reset,
// because RecreateRenderDevice falls back to these values.
void GameBase::RememberWorkingVideoMode()
{
    const EngineVariables& video = config->GetEngineVariables();
    workingVideoMode = video.v_mode;
    workingFullscreen = video.v_fullscreen;
    workingAdapter = renderSystem->GetSelectedAdapter();
    workingDevice = workingAdapter ? workingAdapter->selectedDevice : nullptr;
}

void GameBase::RestoreWorkingDevice()
{
    // A refused mode makes the engine give up a hardware device for the
    // software one; the device that worked is wanted back with its mode.
    AdapterInfo* adapter = renderSystem->GetSelectedAdapter();
    // The device is put back only if the same adapter is still selected, as the remembered device
    // was taken from that adapter.
    if (adapter && adapter == workingAdapter && workingDevice)
        adapter->selectedDevice = workingDevice;
}

// Carries out each pending console request once. The request is acknowledged before its work is
// done, so it does not repeat in the next frame.
void GameBase::ProcessConsoleCommands()
{
    if (!config->IsDone("d_get_used_video_memory_size")) {
        config->SetDone("d_get_used_video_memory_size", true);
        const double bytes = textureManager ? double(textureManager->GetUsedVideoMemorySize()) : 0.0;
        messageManager->LogMessage("Video Memory Used: " + FloatToString(float(bytes / 1048576.0), 2) + " Mb");
    }
    if (!config->IsDone("d_get_manages_occupation")) {
        config->SetDone("d_get_manages_occupation", true);
        messageManager->LogMessage("Shader users count: " + std::to_string(shaderManager->GetUserCount()));
        messageManager->LogMessage("Shaders count: " + std::to_string(shaderManager->GetShaderCount()));
        messageManager->LogMessage("Textures count: " +
                                   std::to_string(textureManager ? textureManager->GetTextureCount() : 0));
        messageManager->LogMessage("Models count: " + std::to_string(modelManager->GetModels().GetCount()));
        // A silent game has no sound manager to ask: it holds no sounds.
        messageManager->LogMessage("Sounds count: " + std::to_string(soundManager ? soundManager->GetSoundCount() : 0));
    }
    if (!config->IsDone("d_get_loaded_textures")) {
        config->SetDone("d_get_loaded_textures", true);
        std::vector<Texture2D*> textures;
        if (textureManager)
            textureManager->GetTextureList(textures);
        for (std::size_t i = 0; i < textures.size(); ++i)
            messageManager->LogMessage("Texture " + std::to_string(i) + ": " + textures[i]->GetKey());
    }
    if (!config->IsDone("g_open_map")) {
        config->SetDone("g_open_map", true);
        ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
        const std::uint32_t stages = levelManager ? levelManager->GetStageCount() : 0;
        // Without stages there is no last level to open up to.
        if (profile && stages > 0) {
            // Opens the map up to the last level of the last stage: with 5 stages and 10 levels in
            // the last, that is stage 4, level 9. The tests for zero keep the unsigned
            // subtractions from wrapping. A running level is not ended, and winning it replaces
            // the current position set here.
            const std::uint32_t levels = levelManager->GetLevelCount(stages - 1);
            if (levels > 0) {
                profile->UpdateFurthestPosition(LevelPosition(stages - 1, levels - 1), false);
                profile->SetCurrentPosition(LevelPosition(0, 0));
                profile->Save();
            }
        }
    }
    if (!config->IsDone("g_reset_map")) {
        config->SetDone("g_reset_map", true);
        ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
        if (profile) {
            profile->SetCurrentPosition(LevelPosition(0, 0));
            profile->Save();
            profile->ResetGame();
            profile->SetSavedGame(false);
            // The second Save stores what the reset and the cleared saved-game flag changed after
            // the first one.
            profile->Save();
        }
    }
}

void GameBase::PrintCheatModeHelp()
{
    messageManager->LogHighlight("");
    messageManager->LogHighlight(RULE);
    messageManager->LogHighlight("- CHEAT MODE ON");
    messageManager->LogHighlight(RULE);
    messageManager->LogHighlight("- Key \"~\" - toggle console");
    messageManager->LogHighlight("- Console command \"g_disable_cheats\" - cheat mode off");
}

// Hidden screens are updated too, as visibility is not tested here, and a paused level also gets
// its call. The logic comes after the dialogs that can pause it and before the end screens. A win
// or loss it reports is handled at the start of the next frame.
void GameBase::UpdateWindows()
{
    UpdateIfPresent(logosWindow);
    UpdateIfPresent(loadingWindow);
    UpdateIfPresent(welcomeWindow);
    UpdateIfPresent(exitWindow);
    UpdateIfPresent(mainMenuWindow);
    UpdateIfPresent(profilesWindow);
    UpdateIfPresent(newProfileWindow);
    UpdateIfPresent(renameProfileWindow);
    UpdateIfPresent(deleteProfileWindow);
    UpdateIfPresent(profileNameConflictWindow);
    UpdateIfPresent(gameLogicLoadingWindow);
    UpdateIfPresent(startGameLogicWindow);
    UpdateIfPresent(continueGameLogicWindow);
    UpdateIfPresent(highScoresWindow);
    UpdateIfPresent(optionsWindow);
    UpdateIfPresent(helpWindow);
    UpdateIfPresent(gameLogicWindow);
    UpdateIfPresent(gameLogicPauseWindow);
    UpdateIfPresent(gameLogicMenuWindow);
    UpdateIfPresent(gameLogicMenuExitWindow);
    UpdateIfPresent(gameLogicRestartWindow);
    UpdateIfPresent(gameLogicGameExitWindow);
    UpdateIfPresent(gameLogic);
    UpdateIfPresent(levelCompleteWindow);
    UpdateIfPresent(stageCompleteWindow);
    UpdateIfPresent(gameCompleteWindow);
    UpdateIfPresent(gameOverWindow);
}

} // namespace GameFramework
