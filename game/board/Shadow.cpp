/*
 * Lays a shadow model under each attached item and keeps it in step with the item's animation.
 * ShadowManager gives an item to the first shadow without one, or builds a new shadow; Detach only
 * clears that link, so the model stays for reuse. Each update then takes over the item's pose,
 * position and yaw, and turns its distance from the plane into transparency.
 */
#include "game/board/Shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathTolerance.h"
#include "engine/Engine.h"
#include "engine/core/Matrix4.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderUser.h"
#include "game/board/BoardModels.h"
#include "game/board/Item.h"
#include "game/data/GameData.h"

namespace Vorlane {

using namespace KestrelEngine;

Shadow::Shadow(Engine* engine, GameData* gameData, float planeHeight)
    : models(engine->GetModelManager()), gameData(gameData)
{
    model = CloneTemplate(models, gameData ? gameData->shadowModel : nullptr, 0);
    animation = model->GetAnimation();
    // Places the centre of the model's box, not its origin, at planeHeight: a height of 0.5 and a
    // centre at 0.1 give 0.4.
    planeZ = planeHeight - model->box.centre.z;
}

Shadow::~Shadow()
{
    models->DestroyModel(model);
}

void Shadow::Update()
{
    AnimationControl* itemAnimation = item ? item->GetAnimation() : nullptr;
    if (!itemAnimation) {
        model->ClearFlags(ModelFlags::SHOWN);
        previousItem = item;
        return;
    }
    // A newly attached item needs the shader of its type and a full Assign of its animation; for
    // the same item as last time, CopyState is enough.
    if (item == previousItem) {
        animation->CopyState(*itemAnimation);
    } else {
        if (gameData) {
            if (ShaderUser* shader = TypeEntry(gameData->shadowShaders, item->GetType()))
                model->SetShader(*shader);
        }
        animation->Assign(*itemAnimation);
    }
    model->SetFlags(ModelFlags::SHOWN);
    const Vector3& shown = item->GetDisplayPosition();
    // At a height of 26 the alpha below is 1 - 25 / 50 = 0.5.
    const float height = std::fabs(shown.z - planeZ);
    model->worldMatrix = Matrix4::MakeTranslation(Vector3(shown.x, shown.y, planeZ)) *
                         Matrix4::MakeRotationZ(item->GetYaw() + 3.14159265f / 2.0f);
    model->box.SetTransform(model->worldMatrix);
    // Opaque up to one unit of height, gone at 51.
    const float alpha = std::clamp(1.0f - (height - 1.0f) / 50.0f, 0.0f, 1.0f);
    // Colouring rewrites the vertices, and the device copies them again.
    if (alpha != alphaSet) {
        model->SetColor(Color(1, 1, 1, alpha));
        alphaSet = alpha;
    }
    if (alpha < MATH_TOLERANCE)
        model->ClearFlags(ModelFlags::SHOWN);
    previousItem = item;
}

ShadowManager::ShadowManager(Engine* engine, GameData* gameData) : engine(engine), gameData(gameData)
{ }

ShadowManager::~ShadowManager()
{
    for (Shadow* shadow : shadows)
        delete shadow;
}

void ShadowManager::Attach(Item* item)
{
    for (Shadow* shadow : shadows) {
        if (!shadow->GetItem()) {
            shadow->SetItem(item);
            return;
        }
    }
    // The plane height is read once, here; a later SetPlaneHeight reaches only shadows built after
    // it.
    Shadow* shadow = new Shadow(engine, gameData, planeHeight);
    shadow->SetItem(item);
    shadows.push_back(shadow);
}

void ShadowManager::Detach(Item* item)
{
    if (!item)
        return;
    for (Shadow* shadow : shadows) {
        if (shadow->GetItem() == item) {
            shadow->SetItem(nullptr);
            return;
        }
    }
}

void ShadowManager::Update()
{
    for (Shadow* shadow : shadows)
        shadow->Update();
}

} // namespace Vorlane
