// The 3D scene around the board of one level: a border piece along every
// open edge of the board, the environment's decorative models and particle
// effects, the ambient light and one point light above the board. Effects
// tied to animated models follow their carriers every frame.
#pragma once

#include <vector>

namespace KestrelEngine {
class Engine;
class Light;
class LightManager;
class MessageManager;
class Model;
class ModelManager;
class ParticleSystem;
class ParticleSystemManager;
} // namespace KestrelEngine

namespace Vorlane {

class Board;
class GameData;
class GameLogicData;
struct Level;
struct Stage;

class Environment {
public:
    static constexpr float LAYER_DEPTH = 100000.0f;
    static constexpr float LAYER_DEPTH_STEP = 0.01f;
    static constexpr float LIGHT_HEIGHT = 200.0f;
    static constexpr float AMBIENT = 0.21f;
    static constexpr float LIGHT_ATTENUATION = 1.1f;

    Environment(KestrelEngine::Engine* engine, const Stage* stage, const Level* level, GameData* gameData,
                GameLogicData* levelData, Board* board);
    virtual ~Environment();

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Keeps every visible effect on its carrier.
    void Update();

    const std::vector<KestrelEngine::Model*>& GetSceneModels() const { return sceneModels; }
    const std::vector<KestrelEngine::Light*>& GetLights() const { return lights; }
    const std::vector<KestrelEngine::Model*>& GetCarriers() const { return carriers; }
    const std::vector<KestrelEngine::ParticleSystem*>& GetEffects() const { return effects; }
    // The border pieces are the first scene models.
    std::size_t GetBorderCount() const { return borderCount; }

private:
    void BuildBorder();
    void BuildRecords();
    void BuildLights();

    KestrelEngine::MessageManager* log;
    KestrelEngine::LightManager* lightManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::ParticleSystemManager* particleManager;
    GameData* gameData;
    GameLogicData* levelData;
    Board* board;

    std::vector<KestrelEngine::Model*> sceneModels; // managed
    std::vector<KestrelEngine::Light*> lights;
    std::vector<KestrelEngine::Model*> carriers;         // owned, never drawn
    std::vector<KestrelEngine::ParticleSystem*> effects; // managed, parallel to carriers
    std::size_t borderCount = 0;
};

} // namespace Vorlane
