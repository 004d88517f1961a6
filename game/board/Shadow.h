// A blob shadow under every shown item, lying on a plane just above the board
// and fading with the item's height. The item manager owns the shadow manager.
#pragma once

#include <vector>

namespace KestrelEngine {
class AnimationControl;
class Engine;
class Model;
class ModelManager;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;
class Item;

class Shadow {
public:
    Shadow(KestrelEngine::Engine* engine, GameData* gameData, float planeHeight);
    virtual ~Shadow();

    Shadow(const Shadow&) = delete;
    Shadow& operator=(const Shadow&) = delete;

    void Update();

    Item* GetItem() const { return item; }
    void SetItem(Item* value) { item = value; }
    KestrelEngine::Model* GetModel() const { return model; }
    float GetPlaneZ() const { return planeZ; }

private:
    KestrelEngine::ModelManager* models;
    GameData* gameData;
    Item* item = nullptr;
    Item* previousItem = nullptr;
    KestrelEngine::Model* model = nullptr; // owned, managed clone
    KestrelEngine::AnimationControl* animation = nullptr;
    float planeZ = 0.0f;
    float alphaSet = -1.0f; // none yet
};

class ShadowManager {
public:
    ShadowManager(KestrelEngine::Engine* engine, GameData* gameData);
    virtual ~ShadowManager();

    ShadowManager(const ShadowManager&) = delete;
    ShadowManager& operator=(const ShadowManager&) = delete;

    void Attach(Item* item);
    // Null is ignored.
    void Detach(Item* item);
    void Update();
    void SetPlaneHeight(float height) { planeHeight = height; }
    float GetPlaneHeight() const { return planeHeight; }

    const std::vector<Shadow*>& GetShadows() const { return shadows; }

private:
    KestrelEngine::Engine* engine;
    GameData* gameData;
    std::vector<Shadow*> shadows; // owned
    float planeHeight = 0.0f;
};

} // namespace Vorlane
