// One animated piece on the board: it emerges in a cell, idles, wiggles while
// selected, turns and walks when swapped or falling, refuses a bad swap, shows
// a hint and plays its destruction with a particle burst. Pooled by the
// ItemManager; the board only places pointers to items.
#pragma once

#include <cstdint>

#include "engine/core/Vector3.h"

namespace KestrelEngine {
class AnimationControl;
class Engine;
class Model;
class ModelManager;
class ParticleSystem;
class ParticleSystemManager;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class Bonus;
class GameData;

enum class ItemState : int32_t {
    Idle = 0,
    Appearing = 1,
    Destroying = 2,
    Refusing = 3,
    Moving = 4,
    Settling = 5, // turning after arrival
    Hinting = 7,
};

// Clip ids of the main model (and clip 6 of the destruction model).
namespace ItemClip {
constexpr int32_t IDLE = 0;
constexpr int32_t REFUSAL = 1;
constexpr int32_t WALK = 2;
constexpr int32_t SELECTED = 4;
constexpr int32_t APPEAR = 5;
constexpr int32_t DESTRUCTION = 6;
constexpr int32_t HINT = 7;
} // namespace ItemClip

class Item {
public:
    Item(KestrelEngine::Engine* engine, GameData* gameData, int32_t type);
    virtual ~Item();

    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    void Reset();
    // Clones the models and the particle system once; nothing when they exist.
    void CreateModels();
    void SetPosition(const KestrelEngine::Vector3& value) { position = value; }
    void Appear();
    // Playing the idle, selected or hint clip, and shown: an item that is not
    // active, or still appearing, is never ready.
    bool IsReady() const;
    void MoveTo(const KestrelEngine::Vector3& destination);
    void PlayRefusal();
    void ShowHint();
    void StartDestruction();
    void StartIdle(bool shortWait);
    void Update();

    int32_t GetType() const { return type; }
    ItemState GetState() const { return state; }
    const KestrelEngine::Vector3& GetPosition() const { return position; }
    const KestrelEngine::Vector3& GetDisplayPosition() const { return displayPosition; }
    const KestrelEngine::Vector3& GetTarget() const { return target; }
    float GetYaw() const { return yaw; }
    bool IsActive() const { return active; }
    bool IsAlive() const { return alive; }
    bool HasJustAppeared() const { return justAppeared; }
    bool IsSelected() const { return selected; }
    void SetSelected(bool value) { selected = value; }
    // Appearing or marked for destruction: cannot be hovered, swapped or moved by the fall.
    bool IsBusy() const { return busy; }
    // A destruction group took the item: it stays busy until destroyed, even
    // when it finishes appearing meanwhile.
    void MarkForDestruction()
    {
        marked = true;
        busy = true;
    }
    bool HasLockedLook() const { return lockedLook; }
    void SetLockedLook(bool value) { lockedLook = value; }
    Bonus* GetBonus() const { return bonus; }
    // Placed on the item at once, even before it appears.
    void SetBonus(Bonus* value);
    float GetIdleWait() const { return idleWait; }

    KestrelEngine::Model* GetModel() const { return model; }
    KestrelEngine::Model* GetDestructionModel() const { return destructionModel; }
    KestrelEngine::ParticleSystem* GetParticles() const { return particles; }
    // The main model's animation control; null before CreateModels.
    KestrelEngine::AnimationControl* GetAnimation() const;

private:
    void Place(KestrelEngine::Model* which);
    // One step of the turn toward targetYaw.
    void Turn(float dt);
    // One frame of each state.
    void UpdateAppearing(KestrelEngine::AnimationControl* animation);
    void UpdateDestroying();
    void UpdateRefusing(KestrelEngine::AnimationControl* animation);
    void UpdateHinting(KestrelEngine::AnimationControl* animation);
    void UpdateMoving(KestrelEngine::AnimationControl* animation, float dt);
    void UpdateSettling(float dt);
    // The looks that follow the state: the selected loop and the idle replay.
    void UpdateSelectedLook(KestrelEngine::AnimationControl* animation);
    void UpdateIdleLook(KestrelEngine::AnimationControl* animation, float dt);

    KestrelEngine::TimerManager* timers;
    KestrelEngine::ModelManager* models;
    KestrelEngine::ParticleSystemManager* particleSystems;
    GameData* gameData;

    int32_t type;
    KestrelEngine::Model* model = nullptr;
    KestrelEngine::Model* destructionModel = nullptr;
    KestrelEngine::ParticleSystem* particles = nullptr;

    float yaw = 0.0f;
    float targetYaw = 0.0f;
    float turnTime = 0.0f;
    KestrelEngine::Vector3 position;
    KestrelEngine::Vector3 displayPosition;
    ItemState state = ItemState::Idle;
    KestrelEngine::Vector3 target;

    bool active = false;
    bool alive = true;
    bool justAppeared = false;
    bool selected = false;
    bool busy = true;
    bool marked = false;
    bool lockedLook = false;
    float idleWait = 0.0f;
    uint32_t hintRepeats = 0;
    Bonus* bonus = nullptr;
};

} // namespace Vorlane
