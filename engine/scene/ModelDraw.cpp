// A model's per-frame update (animation, box, culling, sort depth, vertex
// rewrite), its drawing and its picking.
#include "engine/scene/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GeometryTests.h"
#include "engine/core/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SceneFileFormats.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

namespace {

// Gives a at t = 0 and b at t = 1; t is not clamped.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

} // namespace

// Blending centre and half extent gives the same box as blending the corners. On one axis, centres
// 0 and 4 with halves 1 and 3 at t = 0.5 give centre 2 and half 2, so the box runs from 0 to 4.
// The caller applies the world transform.
BoundingBox Model::InterpolateBoxes(const BoundingBox& a, const BoundingBox& b, float t)
{
    const Vector3 centre = Lerp(a.centre, b.centre, t);
    const Vector3 half = Lerp(a.halfExtent, b.halfExtent, t);
    return BoundingBox(centre - half, centre + half);
}

// Writes only each bone's local position, rotation and scale; skeleton->Update() has to follow
// before the matrices or bone boxes are used.
void Model::PoseSkeleton(uint32_t frameA, uint32_t frameB, float t)
{
    const uint32_t boneCount = skeleton->GetBoneCount();
    const size_t frames = boneCount ? bonePoses.size() / (static_cast<size_t>(boneCount) * MODEL_POSE_FLOATS) : 0;
    if (frames == 0)
        return;
    // A clip reaching past the stored frames holds the last one.
    frameA = std::min<uint32_t>(frameA, static_cast<uint32_t>(frames - 1));
    frameB = std::min<uint32_t>(frameB, static_cast<uint32_t>(frames - 1));
    for (uint32_t b = 0; b < boneCount; ++b) {
        // Poses are stored frame by frame, and bone by bone within a frame: with 20 bones, frame 2
        // and bone 3 is record 43. A record holds position in floats 0 to 2, the rotation
        // quaternion in 3 to 6 and scale in 7 to 9.
        const float* pa = &bonePoses[(static_cast<size_t>(frameA) * boneCount + b) * MODEL_POSE_FLOATS];
        const float* pb = &bonePoses[(static_cast<size_t>(frameB) * boneCount + b) * MODEL_POSE_FLOATS];
        Bone& bone = skeleton->GetBone(b);
        bone.position = Lerp(Vector3(pa[0], pa[1], pa[2]), Vector3(pb[0], pb[1], pb[2]), t);
        bone.rotation =
            Quaternion::Slerp(Quaternion(pa[3], pa[4], pa[5], pa[6]), Quaternion(pb[3], pb[4], pb[5], pb[6]), t);
        bone.scale = Lerp(Vector3(pa[7], pa[8], pa[9]), Vector3(pb[7], pb[8], pb[9]), t);
    }
}

// Each vertex is the weighted sum of where its bones would carry it: x of 2 at weight 0.75 and 6
// at 0.25 gives 3. Weights are used as stored, without rescaling. The bone matrices must already
// be current. Texture coordinates and colour stay untouched.
void Model::SkinVertices()
{
    const uint32_t vertexCount = std::min<uint32_t>(vertexBuffer->GetVertexCount(), static_cast<uint32_t>(skin.size()));
    uint8_t* locked = vertexBuffer->Lock(0, vertexBuffer->GetVertexCount());
    const uint16_t stride = vertexBuffer->GetStride();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const SkinRecord& record = skin[i];
        Vector3 normal;
        Vector3 position;
        for (uint32_t k = 0; k < record.influenceCount && k < MODEL_MAX_INFLUENCES; ++k) {
            const SkinInfluence& influence = record.influences[k];
            const Bone& bone = skeleton->GetBone(influence.bone);
            // Normals go through the rotation matrix alone, because a direction must not pick up
            // the bone's translation.
            normal += (bone.rotationMatrix * influence.normal) * influence.weight;
            position += (bone.combinedMatrix * influence.position) * influence.weight;
        }
        // Position then normal lead both layouts.
        uint8_t* out = locked + static_cast<size_t>(i) * stride;
        std::memcpy(out, &position, sizeof(Vector3));
        std::memcpy(out + sizeof(Vector3), &normal, sizeof(Vector3));
    }
    vertexBuffer->Unlock();
}

