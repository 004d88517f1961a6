/*
 * Turns a ModelSpec into the bytes of a model file, and makes box specs to feed it. BuildModelFile
 * writes its sections in one fixed order, and the flags decide which of them appear.
 * ModelVertexCount tests the flags in the same order as the vertex section does; the two have to
 * stay in step, or the stated count would describe other records than those written.
 * StaticBoxModel and KeyframedBoxModel both take their geometry from AppendBox.
 */
#include "content/forge/ModelWriter.h"

#include "engine/scene/SceneFileFormats.h"

namespace Forge {

namespace {

// Shown, cull clockwise, group 1, Z test, lit, triangle list: as the engine's box.
constexpr uint32_t SCENE_FLAGS = 0x422c8;

void PutVector(SceneBytes& out, const Vector3& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

// u, v, normal, position: the file's order.
void PutVertex(SceneBytes& out, const ModelVertex& v)
{
    out.F32(v.u);
    out.F32(v.v);
    PutVector(out, v.normal);
    PutVector(out, v.position);
}

// Any override from 0 up replaces the real count, so 0 can be stated for a list that is not empty.
// It changes the stated number only; the records are written in full all the same.
uint32_t Count(int64_t override, size_t real)
{
    return override >= 0 ? static_cast<uint32_t>(override) : static_cast<uint32_t>(real);
}

} // namespace

uint32_t ModelVertexCount(const ModelSpec& spec)
{
    if (spec.flags & KestrelEngine::MODEL_FLAG_STATIC)
        return static_cast<uint32_t>(spec.vertices.size());
    // The vertices of all frames lie in one list, so 72 vertices in 3 frames state 24. A frame
    // count of 0 states 0 instead of dividing by it.
    if (spec.flags & KestrelEngine::MODEL_FLAG_KEYFRAMED)
        return spec.frameCount ? static_cast<uint32_t>(spec.vertices.size() / spec.frameCount) : 0;
    if (spec.flags & KestrelEngine::MODEL_FLAG_SKINNED)
        return static_cast<uint32_t>(spec.skin.size());
    return 0;
}

std::vector<uint8_t> BuildModelFile(const ModelSpec& spec, const SceneFileOptions& options)
{
    using namespace KestrelEngine;
    SceneBytes out;
    out.Header(options.magic.empty() ? MODEL_FILE_MAGIC : options.magic, spec.version);
    out.U32(spec.flags);
    const bool keyframed = (spec.flags & MODEL_FLAG_KEYFRAMED) != 0;
    const bool skinned = (spec.flags & MODEL_FLAG_SKINNED) != 0;
    if (keyframed || skinned) {
        out.U32(Count(spec.frameCountOverride, spec.frameCount));
        out.F32(spec.framesPerSecond);
    }
    if (skinned) {
        out.U16(static_cast<uint16_t>(Count(spec.boneCountOverride, spec.bones.size())));
        for (const ModelBone& bone : spec.bones) {
            out.U8(bone.boundsFlag);
            out.String(bone.name);
            // The old version has no pivot, so its bone records are 12 bytes shorter.
            if (spec.version != MODEL_FILE_VERSION_OLD)
                PutVector(out, bone.pivot);
            PutVector(out, bone.boxMin);
            PutVector(out, bone.boxMax);
            out.U16(bone.firstValue);
            out.U16(bone.secondValue);
        }
        // No pose count is stored. The list holds one pose per bone for each frame, so 2 frames of
        // 3 bones take 6 poses.
        for (const ModelPose& pose : spec.poses) {
            PutVector(out, pose.position);
            for (float q : pose.rotation)
                out.F32(q);
            PutVector(out, pose.scale);
        }
    }
    const uint32_t indexCount = Count(spec.indexCountOverride, spec.indices.size());
    out.U32(indexCount);
    out.U32(Count(spec.vertexCountOverride, ModelVertexCount(spec)));
    // The index size follows the stated count, as the reader's does.
    for (uint32_t index : spec.indices) {
        // The choice is made by the stated count, not the real one: 36 indices with an override of
        // 70000 take 144 bytes instead of 72. At exactly 65535 they are still 16-bit.
        if (indexCount > 65535)
            out.U32(index);
        else
            out.U16(static_cast<uint16_t>(index));
    }
    if (spec.flags & MODEL_FLAG_STATIC) {
        for (const ModelVertex& v : spec.vertices)
            PutVertex(out, v);
    } else if (keyframed) {
        for (const ModelVertex& v : spec.vertices)
            PutVertex(out, v);
    } else if (skinned) {
        for (const ModelSkinVertex& v : spec.skin) {
            out.F32(v.u);
            out.F32(v.v);
            // Each skin vertex has its own influence count, so these records vary in size.
            out.U16(static_cast<uint16_t>(v.influences.size()));
            for (const ModelInfluence& influence : v.influences) {
                out.U16(influence.bone);
                out.F32(influence.weight);
                PutVector(out, influence.normal);
                PutVector(out, influence.position);
            }
        }
    }
    // Written without a count, so the list has to hold as many boxes as the model kind calls for.
    for (const ModelBox& box : spec.boxes) {
        PutVector(out, box.min);
        PutVector(out, box.max);
    }
    out.Raw(options.trailing.data(), options.trailing.size());
    return out.Finish(options.lengthDelta);
}

void AppendBox(std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices, const Vector3& n, const Vector3& x)
{
    struct Face {
        Vector3 normal;
        Vector3 corners[4];
    };
    // Corners are not shared between faces, because each face needs its own normal and texture
    // coordinates: 6 faces of 4 corners make 24 vertices. The corner order of each face runs
    // counter-clockwise seen from outside, so reordering one would turn that face inside out.
    const Face faces[6] = {
        {{0, 0, -1}, {{n.x, n.y, n.z}, {n.x, x.y, n.z}, {x.x, x.y, n.z}, {x.x, n.y, n.z}}},
        {{0, 0, 1}, {{n.x, n.y, x.z}, {x.x, n.y, x.z}, {x.x, x.y, x.z}, {n.x, x.y, x.z}}},
        {{0, -1, 0}, {{n.x, n.y, n.z}, {x.x, n.y, n.z}, {x.x, n.y, x.z}, {n.x, n.y, x.z}}},
        {{1, 0, 0}, {{x.x, n.y, n.z}, {x.x, x.y, n.z}, {x.x, x.y, x.z}, {x.x, n.y, x.z}}},
        {{0, 1, 0}, {{x.x, x.y, n.z}, {n.x, x.y, n.z}, {n.x, x.y, x.z}, {x.x, x.y, x.z}}},
        {{-1, 0, 0}, {{n.x, x.y, n.z}, {n.x, n.y, n.z}, {n.x, n.y, x.z}, {n.x, x.y, x.z}}},
    };
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Face& face : faces) {
        // Taken before the face's corners are added, so the indices stay right when the lists
        // already hold other geometry. The second face of a first box has base 4 and gives 4 5 6,
        // 6 7 4.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (int c = 0; c < 4; ++c) {
            ModelVertex v;
            v.u = uv[c][0];
            v.v = uv[c][1];
            v.normal = face.normal;
            v.position = face.corners[c];
            vertices.push_back(v);
        }
        for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u})
            indices.push_back(base + k);
    }
}

