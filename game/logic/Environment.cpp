/*
 * Builds the scenery of a level once, by cloning shared source models, and afterwards only moves
 * particle effects. Border pieces are made first, then the environment records, then the lights. A
 * record without particles becomes a drawn model; one with particles becomes an effect plus an
 * undrawn animated carrier that supplies its position. Carriers and effects are paired by index,
 * so both lists must grow together. The border count is taken before the records add to the same
 * list.
 */
#include "game/logic/Environment.h"

#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/SpriteGroup.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

constexpr uint32_t LAYER_FLAGS = ModelFlags::GROUP_2 | ModelFlags::Z_WRITE_OFF | ModelFlags::FIXED_DEPTH;

// Works on the clone, so the shared source keeps its own state. Models without an animation simply
// stay still.
void StartAnimation(Model* model, bool randomStart)
{
    AnimationControl* animation = model->GetAnimation();
    if (!animation)
        return;
    if (randomStart)
        animation->Randomize();
    else
        animation->currentFrame = 0.0f;
    animation->loop = true;
    animation->Play();
}

} // namespace

Environment::Environment(Engine* engine_, const Stage*, const Level*, GameData* gameData_, GameLogicData* levelData_,
                         Board* board_)
    : log(engine_->GetMessageManager()), lightManager(engine_->GetLightManager()),
      modelManager(engine_->GetModelManager()), particleManager(engine_->GetParticleSystemManager()),
      gameData(gameData_), levelData(levelData_), board(board_)
{
    BuildBorder();
    BuildRecords();
    BuildLights();
}

// Carriers were cloned unmanaged and are deleted here directly; the rest goes back to the manager
// that made it.
Environment::~Environment()
{
    for (Model* model : sceneModels)
        modelManager->DestroyModel(model);
    for (Light* light : lights)
        lightManager->DestroyLight(light);
    for (Model* carrier : carriers)
        delete carrier;
    for (ParticleSystem* effect : effects)
        particleManager->DestroyParticleSystem(effect);
}

// A side without a neighbour is open and gets the piece for that direction, so a lone cell gets
// four. Directions with no source model are skipped.
void Environment::BuildBorder()
{
    if (!board || !gameData)
        return;
    for (Cell* cell : board->GetCells()) {
        for (int direction = 0; direction < 4; ++direction) {
            if (board->GetNeighbour(cell, direction))
                continue;
            const Model* source = static_cast<std::size_t>(direction) < gameData->borderModels.size()
                                      ? gameData->borderModels[direction]
                                      : nullptr;
            if (!source)
                continue;
            Model* piece = modelManager->CloneModel(*source, nullptr, ModelFlags::GROUP_2);
            // With both cull flags cleared, a piece is drawn whichever way its faces wind.
            piece->ClearFlags(ModelFlags::CULL_CLOCKWISE | ModelFlags::CULL_COUNTER_CLOCKWISE);
            piece->worldMatrix = cell->GetTransform();
            // The matrix was written directly, so the box has to be moved to match it.
            piece->box.SetTransform(piece->worldMatrix);
            sceneModels.push_back(piece);
        }
    }
    borderCount = sceneModels.size();
}

// Flags, particles and depth all go by the record index. Skipping a null model therefore does not
// shift the records after it.
void Environment::BuildRecords()
{
    if (!levelData)
        return;
    const std::size_t count = levelData->environmentModels.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Model* source = levelData->environmentModels[i];
        if (!source)
            continue;
        const bool randomStart = levelData->HasRandomStart(i);
        // Record 0 gets 100000 and record 3 about 99999.97. Floats of this size are about 0.008
        // apart, so a step much below 0.01 would give neighbouring records equal depths.
        const float depth = LAYER_DEPTH - static_cast<float>(i) * LAYER_DEPTH_STEP;
        const ParticleSystem* particles =
            i < levelData->environmentParticles.size() ? levelData->environmentParticles[i] : nullptr;
        if (!particles) {
            Model* model = modelManager->CloneModel(*source, nullptr, 0);
            StartAnimation(model, randomStart);
            if (!levelData->IsLit(i))
                model->ClearFlags(ModelFlags::LIT);
            if (levelData->IsLayered(i)) {
                model->SetFlags(LAYER_FLAGS);
                model->sortDepth = depth;
            }
            sceneModels.push_back(model);
        } else {
            Model* carrier = modelManager->CloneModelUnmanaged(*source, nullptr, 0);
            StartAnimation(carrier, randomStart);
            ParticleSystem* effect = particleManager->CloneParticleSystem(*particles);
            // Effect sprites get the layer flags and depth whether or not the record is marked as
            // layered.
            if (Model* sprites = effect->GetModel()) {
                sprites->SetFlags(LAYER_FLAGS);
                sprites->sortDepth = depth;
            }
            effect->emitting = true;
            effect->loop = true;
            carriers.push_back(carrier);
            effects.push_back(effect);
        }
    }
}

void Environment::BuildLights()
{
    // Set before the light is created, so the ambient colour holds even when no light can be had.
    lightManager->SetAmbientColor(Color(AMBIENT, AMBIENT, AMBIENT, AMBIENT));
    Light* light = lightManager->CreateLight();
    if (!light)
        return;
    const Vector3 centre = board ? board->GetBoardBox().centre : Vector3();
    light->enabled = true;
    light->type = LightType::Point;
    light->position = centre + Vector3(0.0f, 0.0f, LIGHT_HEIGHT);
    light->direction = Vector3(0.0f, 0.0f, -1.0f);
    // With the two distance terms at 0, brightness does not fall off across the board.
    light->attenuation0 = LIGHT_ATTENUATION;
    light->attenuation1 = 0.0f;
    light->attenuation2 = 0.0f;
    lights.push_back(light);
}

void Environment::Update()
{
    for (std::size_t i = 0; i < effects.size(); ++i) {
        ParticleSystem* effect = effects[i];
        if (!effect->IsVisible())
            continue;
        Model* carrier = carriers[i];
        // The carrier is in no scene list, so it is animated here, and before its box centre is
        // read. Carriers of invisible effects stand still.
        carrier->Update(false);
        const Vector3 centre = carrier->box.centre;
        // This shape is moved through its box, keeping its size: centre x 10 and half extent 2
        // give 8 to 12.
        if (effect->emitterShape == 1) {
            const Vector3 half = effect->box.halfExtent;
            effect->box.Set(centre - half, centre + half);
        } else {
            effect->SetPosition(centre);
        }
    }
}

} // namespace Vorlane