// Key frames lie one after another, vertexCount vertices each, so 300 stored vertices for a
// 100-vertex mesh are 3 frames, and larger frame numbers hold frame 2. Blended normals can come
// out short: halfway between two perpendicular unit normals the length is about 0.71. Render asks
// for normalized normals on lit models.
void Model::BlendKeyframes(uint32_t frameA, uint32_t frameB, float t)
{
    const uint32_t vertexCount = vertexBuffer->GetVertexCount();
    const size_t frames = vertexCount ? keyframeVertices.size() / vertexCount : 0;
    if (frames == 0)
        return;
    frameA = std::min<uint32_t>(frameA, static_cast<uint32_t>(frames - 1));
    frameB = std::min<uint32_t>(frameB, static_cast<uint32_t>(frames - 1));
    const Vertex* va = &keyframeVertices[static_cast<size_t>(frameA) * vertexCount];
    const Vertex* vb = &keyframeVertices[static_cast<size_t>(frameB) * vertexCount];
    uint8_t* locked = vertexBuffer->Lock(0, vertexCount);
    const float s = 1.0f - t;
    for (uint32_t i = 0; i < vertexCount; ++i)
        WriteVertex(locked, i, Lerp(va[i].position, vb[i].position, t), Lerp(va[i].normal, vb[i].normal, t),
                    va[i].u * s + vb[i].u * t, va[i].v * s + vb[i].v * t);
    vertexBuffer->Unlock();
}

// Runs before Render, which depends on the drawnTriangles value left here. The steps build on each
// other: time, box, culling, sort depth, then the vertex rewrite, which is left for last so that
// culled models skip it.
void Model::Update(bool cull)
{
    const bool keyframed = !keyframeBoxes.empty();
    // Key frame boxes take precedence over a skeleton, and skinning needs exactly one skin record
    // per vertex.
    const bool skinned = !keyframed && skeleton != nullptr && skin.size() == vertexBuffer->GetVertexCount();
    uint32_t frameA = 0;
    uint32_t frameB = 0;
    float t = 0.0f;
    if (keyframed || skinned) {
        // The clock advances before the SHOWN test, so a hidden model reappears at the right
        // moment of its animation.
        animation->Update();
        frameA = animation->GetFrameA();
        frameB = animation->GetFrameB();
        t = animation->GetBlend();
    }
    if (!(flags & ModelFlags::SHOWN))
        return;

    if ((flags & ModelFlags::BOX_FROM_VERTICES) && (flags & ModelFlags::STATIC)) {
        ComputeBoundingBox(box, false);
        box.SetTransform(worldMatrix);
    } else if (keyframed) {
        const uint32_t last = static_cast<uint32_t>(keyframeBoxes.size() - 1);
        box = InterpolateBoxes(keyframeBoxes[std::min(frameA, last)], keyframeBoxes[std::min(frameB, last)], t);
        box.SetTransform(worldMatrix);
    } else if (skinned) {
        // The pose is needed even if the model is then culled, because the box is built from the
        // posed bones.
        PoseSkeleton(frameA, frameB, t);
        skeleton->Update();
        Vector3 min(100000.0f, 100000.0f, 100000.0f);
        Vector3 max(-100000.0f, -100000.0f, -100000.0f);
        for (uint32_t b = 0; b < skeleton->GetBoneCount(); ++b) {
            const Bone& bone = skeleton->GetBone(b);
            // Bones with a nonzero boundsFlag add nothing to the box.
            if (bone.boundsFlag != 0)
                continue;
            min = Vector3(std::min(min.x, bone.box.worldMin.x), std::min(min.y, bone.box.worldMin.y),
                          std::min(min.z, bone.box.worldMin.z));
            max = Vector3(std::max(max.x, bone.box.worldMax.x), std::max(max.y, bone.box.worldMax.y),
                          std::max(max.z, bone.box.worldMax.z));
        }
        box.Set(min, max);
        box.SetTransform(worldMatrix);
    }

    // Recounted on each shown update, since an owner can change the indices through
    // GetIndexBuffer. drawnTriangles is either this full count or 0.
    UpdateTriangleCount();
    drawnTriangles = triangleCount;

    if (cull && camera) {
        if (!camera->HasTransform()) {
            if (!camera->GetFrustum().IsVisible(box))
                drawnTriangles = 0;
        } else {
            // The camera's extra transforms move the model on screen, so a copy of the box is
            // tested there and the member keeps its plain world transform.
            BoundingBox moved = box;
            Matrix4 world;
            GetWorldMatrix(world);
            moved.SetTransform(world);
            if (!camera->GetFrustum().IsVisible(moved))
                drawnTriangles = 0;
        }
    }
    // Leaving here keeps the old sort depth and cache key, so a culled model whose pose has
    // changed is rewritten once it is visible again.
    if (drawnTriangles == 0)
        return;

    // Distance of the box centre in front of the camera, measured along its viewing axis. With the
    // camera at the origin and back axis (0,0,-1), a centre at (0,0,10) gives 10. With FIXED_DEPTH
    // the owner's own value stays.
    if (!(flags & ModelFlags::FIXED_DEPTH) && camera)
        sortDepth = camera->GetBackAxis().Dot(camera->GetPosition() - box.centre);

    if (!keyframed && !skinned)
        return;
    // The blend is compared with the one last written, not with the previous update's, so slow
    // changes add up until they pass 0.0001 and trigger a rewrite.
    if (cacheValid && frameA == cacheFrameA && frameB == cacheFrameB && std::fabs(t - cacheBlend) < 0.0001f)
        return;
    cacheValid = true;
    cacheFrameA = frameA;
    cacheFrameB = frameB;
    cacheBlend = t;
    if (keyframed)
        BlendKeyframes(frameA, frameB, t);
    else
        SkinVertices();
}

