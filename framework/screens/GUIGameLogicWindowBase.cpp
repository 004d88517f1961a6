/*
 * Show takes hold of the level and the current profile, GetTotalScore reads both, and Hide lets
 * them go. A profile selected while the display is shown is not picked up until the next Show.
 */
#include "framework/screens/GUIGameLogicWindowBase.h"

#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/Window.h"
#include "framework/core/GameLogicBase.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"

namespace GameFramework {

GUIGameLogicWindowBase::GUIGameLogicWindowBase(KestrelEngine::Engine* engine, ProfileManagerBase* profileManager)
    : engine(engine), config(engine->GetConfig()), window(engine->GetWindow()), profileManager(profileManager)
{ }

void GUIGameLogicWindowBase::Update()
{
    action = WindowAction::None;
    // A mode switch made elsewhere (Alt+Enter, the in-game menu) reaches the
    // display while the request is pending.
    if (!config->IsDone("v_window_change_mode"))
        fullscreen = config->GetEngineVariables().v_fullscreen;
}

void GUIGameLogicWindowBase::Show(GameLogicBase* logic)
{
    gameLogic = logic;
    currentProfile = profileManager->GetCurrentProfile();
    fullscreen = config->GetEngineVariables().v_fullscreen;
}

void GUIGameLogicWindowBase::Hide()
{
    currentProfile = nullptr;
    gameLogic = nullptr;
}

void GUIGameLogicWindowBase::MinimizeWindow()
{
    window->Minimize();
}

// A missing profile or level counts as zero: 1200 in the profile and 350 in the level give 1550,
// and after Hide the total is 0.
std::int32_t GUIGameLogicWindowBase::GetTotalScore() const
{
    std::int32_t total = 0;
    if (currentProfile)
        total += currentProfile->GetScore();
    if (gameLogic)
        total += gameLogic->GetScore();
    return total;
}

} // namespace GameFramework