ModelSpec StaticBoxModel(const Vector3& min, const Vector3& max)
{
    ModelSpec spec;
    spec.flags = 0x1 | SCENE_FLAGS;
    AppendBox(spec.vertices, spec.indices, min, max);
    spec.boxes.push_back({min, max});
    return spec;
}

ModelSpec KeyframedBoxModel(const Vector3& min, const Vector3& max, uint32_t frameCount, float framesPerSecond)
{
    ModelSpec spec;
    spec.flags = 0x2 | SCENE_FLAGS;
    spec.frameCount = frameCount;
    spec.framesPerSecond = framesPerSecond;
    for (uint32_t f = 0; f < frameCount; ++f) {
        // With 4 frames the scales are 1, 1.125, 1.25 and 1.375; 1.5 is never reached. The scaling
        // is about the origin, so a box that is not centred there also moves.
        const float s = 1.0f + 0.5f * static_cast<float>(f) / static_cast<float>(frameCount);
        const Vector3 a = min * s;
        const Vector3 b = max * s;
        std::vector<uint32_t> indices;
        AppendBox(spec.vertices, indices, a, b);
        // All frames share one set of indices, counted within a frame. Only the first frame's set
        // starts at vertex 0; the next would start at 24.
        if (f == 0)
            spec.indices = indices;
        spec.boxes.push_back({a, b});
    }
    return spec;
}

} // namespace Forge
