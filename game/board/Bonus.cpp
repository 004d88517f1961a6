/*
 * Bonuses are models that age and fade out. BonusManager builds each one from the template of its
 * kind, keeps it in its list and ages it in Update, while the item that carries it moves it
 * through SetTransform. At the end of its life a bonus only hides its model and clears its alive
 * flag; it stays in the list until DestroyBonus or the manager's destructor deletes it.
 */
#include "game/board/Bonus.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Matrix4.h"
#include "engine/core/TimerManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderUser.h"
#include "game/board/BoardModels.h"
#include "game/data/GameData.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

const Model* BonusTemplate(const GameData* data, BonusKind kind)
{
    if (!data)
        return nullptr;
    switch (kind) {
    case BonusKind::ItemDestruction: return data->itemDestructionBonusModel;
    case BonusKind::CombinationDestruction: return data->combinationDestructionBonusModel;
    case BonusKind::ColorDestruction: return data->colorDestructionBonusModel;
    }
    return nullptr;
}

} // namespace

Bonus::Bonus(Engine* engine, GameData* gameData, BonusKind kind, int32_t itemType)
    : timers(engine->GetTimerManager()), models(engine->GetModelManager()), kind(kind)
{
    model = CloneTemplate(models, BonusTemplate(gameData, kind), ModelFlags::GROUP_2);
    // Only the colour kind depends on itemType; a type without a shader entry keeps the shader it
    // was cloned with.
    if (kind == BonusKind::ColorDestruction && gameData) {
        if (ShaderUser* shader = TypeEntry(gameData->colorBonusShaders, itemType))
            model->SetShader(*shader);
    }
    model->SetFlags(ModelFlags::GROUP_2);
    BlendWithAlpha(model);
    // The placement before any move. SetTransform multiplies onto this copy, so repeated calls do
    // not pile up.
    model->baseMatrix = model->worldMatrix;
    AnimationControl* animation = model->GetAnimation();
    animation->loop = true;
    animation->Play();
}

Bonus::~Bonus()
{
    models->DestroyModel(model);
}

void Bonus::Update()
{
    life += timers->GetFrameTime();
    // Full strength up to 34 s, then the seconds left: a life of 34.25 gives 35 - 34.25 = 0.75.
    // Past 35 s it stays at 0.
    float a = 1.0f;
    if (life > FULL_LIFE)
        a = std::max(LIFE - life, 0.0f);
    const Color wanted = color * a;
    Color current;
    model->GetColor(current);
    if (wanted != current)
        model->SetColor(wanted);
    if (life > LIFE) {
        alive = false;
        model->ClearFlags(ModelFlags::SHOWN);
    }
}

void Bonus::SetTransform(const Matrix4& matrix)
{
    model->worldMatrix = matrix * model->baseMatrix;
    model->box.SetTransform(model->worldMatrix);
}

BonusManager::BonusManager(Engine* engine, GameData* gameData) : engine(engine), gameData(gameData)
{ }

BonusManager::~BonusManager()
{
    for (Bonus* bonus : bonuses)
        delete bonus;
}

Bonus* BonusManager::CreateBonus(BonusKind kind, int32_t itemType)
{
    Bonus* bonus = new Bonus(engine, gameData, kind, itemType);
    bonuses.push_back(bonus);
    return bonus;
}

// The carrier's pointer is not cleared here. Item::Update moves its bonus on each call, so the
// item has to drop the pointer too.
void BonusManager::DestroyBonus(Bonus* bonus)
{
    if (!bonus)
        return;
    auto it = std::find(bonuses.begin(), bonuses.end(), bonus);
    if (it == bonuses.end())
        return;
    bonuses.erase(it);
    delete bonus;
}

void BonusManager::Update()
{
    for (Bonus* bonus : bonuses)
        bonus->Update();
}

} // namespace Vorlane
