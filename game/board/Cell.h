// One cell of the board: where it stands, whether it is locked, its drawn base
// (tinted while hovered or selected), the lock and unlock-effect models of a
// locked cell, and the invisible box that picking and item placement use.
#pragma once

#include <cstdint>

#include "engine/core/BoundingBox.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {
class Engine;
class Model;
class ModelManager;
class TimerManager;
struct Ray;
} // namespace KestrelEngine

namespace Vorlane {

struct BoardCellRecord;
class GameData;

class Cell {
public:
    // The lock models sit this far forward in the blended group.
    static constexpr float LOCK_DEPTH_OFFSET = -13.0f;

    Cell(KestrelEngine::Engine* engine, GameData* gameData, const BoardCellRecord& record, uint32_t index);
    virtual ~Cell();

    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // The base model's world matrix.
    const KestrelEngine::Matrix4& GetTransform() const;
    const KestrelEngine::BoundingBox& GetBoundingBox() const;
    // The middle of the picking box's top face, where an item stands.
    KestrelEngine::Vector3 GetItemPosition() const;
    // The picking box's centre where it is drawn: the camera's turn included.
    KestrelEngine::Vector3 GetCentre() const;
    bool Pick(const KestrelEngine::Ray& ray, float* distance);
    // True when the cell was locked and is now free.
    bool Unlock();
    void UpdateHighlight(bool hovered, bool selected);

    bool IsLocked() const { return locked; }
    int32_t GetColumn() const { return column; }
    int32_t GetRow() const { return row; }
    uint32_t GetIndex() const { return index; }
    const KestrelEngine::Vector3& GetPosition() const { return position; }
    bool IsHovered() const { return hovered; }
    bool IsSelected() const { return selected; }
    const KestrelEngine::Color& GetHighlight() const { return highlight; }
    KestrelEngine::Model* GetLockModel() const { return lockModel; }
    KestrelEngine::Model* GetPickModel() const { return pickModel; }
    KestrelEngine::Model* GetUnlockModel() const { return unlockModel; }

private:
    KestrelEngine::TimerManager* timers;
    KestrelEngine::ModelManager* models;
    bool locked;
    int32_t column;
    int32_t row;
    KestrelEngine::Vector3 position;
    KestrelEngine::Vector3 offset;
    KestrelEngine::Matrix4 transform;
    uint32_t index;
    KestrelEngine::Model* baseModel = nullptr;   // managed
    KestrelEngine::Model* lockModel = nullptr;   // managed, locked cells only
    KestrelEngine::Model* unlockModel = nullptr; // managed, locked cells only
    KestrelEngine::Model* pickModel = nullptr;   // unmanaged, never drawn
    bool hovered = false;
    bool selected = false;
    KestrelEngine::Color highlight{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace Vorlane
