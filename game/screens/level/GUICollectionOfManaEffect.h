// A soul flying from a board point to the top of the mana bar along a curve
// in 1.2 s, drawn by a particle system. Pooled by the in-game display: free
// once finished and its last particle has died.
#pragma once

#include "engine/core/Vector2.h"

namespace KestrelEngine {
class Engine;
class GUIWindow;
class ParticleSystem;
class ParticleSystemManager;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;
class GUIGameLogicProgress;

class GUICollectionOfManaEffect {
public:
    static constexpr float FLIGHT_TIME = 1.2f;
    static constexpr float CONTROL_X = -180.0f;
    static constexpr float CONTROL_Y = 250.0f;

    // window: the in-game display's control window; the effect is drawn
    // just in front of it.
    GUICollectionOfManaEffect(KestrelEngine::Engine* engine, GameData* gameData, GUIGameLogicProgress* bar,
                              KestrelEngine::GUIWindow* window);
    virtual ~GUICollectionOfManaEffect();

    GUICollectionOfManaEffect(const GUICollectionOfManaEffect&) = delete;
    GUICollectionOfManaEffect& operator=(const GUICollectionOfManaEffect&) = delete;

    bool IsFree() const;
    void Start(const KestrelEngine::Vector2& point);
    void Update();
    // Ends the flight where it is: no new particles; free once the last dies.
    void Stop();

    bool IsFinished() const { return finished; }
    float GetTime() const { return time; }
    const KestrelEngine::Vector2& GetStartPoint() const { return startPoint; }
    KestrelEngine::ParticleSystem* GetParticleSystem() const { return particleSystem; }

private:
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::ParticleSystemManager* particleSystemManager;
    KestrelEngine::ParticleSystem* particleSystem = nullptr;
    float time = 0.0f;
    bool finished = true;
    GUIGameLogicProgress* bar;
    KestrelEngine::Vector2 startPoint;
};

} // namespace Vorlane
