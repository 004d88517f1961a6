/*
 * Runs one level from set-up to teardown: it creates the level's timer and score object, lets play
 * time count only in the playing state, and turns function keys into cheat calls. SetState ties
 * the state to the timer and raises the changed flag; SetPaused goes through it, while
 * SetTimerPaused touches the clock alone. Time and score are read through from the two objects,
 * which live as long as this one.
 */
#include "framework/core/GameLogicBase.h"

#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/input/Controls.h"
#include "framework/core/Level.h"
#include "framework/core/ScoreKeeper.h"

using namespace KestrelEngine;

namespace GameFramework {

namespace {
const char* const FUNCTION_KEYS[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
}

GameLogicBase::GameLogicBase(Engine* engine, SoundPlayer* soundPlayer, Stage* stage, Level* level, int32_t lives)
    : engine(engine), messageManager(engine->GetMessageManager()), timerManager(engine->GetTimerManager()),
      modelManager(engine->GetModelManager()), controls(engine->GetControls()), soundPlayer(soundPlayer), stage(stage),
      level(level), lives(lives)
{
    messageManager->LogMessage("");
    // Indices count from 0 but the message counts from 1, so stage 0, level 2 is logged as "1-3".
    messageManager->LogMessage("Loading level " + UnsignedToString(level->stageIndex + 1) + "-" +
                               UnsignedToString(level->levelIndex + 1) + "...");
    levelTimer = timerManager->CreateTimer(0.0f, false);
    scoreKeeper = new ScoreKeeper(0);
    // The level's time starts only when the derived logic starts it.
    levelTimer->SetTime(0.0f);
    // The state already begins as STATE_PLAYING, so SetState(STATE_PLAYING) is no change here and
    // leaves the timer paused; SetTimerPaused(false) starts it.
    levelTimer->SetPaused(true);
}

GameLogicBase::~GameLogicBase()
{
    delete scoreKeeper;
    timerManager->DestroyTimer(levelTimer);
}

void GameLogicBase::Update()
{
    Console* console = engine->GetConsole();
    if (console && console->IsEnabled())
        ProcessCheatKeys();
}

void GameLogicBase::SetState(int32_t newState)
{
    if (newState != state) {
        levelTimer->SetPaused(newState != STATE_PLAYING);
        stateChanged = true;
    }
    state = newState;
}

void GameLogicBase::OnCheatKey(bool, int32_t)
{ }

void GameLogicBase::SetPaused(bool paused)
{
    if (state == STATE_WON || state == STATE_LOST)
        return;
    SetState(paused ? STATE_PAUSED : STATE_PLAYING);
}

int32_t GameLogicBase::GetScore() const
{
    return scoreKeeper->GetScore();
}

void GameLogicBase::SetScore(int32_t score)
{
    scoreKeeper->SetScore(score);
}

float GameLogicBase::GetTime() const
{
    return levelTimer->GetTime();
}

bool GameLogicBase::IsTimerPaused() const
{
    return levelTimer->IsPaused();
}

void GameLogicBase::SetTimerPaused(bool paused)
{
    levelTimer->SetPaused(paused);
}

void GameLogicBase::ProcessCheatKeys()
{
    const bool shift = controls->IsKeyDown("LSHIFT") || controls->IsKeyDown("RSHIFT");
    // The number is 1-based and the table 0-based: n = 5 reads entry 4, "F5". Keys pressed
    // together each get their own call, lowest first.
    for (int32_t n = 1; n <= 12; ++n)
        if (controls->IsKeyPressed(FUNCTION_KEYS[n - 1]))
            OnCheatKey(shift, n);
}

} // namespace GameFramework
