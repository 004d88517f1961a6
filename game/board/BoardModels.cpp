/*
 * Supplies managed model copies even when no template was loaded, and sets a model's shader use to
 * alpha blending; the two functions share no state.
 */
#include "game/board/BoardModels.h"

#include <memory>

#include "engine/core/Vector3.h"
#include "engine/render/RenderStates.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderUser.h"

namespace Vorlane {

using namespace KestrelEngine;

Model* CloneTemplate(ModelManager* models, const Model* source, uint32_t extraFlags)
{
    if (source)
        return models->CloneModel(*source, nullptr, extraFlags);
    // The box is a temporary owned by this call and freed on return; the caller gets the managed
    // clone.
    std::unique_ptr<Model> box(
        models->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, nullptr, 0));
    return models->CloneModel(*box, nullptr, extraFlags);
}

void BlendWithAlpha(Model* model)
{
    ShaderUser* shader = model->GetShaderUser();
    if (!shader)
        return;
    shader->SetFlags(1);
    shader->SetBlendFactor(0, BlendFactor::SrcAlpha);
    shader->SetBlendFactor(1, BlendFactor::InvSrcAlpha);
}

} // namespace Vorlane
