/*
 * Places a cursor picture in GUI space from the mouse position in window pixels. The constructors
 * prepare a model, either a textured quad or a clone of a template, and remember its starting
 * matrix. Update converts the mouse position, and Render moves the model there and shows or hides
 * it by the visible flag. Update has to run before Render for the picture to follow the mouse
 * within the same frame.
 */
#include "engine/gui/GUICursor.h"

#include "engine/core/Window.h"
#include "engine/input/Controls.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"

namespace KestrelEngine {

GUICursor::GUICursor(MessageManager* /*log*/, Window* window, ModelManager* models, Controls* controls, Camera* camera,
                     const ShaderDescriptor* shader, float size)
    : window(window), models(models), controls(controls), camera(camera)
{
    if (!models)
        return;
    model = models->CreateModel(MODEL_FLAGS, 4, 4, 1, shader, camera);
    model->sortDepth = DEPTH;
    const int32_t strip[4] = {0, 1, 2, 3};
    model->GetIndexBuffer()->SetIndices(0, 4, strip);
    model->GetIndexBuffer()->SetCount(4);
    VertexBuffer* vertices = model->GetVertexBuffer();
    const float s = size;
    // Each row is x, y, u, v. With a size of 32 the quad spans x 0 to 32 and y -32 to 0, so its
    // upper left corner is the cursor point.
    const float corners[4][4] = {{s, -s, 1, 0}, {s, 0, 1, 1}, {0, -s, 0, 0}, {0, 0, 0, 1}};
    Vertex* out = vertices->IsColored() ? nullptr : vertices->LockVertices(0, 4);
    for (int i = 0; out && i < 4; ++i) {
        out[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
        out[i].normal = Vector3(0.0f, 0.0f, 1.0f);
        out[i].u = corners[i][2];
        out[i].v = corners[i][3];
    }
    vertices->Unlock();
    model->UpdateTriangleCount();
    model->ComputeBoundingBox(model->box, false);
    model->baseMatrix = model->worldMatrix;
}

GUICursor::GUICursor(MessageManager* /*log*/, Window* window, ModelManager* models, Controls* controls, Camera* camera,
                     const Model* modelTemplate)
    : window(window), models(models), controls(controls), camera(camera)
{
    if (!models || !modelTemplate)
        return;
    model = models->CloneModel(*modelTemplate, nullptr, 0);
    model->SetFlags(ModelFlags::GROUP_2 | ModelFlags::FIXED_DEPTH);
    // The clone starts hidden, whatever the template's flags; Render shows it once visible is set.
    model->ClearFlags(ModelFlags::SHOWN | ModelFlags::LIT | ModelFlags::Z_TEST);
    model->SetCamera(camera);
    model->sortDepth = DEPTH;
    model->baseMatrix = model->worldMatrix;
}

GUICursor::~GUICursor()
{
    if (models && model)
        models->DestroyModel(model);
}

void GUICursor::Update()
{
    if (!controls || !window || !camera)
        return;
    const Vector2 pixel = controls->GetCursorPosition();
    const float cw = float(window->GetWidth());
    const float ch = float(window->GetHeight());
    // A window without a client area (minimised) keeps the last position.
    if (cw <= 0.0f || ch <= 0.0f)
        return;
    // Pixels count down from the top and GUI space counts up from the bottom, so y is flipped.
    // With window and camera both 600 high, pixel row 0 gives 599 and row 599 gives 0.
    position = Vector2(camera->GetWidth() * pixel.x / cw, camera->GetHeight() * (ch - pixel.y - 1.0f) / ch);
}

void GUICursor::Render()
{
    if (!model)
        return;
    // Built from the unchanging baseMatrix each time, so the moves don't add up from frame to
    // frame.
    model->worldMatrix = Matrix4::MakeTranslation(Vector3(position.x, position.y, 0.0f)) * model->baseMatrix;
    model->box.SetTransform(model->worldMatrix);
    if (visible)
        model->SetFlags(ModelFlags::SHOWN);
    else
        model->ClearFlags(ModelFlags::SHOWN);
}

} // namespace KestrelEngine
