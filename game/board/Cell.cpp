/*
 * Places a cell's models at one fixed translation and afterwards changes only their look. The
 * undrawn pick box is the reference for picking and item placement, while the base model carries
 * the tint. A cell that starts locked also gets a looping lock model and a hidden unlock effect.
 * Unlock swaps one for the other, and UpdateHighlight, which has to keep running each frame, hides
 * the effect when its clip is over.
 */
#include "game/board/Cell.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Ray.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "game/board/BoardModels.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

void Place(Model* model, const Matrix4& transform)
{
    model->worldMatrix = transform;
    model->box.SetTransform(transform);
}

} // namespace

Cell::Cell(Engine* engine, GameData* gameData, const BoardCellRecord& record, uint32_t index)
    : timers(engine->GetTimerManager()), models(engine->GetModelManager()), locked(record.locked != 0),
      column(static_cast<int32_t>(record.column)), row(static_cast<int32_t>(record.row)), position(record.position),
      offset(record.offset), index(index)
{
    // A pure translation: the record's rotation is not applied.
    transform = Matrix4::MakeTranslation(offset) * Matrix4::MakeTranslation(position);

    const Model* cellTemplate = gameData ? gameData->cellModel : nullptr;
    // Without a cell template the pick box is a cube of side 2, so the cell can still be picked
    // and hold an item.
    Vector3 min(-1, -1, -1);
    Vector3 max(1, 1, 1);
    if (cellTemplate) {
        min = cellTemplate->box.worldMin;
        max = cellTemplate->box.worldMax;
    }
    pickModel = models->CreateBoxModelUnmanaged(min, max, nullptr, nullptr, 0);
    Place(pickModel, transform);

    baseModel = CloneTemplate(models, cellTemplate, ModelFlags::COLORED);
    Place(baseModel, transform);
    baseModel->SetColor(highlight);

    // Both models exist only for cells locked at construction and stay null otherwise; Unlock
    // relies on the locked flag to know they are there.
    if (locked) {
        lockModel = CloneTemplate(models, gameData ? gameData->lockedCellModel : nullptr, ModelFlags::GROUP_2);
        Place(lockModel, transform);
        lockModel->depthOffset = LOCK_DEPTH_OFFSET;
        AnimationControl* lockAnimation = lockModel->GetAnimation();
        lockAnimation->loop = true;
        lockAnimation->currentFrame = 0.0f;
        lockAnimation->Play();

        unlockModel =
            CloneTemplate(models, gameData ? gameData->lockedCellDestructionModel : nullptr, ModelFlags::GROUP_2);
        Place(unlockModel, transform);
        unlockModel->depthOffset = LOCK_DEPTH_OFFSET;
        AnimationControl* unlockAnimation = unlockModel->GetAnimation();
        unlockAnimation->loop = false;
        unlockAnimation->Stop();
        unlockModel->ClearFlags(ModelFlags::SHOWN);
    }
}

Cell::~Cell()
{
    models->DestroyModel(baseModel);
    models->DestroyModel(lockModel);
    models->DestroyModel(unlockModel);
    // Unmanaged, so it is deleted here and not through the model manager.
    delete pickModel;
}

const Matrix4& Cell::GetTransform() const
{
    return baseModel->worldMatrix;
}

const BoundingBox& Cell::GetBoundingBox() const
{
    return pickModel->box;
}

Vector3 Cell::GetItemPosition() const
{
    const BoundingBox& box = pickModel->box;
    return box.centre + Vector3(0.0f, 0.0f, box.halfExtent.z);
}

Vector3 Cell::GetCentre() const
{
    // With the camera's turn of the board, as it is drawn and picked.
    Matrix4 world;
    // Goes from the local box through the model's full world matrix, whereas GetItemPosition uses
    // the box as last placed.
    pickModel->GetWorldMatrix(world);
    const BoundingBox& box = pickModel->box;
    return world * ((box.localMin + box.localMax) * 0.5f);
}

bool Cell::Pick(const Ray& ray, float* distance)
{
    return pickModel->Pick(ray, distance);
}

bool Cell::Unlock()
{
    // Makes a second call harmless: the effect is not restarted, and a cell without lock models
    // never reaches the lines below.
    if (!locked)
        return false;
    locked = false;
    lockModel->ClearFlags(ModelFlags::SHOWN);
    unlockModel->SetFlags(ModelFlags::SHOWN);
    AnimationControl* animation = unlockModel->GetAnimation();
    animation->currentFrame = 0.0f;
    animation->Play();
    return true;
}

void Cell::UpdateHighlight(bool isHovered, bool isSelected)
{
    hovered = isHovered;
    selected = isSelected;
    const float dt = timers->GetFrameTime();
    const Color previous = highlight;
    if (!hovered && !selected) {
        // Green and blue move between 0.4 and 1 while red stays at 1, which gives a red tint. It
        // builds up in 0.6 / 3 = 0.2 s and goes in 0.6 / 3.5, about 0.17 s.
        highlight.g = std::min(highlight.g + 3.5f * dt, 1.0f);
        highlight.b = std::min(highlight.b + 3.5f * dt, 1.0f);
    } else {
        highlight.g = std::max(highlight.g - 3.0f * dt, 0.4f);
        highlight.b = std::max(highlight.b - 3.0f * dt, 0.4f);
    }
    // The clamped ends are exact, so a settled colour compares equal and the model is left alone.
    if (highlight != previous)
        baseModel->SetColor(highlight);
    if (unlockModel && unlockModel->IsShown() && !unlockModel->GetAnimation()->IsPlaying())
        unlockModel->ClearFlags(ModelFlags::SHOWN);
}

} // namespace Vorlane
