// The framework's part of one level in play: its stage and level, the
// player's lives, the state (playing, paused, won, lost) with the changed
// flag the screen flow polls, the level timer, the score keeper and the
// cheat keys of cheat mode. The game derives its level logic from it.
#pragma once

#include <cstdint>

namespace KestrelEngine {
class Controls;
class Engine;
class MessageManager;
class ModelManager;
class Timer;
class TimerManager;
} // namespace KestrelEngine

namespace GameFramework {

class ScoreKeeper;
class SoundPlayer;
struct Level;
struct Stage;

class GameLogicBase {
public:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_PAUSED = 1;
    static constexpr int32_t STATE_WON = 2;
    static constexpr int32_t STATE_LOST = 3;

    GameLogicBase(KestrelEngine::Engine* engine, SoundPlayer* soundPlayer, Stage* stage, Level* level, int32_t lives);
    virtual ~GameLogicBase();

    GameLogicBase(const GameLogicBase&) = delete;
    GameLogicBase& operator=(const GameLogicBase&) = delete;

    // Reads the cheat keys while cheat mode (the console's enabled state) is
    // on; the derived logic calls it first.
    virtual void Update();
    // A new state pauses the level timer (resumes it for playing) and sets the
    // changed flag; the same state again changes nothing.
    virtual void SetState(int32_t newState);
    // The game's logic implements the cheats; n is 1 to 12.
    virtual void OnCheatKey(bool shift, int32_t n);

    // Playing or paused; nothing once won or lost.
    void SetPaused(bool paused);
    int32_t GetState() const { return state; }
    bool IsStateChanged() const { return stateChanged; }
    void SetStateChanged(bool changed) { stateChanged = changed; }

    int32_t GetScore() const;
    void SetScore(int32_t score);
    float GetTime() const;
    bool IsTimerPaused() const;
    void SetTimerPaused(bool paused);

    Stage* GetStage() const { return stage; }
    Level* GetLevel() const { return level; }
    int32_t GetLives() const { return lives; }
    void SetLives(int32_t value) { lives = value; }
    ScoreKeeper* GetScoreKeeper() const { return scoreKeeper; }
    KestrelEngine::Timer* GetLevelTimer() const { return levelTimer; }

    void ProcessCheatKeys();

protected:
    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::Controls* controls;
    SoundPlayer* soundPlayer;
    KestrelEngine::Timer* levelTimer = nullptr;
    ScoreKeeper* scoreKeeper = nullptr;
    Stage* stage;
    Level* level;
    int32_t lives;
    int32_t state = STATE_PLAYING;
    bool stateChanged = false;
};

} // namespace GameFramework