// The mode names the winding that is left out. With TWO_PASSES, pass 0 skips counter-clockwise
// triangles and pass 1 clockwise ones, so both sides are drawn, one after the other. Without that
// flag the pass number has no effect.
void Model::DrawPass(int pass)
{
    CullMode mode = CullMode::None;
    if (flags & ModelFlags::TWO_PASSES)
        mode = pass == 0 ? CullMode::CounterClockwise : CullMode::Clockwise;
    else if (flags & ModelFlags::CULL_CLOCKWISE)
        mode = CullMode::Clockwise;
    else if (flags & ModelFlags::CULL_COUNTER_CLOCKWISE)
        mode = CullMode::CounterClockwise;
    RenderSystem* rs = services.renderSystem;
    rs->SetCullMode(mode);
    shaderUser->Apply();
    rs->DrawIndexedPrimitive(strip != 0, indexBuffer.get(), vertexBuffer.get(), triangleCount);
}

void Model::Render()
{
    RenderSystem* rs = services.renderSystem;
    if (!(flags & ModelFlags::SHOWN) || drawnTriangles == 0)
        return;
    // A shader with more stages than the device has texture units is not drawn at all, rather than
    // drawn with stages missing.
    if (shaderUser->GetStageCount() > rs->GetTextureUnitCount())
        return;
    if ((flags & ModelFlags::STENCIL) && !rs->HasStencilBuffer())
        return;
    if (services.cameras)
        services.cameras->SetActiveCamera(camera, (flags & ModelFlags::Z_BIASED) != 0);
    const bool lit = (flags & ModelFlags::LIT) != 0;
    if (services.lights)
        services.lights->EnableLighting(lit);
    rs->SetNormalizeNormals(lit);
    Matrix4 world;
    GetWorldMatrix(world);
    rs->SetWorldMatrix(world);
    // Each state is set either way, on or off, so nothing carries over from the model drawn
    // before.
    rs->SetZ((flags & ModelFlags::Z_TEST) != 0);
    rs->SetZWrite((flags & ModelFlags::Z_WRITE_OFF) == 0);
    rs->SetStencil((flags & ModelFlags::STENCIL) != 0);
    DrawPass(0);
    if (flags & ModelFlags::TWO_PASSES)
        DrawPass(1);
}

// Tests the box first, then the triangles as the vertex buffer holds them, so an animated model is
// picked in the pose last written. The flag word is not consulted, so hidden models can be hit
// too.
bool Model::Pick(const Ray& ray, float* distance)
{
    Matrix4 world = worldMatrix;
    if (camera && camera->HasTransform()) {
        GetWorldMatrix(world);
        BoundingBox moved = box;
        moved.SetTransform(world);
        if (!moved.IntersectsSegment(ray))
            return false;
    } else if (!box.IntersectsSegment(ray)) {
        return false;
    }
    // Moving the one ray into model space saves transforming every vertex. With the direction set
    // to unit length, t is a distance in model-space units.
    Matrix4 inverse = world;
    inverse.Invert();
    Ray local = inverse.TransformRay(ray);
    local.direction.SetLength(1.0f);

    float nearest = 100000.0f;
    bool hit = false;
    const uint32_t used = indexBuffer->GetCount();
    const uint32_t vertexCount = vertexBuffer->GetVertexCount();
    for (uint32_t j = 0; j < triangleCount; ++j) {
        // A strip moves on by one index per triangle, a list by three: triangle 4 starts at index
        // 4 or at index 12.
        const uint32_t first = strip ? j : 3 * j;
        // triangleCount dates from the last recount, so the index buffer may have shrunk since;
        // this stops reads past its end.
        if (first + 2 >= used)
            break;
        Vector3 corner[3];
        bool inside = true;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t index = indexBuffer->GetIndex(first + k);
            if (index >= vertexCount) {
                // The break leaves only the corner loop; the flag then makes the outer loop skip
                // this triangle.
                inside = false;
                break;
            }
            ReadVertexPosition(index, corner[k]);
        }
        if (!inside)
            continue;
        Plane plane;
        plane.SetFromPoints(corner[0], corner[1], corner[2]);
        float t = 0.0f;
        if (!plane.IntersectRay(local, t))
            continue;
        const Vector3 point = local.origin + local.direction * t;
        if (!IsPointInTriangle(plane, corner[0], corner[1], corner[2], point))
            continue;
        nearest = std::min(nearest, t);
        hit = true;
        // Without an out distance any hit answers the question; otherwise the remaining triangles
        // are searched for a nearer one.
        if (!distance)
            break;
    }
    if (distance)
        *distance = nearest;
    return hit;
}

} // namespace KestrelEngine
