// The animated marker on the selected cell: it fades in, loops while the cell
// stays selected and fades out when the selection moves or ends. The board
// owns the manager; the manager pools the marker models.
#pragma once

#include <vector>

namespace KestrelEngine {
class AnimationControl;
class Engine;
class Model;
class ModelManager;
} // namespace KestrelEngine

namespace Vorlane {

class Cell;
class GameData;

namespace SelectionClip {
constexpr int FADE_IN = 0;
constexpr int LOOP = 1;
constexpr int FADE_OUT = 2;
} // namespace SelectionClip

class CellSelection {
public:
    CellSelection(KestrelEngine::Engine* engine, Cell* cell, KestrelEngine::Model* model);
    virtual ~CellSelection();

    CellSelection(const CellSelection&) = delete;
    CellSelection& operator=(const CellSelection&) = delete;

    void Finish() { active = false; }
    void Update();

    Cell* GetCell() const { return cell; }
    KestrelEngine::Model* GetModel() const { return model; }
    bool IsActive() const { return active; }
    bool IsAlive() const { return alive; }

private:
    Cell* cell;
    KestrelEngine::Model* model; // pooled, not owned
    KestrelEngine::AnimationControl* animation;
    bool active = true;
    bool alive = true;
};

class CellSelectionManager {
public:
    CellSelectionManager(KestrelEngine::Engine* engine, GameData* gameData);
    virtual ~CellSelectionManager();

    CellSelectionManager(const CellSelectionManager&) = delete;
    CellSelectionManager& operator=(const CellSelectionManager&) = delete;

    void AddPooledModel();
    // Once per board frame with the board's selected cell (or null).
    void Select(Cell* cell);

    const std::vector<KestrelEngine::Model*>& GetPool() const { return pool; }
    const std::vector<KestrelEngine::Model*>& GetFreeModels() const { return freeModels; }
    const std::vector<CellSelection*>& GetMarkers() const { return markers; }

private:
    KestrelEngine::Engine* engine;
    KestrelEngine::ModelManager* models;
    GameData* gameData;
    std::vector<KestrelEngine::Model*> pool; // owned, through the model manager
    std::vector<KestrelEngine::Model*> freeModels;
    std::vector<CellSelection*> markers; // owned
};

} // namespace Vorlane
