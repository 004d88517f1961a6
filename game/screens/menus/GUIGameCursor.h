// The game's mouse cursor: the framework's cursor with the model cursor and
// the executable's pointer registered as shape 0, a particle trail that
// follows it in menus and a burst on every left click there.
#pragma once

#include <cstdint>

#include "framework/screens/GUIGameCursorBase.h"

namespace KestrelEngine {
class Controls;
class Engine;
class ParticleSystem;
class ParticleSystemManager;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;

class GUIGameCursor : public GameFramework::GUIGameCursorBase {
public:
    static constexpr int32_t CURSOR_ID = 0;
    static constexpr uint32_t CURSOR_RESOURCE = 1000;
    static constexpr float CURSOR_SIZE = 40.0f;
    static constexpr float PARTICLE_SORT_DEPTH = -21.0f;
    // Where the trail sits relative to the cursor point (the arrow's tip).
    static constexpr float TRAIL_OFFSET_X = 12.0f;
    static constexpr float TRAIL_OFFSET_Y = -18.0f;

    // Starts with the Windows cursor whatever the configuration said.
    explicit GUIGameCursor(KestrelEngine::Engine* engine);
    ~GUIGameCursor() override;

    bool Update() override;
    void SetVisible(bool visible) override;

    // Once, after the game data has loaded.
    void AttachParticles(GameData* gameData);
    void SetTrailEnabled(bool enabled);

    bool IsTrailEnabled() const { return trailEnabled; }
    KestrelEngine::ParticleSystem* GetTrail() const { return trail; }
    KestrelEngine::ParticleSystem* GetClickBurst() const { return clickBurst; }

private:
    KestrelEngine::ParticleSystemManager* particleSystemManager;
    KestrelEngine::Controls* gameControls;
    KestrelEngine::ParticleSystem* trail = nullptr;
    KestrelEngine::ParticleSystem* clickBurst = nullptr;
    bool trailEnabled = true;
};

} // namespace Vorlane
