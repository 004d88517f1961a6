// The tutorial inside the levels: six tracks (a swap, the locked item, the
// three bonus kinds, the camera), each offered while its profile flag is set
// and cleared once it has run to its end. A track lets the host character
// speak and may show a pointer over a cell; the character's praise is off
// while a track runs.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {
class AnimationControl;
class Engine;
class Model;
class ModelManager;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class Board;
class CameraControl;
class Cell;
class Character;
class GameData;
class Profile;
class ProfileManager;
struct Level;

class Tutorial {
public:
    // Tracks, in the order in which a new one is chosen.
    enum Track : int32_t {
        TRACK_NONE = -1,
        TRACK_SWAP = 0,
        TRACK_CAMERA = 1,
        TRACK_LOCKED_ITEM = 2,
        TRACK_BONUS_0 = 3,
        TRACK_BONUS_1 = 4,
        TRACK_BONUS_2 = 5,
        TRACK_COUNT = 6,
    };

    static constexpr float FIRST_WAIT = 7.0f;
    static constexpr float BONUS_WAIT = 3.0f;
    static constexpr float PAUSE = 0.75f;
    static constexpr float FULL_TURN = 6.2831855f;

    Tutorial(KestrelEngine::Engine* engine, ProfileManager* profileManager, GameData* gameData, Character* character,
             CameraControl* cameraControl, Board* board, const Level* level);
    virtual ~Tutorial();

    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    void Update();

    // The running track, TRACK_NONE when none runs.
    Track GetRunningTrack() const;
    int32_t GetStep() const { return step; }
    float GetStepTime() const { return stepTime; }
    KestrelEngine::Model* GetPointer() const { return pointer; }
    float GetPointerAlpha() const { return pointerAlpha; }
    Cell* GetTarget(Track track) const;
    // The profile flag byte of a track.
    static int ProfileFlagOf(Track track);

private:
    void Advance();
    void AdvanceSwap();
    void AdvanceCamera();
    void AdvanceCellTrack(Track track);
    bool TestTarget(Track track) const;
    void TryStart();
    void EndTrack();
    void NextStep();
    void Say(const char* key, float duration);
    bool SpeechEnded() const;
    void ShowPointer(const Cell* cell);
    void HidePointer();
    void SetPointerAlpha(float alpha);

    KestrelEngine::TimerManager* timers;
    KestrelEngine::ModelManager* modelManager;
    Profile* profile; // current when the level starts; may be null
    GameData* gameData;
    Character* character; // may be null
    CameraControl* cameraControl;
    Board* board;
    const Level* level;

    KestrelEngine::Model* pointer = nullptr;
    KestrelEngine::AnimationControl* pointerAnimation = nullptr;
    float pointerAlpha = 0.0f;

    bool running[TRACK_COUNT] = {};
    int32_t step = 0;
    float stepTime = 0.0f;
    bool viewWasThreeDimensional = false;
    Cell* lockedTarget = nullptr;
    Cell* bonusTargets[3] = {};
};

} // namespace Vorlane
