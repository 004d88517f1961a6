/*
 * Draws a fixed number of sprite slots through one model with four vertices and six indices per
 * slot. The index pattern and texture coordinates are written once, while Update packs the live
 * sprites into the first quads and sets the index count to match. A sprite's slot index therefore
 * says nothing about where its quad lies in the vertex buffer. Each slot is either marked free and
 * on the free stack or in use and off it, and AddSprite and RemoveSprite keep the two in step.
 * Changes to sprites or to the camera show after the next Update of a visible group.
 */
#include "engine/scene/SpriteGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Matrix4.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"

namespace KestrelEngine {

SpriteGroup::SpriteGroup(MessageManager* log_, CameraManager* cameras_, ShaderManager* shaders_, ModelManager* models_,
                         uint32_t spriteCount_, const ShaderDescriptor* descriptor, Camera* camera_)
    : sorting(true), colour(1, 1, 1, 1), log(log_), cameras(cameras_), models(models_), shaders(shaders_),
      spriteCount(spriteCount_), sprites(spriteCount_), camera(camera_ ? camera_ : cameras_->GetDefaultCamera()),
      model(nullptr)
{
    // The model is created and destroyed through the model manager, which must therefore outlive
    // the group.
    model = models->CreateModel(MODEL_FLAGS, spriteCount * 4, spriteCount * 6, 1, descriptor, camera);
    SetupModel();
    RebuildFreeSlots();
    drawList.reserve(spriteCount);
}

SpriteGroup::SpriteGroup(const SpriteGroup& source, bool copySprites)
    : sorting(source.sorting), colour(source.colour), log(source.log), cameras(source.cameras), models(source.models),
      shaders(source.shaders), spriteCount(source.spriteCount), sprites(source.spriteCount), camera(source.camera),
      model(nullptr)
{
    // SetupModel is not run for a copy, so the index pattern and texture coordinates have to come
    // with the cloned model.
    model = models->CloneModel(*source.model, nullptr, 0);
    // Without the records there is nothing to draw, so the index count drops to 0 until Update
    // finds live sprites.
    if (copySprites)
        sprites = source.sprites;
    else
        model->GetIndexBuffer()->SetCount(0);
    // The stack follows the records, so no slot is handed out twice.
    RebuildFreeSlots();
    drawList.reserve(spriteCount);
}

SpriteGroup::~SpriteGroup()
{
    models->DestroyModel(model);
}

void SpriteGroup::SetupModel()
{
    IndexBuffer* indices = model->GetIndexBuffer();
    if (indices->IsWide()) {
        uint32_t* out = static_cast<uint32_t*>(indices->Lock(0, spriteCount * 6));
        for (uint32_t k = 0; k < spriteCount; ++k) {
            // Slot 2 starts at vertex 8 and gets 8, 9, 10 and 10, 9, 11: two triangles with the
            // same winding that share the edge 9-10.
            const uint32_t b = 4 * k;
            const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::copy(quad, quad + 6, out + 6 * k);
        }
    } else {
        uint16_t* out = static_cast<uint16_t*>(indices->Lock(0, spriteCount * 6));
        for (uint32_t k = 0; k < spriteCount; ++k) {
            // The highest vertex number, 4 * spriteCount - 1, has to fit in 16 bits on this path,
            // which allows up to 16384 sprites.
            const uint16_t b = static_cast<uint16_t>(4 * k);
            const uint16_t quad[6] = {b,
                                      static_cast<uint16_t>(b + 1),
                                      static_cast<uint16_t>(b + 2),
                                      static_cast<uint16_t>(b + 2),
                                      static_cast<uint16_t>(b + 1),
                                      static_cast<uint16_t>(b + 3)};
            std::copy(quad, quad + 6, out + 6 * k);
        }
    }
    indices->Unlock();
    // Nothing is drawn until an update has written live sprites.
    indices->SetCount(0);

    VertexBuffer* vertices = model->GetVertexBuffer();
    VertexColored* out = vertices->LockColoredVertices(0, spriteCount * 4);
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (uint32_t i = 0; i < spriteCount * 4; ++i) {
        out[i].u = uv[i % 4][0];
        out[i].v = uv[i % 4][1];
    }
    vertices->Unlock();
}

// Slots are pushed in ascending order, so the highest free index is handed out first: a new group
// of 4 gives 3, 2, 1, 0.
void SpriteGroup::RebuildFreeSlots()
{
    freeSlots.clear();
    freeSlots.reserve(spriteCount);
    for (uint32_t i = 0; i < spriteCount; ++i)
        if (sprites[i].free)
            freeSlots.push_back(i);
}

uint32_t SpriteGroup::AddSprite(const Vector3& position, float size, const Color& spriteColour)
{
    // 0 is also the index of a real slot; a caller that must tell a full group apart checks
    // GetFreeCount() first.
    if (freeSlots.empty())
        return 0;
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    Sprite& sprite = sprites[index];
    sprite.free = false;
    sprite.position = position;
    sprite.size = size;
    sprite.colour = spriteColour;
    sprite.rotation = 0.0f;
    return index;
}

void SpriteGroup::RemoveSprite(uint32_t index)
{
    // A slot freed twice would be handed out twice.
    if (index >= spriteCount || sprites[index].free)
        return;
    // The record keeps its old values, but the next AddSprite reuses this slot first, so the
    // caller must drop the index now.
    sprites[index].free = true;
    freeSlots.push_back(index);
}

void SpriteGroup::SetVisible(bool visible)
{
    if (visible)
        model->SetFlags(ModelFlags::SHOWN);
    else
        model->ClearFlags(ModelFlags::SHOWN);
}

bool SpriteGroup::IsVisible() const
{
    return model->IsShown();
}

void SpriteGroup::Update()
{
    // A hidden group keeps the quads of its last visible update, so once shown again it needs an
    // Update to catch up.
    if (!IsVisible())
        return;
    const Vector3 p = camera->GetPosition();
    const Vector3 r = camera->GetRightAxis();
    const Vector3 u = camera->GetUpAxis();
    const Vector3 k = camera->GetBackAxis();

    drawList.clear();
    for (Sprite& sprite : sprites) {
        if (sprite.free)
            continue;
        if (sorting) {
            // Distance in front of the camera: with the camera at z = 10 and back axis (0, 0, 1),
            // a sprite at z = 2 gets 8 and one at z = 7 gets 3, so the first is drawn earlier.
            const float depth = k.Dot(p - sprite.position);
            // A NaN would break the strict ordering that std::sort requires.
            sprite.depth = std::isnan(depth) ? 0.0f : depth;
        }
        // These pointers stay valid because the sprites vector is never resized after
        // construction.
        drawList.push_back(&sprite);
    }
    const uint32_t n = static_cast<uint32_t>(drawList.size());
    if (sorting)
        std::sort(drawList.begin(), drawList.end(),
                  [](const Sprite* a, const Sprite* b) { return a->depth > b->depth; });

    VertexBuffer* vertices = model->GetVertexBuffer();
    VertexColored* out = vertices->LockColoredVertices(0, n * 4);
    // Lower left, upper left, lower right, upper right, the same corner order as the texture
    // coordinates in SetupModel.
    const Vector3 offsets[4] = {(r + u) * -1.0f, u - r, r - u, r + u};
    for (uint32_t j = 0; j < n; ++j) {
        const Sprite& sprite = *drawList[j];
        const uint32_t packed = vertices->PackColor(sprite.colour * colour);
        const bool rotated = std::fabs(sprite.rotation) > 0.0001f;
        Matrix4 m;
        if (rotated)
            m = Matrix4::MakeRotation(k, sprite.rotation);
        for (uint32_t c = 0; c < 4; ++c) {
            Vector3 corner = sprite.position + offsets[c] * sprite.size;
            // The matrix turns about the origin, so the corner is taken relative to the sprite's
            // centre and moved back afterwards.
            if (rotated)
                corner = m * (corner - sprite.position) + sprite.position;
            out[4 * j + c].position = corner;
            out[4 * j + c].color = packed;
        }
    }
    vertices->Unlock();
    // With 5 live sprites out of 100 only 30 indices are drawn, so old vertices beyond the fifth
    // quad are not used.
    model->GetIndexBuffer()->SetCount(n * 6);
}

} // namespace KestrelEngine
